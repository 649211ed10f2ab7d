// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reports/ReportRunner.h"
#include "shell/PrintSettings.h"

#include <QDialog>
#include <QList>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QTableWidget;
class QToolBar;
class QWidget;

namespace tarvo {

class AccountCore;
class AccountList;
class CategoryCore;

// "Accounts": the chart of accounts in number or name order (a click on the heading
// re-sorts it); new, edit and delete through the account store, which holds the rules. It
// also prints the chart, and shows or prints accounts' details for this or other years.
class Accounts : public QDialog {
    Q_OBJECT
public:
    // On the remembered ledger, which must be attached. The layout follows the user's
    // large-screen setting. picker: the account picker, for the multiple-account entries
    // (without one they only sound the alert); options: the run's print choices.
    explicit Accounts(QWidget *parent = nullptr, AccountList *picker = nullptr,
                      const PrintSettings &options = LoadPrintSettings());
    ~Accounts() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void on_Grid_clicked(int row);
    void on_Grid_headerPressed(int column);
    void on_CategoryList_activated(int index);
    void on_mnuFileExit_triggered();
    void on_mnuEditNew_triggered();
    void on_mnuEditEdit_triggered();
    void on_mnuEditDelete_triggered();
    void on_OKButton_clicked();
    void on_CancelButton_clicked();
    void on_mnuFilePrintNumeric_triggered();
    void on_mnuFilePrintAlphabetic_triggered();
    void on_mnuViewView_triggered();
    void on_mnuViewPrint_triggered();
    void on_mnuViewMultiple_triggered();
    void on_mnuViewOtherYearsSingle_triggered();
    void on_mnuPrintOtherYearsSingle_triggered();
    void on_mnuPrintOtherYearsMultiple_triggered();

private:
    void createMenus();
    void createToolbar();
    void createControls();
    void arrangeNormal();
    void arrangeBig();
    void LoadGrid(bool byName);
    void LoadCategoryList();
    void CloseEditFrame();
    bool CheckSelection();
    void selectCategory(int id);
    // What every listing and detail entry needs: accounts, and no open edit frame.
    bool ReadyToReport();
    // The selected account when its details can be shown (a selection, not a master, not
    // the profit and loss account); 0 after the message or the alert.
    int DetailAccount();
    ReportDates ThisYear() const;
    // The Years window's choice; nullopt when none was made.
    std::optional<ReportDates> OtherYears();
    void ViewDetails(int account, const ReportDates &dates);
    void PrintDetails(const QList<int> &accounts, const ReportDates &dates);
    QList<int> PickAccounts();
    void PrintListing(ReportKind kind);

    std::unique_ptr<AccountCore> Account;
    std::unique_ptr<CategoryCore> Category;
    int SelectedAccount = 0;
    bool Adding = false;
    bool Editing = false;
    bool BigScreen = false;
    AccountList *Picker;
    PrintSettings Options;

    QMenuBar *MenuBar;
    QAction *mnuFilePrintNumeric;
    QAction *mnuFilePrintAlphabetic;
    QAction *mnuFileExit;
    QAction *mnuEditNew;
    QAction *mnuEditEdit;
    QAction *mnuEditDelete;
    QAction *mnuViewView;
    QAction *mnuViewPrint;
    QAction *mnuViewMultiple;
    QAction *mnuViewOtherYearsSingle;
    QAction *mnuPrintOtherYearsSingle;
    QAction *mnuPrintOtherYearsMultiple;
    QToolBar *Toolbar1;
    QWidget *Page;
    QTableWidget *Grid;
    QGroupBox *EditFrame;
    QLabel *NumberLabel;
    QLabel *NameLabel;
    QLabel *CategoryLabel;
    QLineEdit *NumberBox;
    QLineEdit *NameBox;
    QComboBox *CategoryList;
    QCheckBox *ReconcilableCheck;
    QPushButton *OKButton;
    QPushButton *CancelButton;
};

} // namespace tarvo
