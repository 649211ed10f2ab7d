// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>

class QAction;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QToolBar;

namespace tarvo {

// The main window: menus, toolbar, the voucher area and the program's start-up.
class Tarvo : public QMainWindow {
    Q_OBJECT
public:
    explicit Tarvo(QWidget *parent = nullptr);
    ~Tarvo() override;

    // The start-up: refuses a second running copy (false: the program ends), reads
    // the layout and printer settings, centres and shows the window.
    bool load();

    // The help context of a menu entry or submenu, for F1.
    static constexpr const char *HelpContextProperty = "helpContext";

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void on_mnuFileExit_triggered();
    void on_mnuSetupLargeScreens_triggered();
    void on_mnuSetupAlternatePosting_triggered();
    void on_mnuSetupAlternateTransaction_triggered();
    void on_mnuSetupAlternateReports_triggered();
    void on_mnuHelpHelp_triggered();
    void on_mnuHelpTechSupport_triggered();
    void on_mnuHelpReadMe_triggered();
    void on_mnuHelpAbout_triggered();

private:
    void createMenus();
    void createToolbar();
    void createControls();
    void applyLayoutSizes();
    void showSettingMarks();
    QMenu *addMenu(QMenu *parent, const char *name, const QString &caption, int helpContext);
    QAction *addEntry(QMenu *menu, const char *name, const QString &caption, int helpContext);

    bool BigScreen = false;

    QMenu *mnuFile = nullptr;
    QMenu *mnuFileSetup = nullptr;
    QMenu *mnuSetupDatabase = nullptr;
    QMenu *mnuJournal = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuSetupLargeScreens = nullptr;
    QAction *mnuSetupAlternatePosting = nullptr;
    QAction *mnuSetupAlternateTransaction = nullptr;
    QAction *mnuSetupAlternateReports = nullptr;
    QToolBar *Toolbar1 = nullptr;

    QLabel *LedgerNameBox = nullptr;
    QLabel *StateBox = nullptr;
    QTableWidget *Grid = nullptr;
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QGroupBox *CheckFrame = nullptr;
    QLineEdit *VoucherNumberBox = nullptr;
    QSpinBox *Spin = nullptr;
    QDateEdit *DateBox = nullptr;
    QLineEdit *HeadingDescriptionBox = nullptr;
    QLineEdit *FolioBox = nullptr;
    QPushButton *FolioIncrementButton = nullptr;
    QLineEdit *AccountBox = nullptr;
    QPushButton *AccountSearchButton = nullptr;
    QLineEdit *CurrentDescriptionBox = nullptr;
    QLineEdit *DebitBox = nullptr;
    QLineEdit *CreditBox = nullptr;
    QPushButton *DepositButton = nullptr;
    QLabel *BalanceBox = nullptr;
    QPushButton *EnterButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *DeleteButton = nullptr;
    QPushButton *FinishButton = nullptr;
};

} // namespace tarvo
