// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <memory>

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
class CategoryCore;

// "Accounts": the chart of accounts in number or name order (a click on the heading
// re-sorts it); new, edit and delete through the account store, which holds the rules.
class Accounts : public QDialog {
    Q_OBJECT
public:
    // On the remembered ledger, which must be attached. The layout follows the user's
    // large-screen setting.
    explicit Accounts(QWidget *parent = nullptr);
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

    std::unique_ptr<AccountCore> Account;
    std::unique_ptr<CategoryCore> Category;
    int SelectedAccount = 0;
    bool Adding = false;
    bool Editing = false;
    bool BigScreen = false;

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
