// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// moc cannot read the C++20 library headers these pull in; it needs none of their types.
#ifndef Q_MOC_RUN
#include "journal/Journal.h"
#include "journal/Voucher.h"
#include "shell/Currency.h"
#include "shell/PrintSettings.h"
#endif

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <vector>

class QAction;
class QDateEdit;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QToolBar;

namespace tarvo {

class AccountCore;
class AccountList;
class ControlCore;
class Journal;
class LookupConsole;
class LookupCore;
class TransactionCore;

namespace test {
class TarvoProbe;
}

// The main window: menus, toolbar, the voucher area, the open ledger and the program's
// start-up and shut-down.
class Tarvo : public QMainWindow {
    Q_OBJECT
public:
    explicit Tarvo(QWidget *parent = nullptr);
    ~Tarvo() override;

    // The start-up: refuses a second running copy (false: the program ends), reads the
    // layout and printer settings, shows the window, attaches and upgrades the remembered
    // ledger (or the one named on the command line) and enters the General Journal.
    bool load();

    // The print choices of this run, read at start-up; the printer window changes them.
    const PrintSettings &printSettings() const { return Print; }
    PrintSettings &printSettings() { return Print; }

    // The help context of a menu entry or submenu, for F1.
    static constexpr const char *HelpContextProperty = "helpContext";

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private Q_SLOTS:
    void on_mnuFileOpen_triggered();
    void on_mnuFileSetupNewLedger_triggered();
    void on_mnuSetupLookupList_triggered();
    void on_mnuSetupLargeScreens_triggered();
    void on_mnuSetupUseTodaysDate_triggered();
    void on_mnuSetupAutoComplete_triggered();
    void on_mnuSetupEnterDescriptionBox_triggered();
    void on_mnuSetupAlternatePosting_triggered();
    void on_mnuSetupAlternateTransaction_triggered();
    void on_mnuSetupAlternateReports_triggered();
    void on_mnuFileExit_triggered();
    void on_mnuJournalGeneral_triggered();
    void on_mnuJournalChecks_triggered();
    void on_mnuJournalCash_triggered();
    void on_mnuJournalCredit_triggered();
    void on_mnuJournalSales_triggered();
    void on_mnuHelpHelp_triggered();
    void on_mnuHelpTechSupport_triggered();
    void on_mnuHelpReadMe_triggered();
    void on_mnuHelpAbout_triggered();
    void on_AccountSearchButton_clicked();
    // The chart of accounts windows.
    void on_mnuFileAccounts_triggered();
    void on_mnuFileSetupCategories_triggered();
    void on_mnuFileSetupDefaults_triggered();
    void on_EnterButton_clicked();
    void on_DeleteButton_clicked();
    void on_CancelButton_clicked();
    void on_FinishButton_clicked();
    void on_DepositButton_clicked();
    void on_FolioIncrementButton_clicked();
    void on_Grid_cellDoubleClicked(int row);
    void on_Spin_valueChanged(int value);
    void on_mnuJournalEdit_triggered();
    void on_mnuJournalReverse_triggered();
    void on_mnuJournalDelete_triggered();

private:
    friend class test::TarvoProbe;

    // The window's own operations.
    bool LedgerAttached(bool showMessage);
    void AttachLedger();
    void DetachLedger();
    // Attach, then the upgrade with nobody holding the file, attach again, the default
    // date, the picker and the General Journal: what start-up and Open Ledger share.
    void OpenAttachedLedger();
    void SetDefaultDate();
    void ShowJournalChoices();
    void ShowAccount();
    void HideAccountList();
    void EnterJournal(tarvo::JournalMode mode);
    // Voucher entry.
    void ClearVoucher();
    void PrepareEntryLine();
    void RefreshGrid();
    bool LoadVoucher();
    void LookUpAccount();
    void PageAccount(bool next);
    void ShowEntryLine(const EntryLine &entry);
    EntryLine CurrentEntry() const;
    PostRequest MakeRequest();
    void ShowVoucher(const ShownVoucher &shown);
    void ShowHeader(const VoucherHeader &header);
    void ResetEntryBoxes();
    void EnterEditMode();
    void LeaveEditMode();
    bool HasAccounts() const;
    std::vector<QWidget *> entryBoxes() const;
    QWidget *entryBoxOf(QObject *watched) const;
    bool HandleKey(QWidget *box, QKeyEvent *key);
    void EnterPressed(QWidget *box);
    void FocusEntered(QWidget *box, Qt::FocusReason reason);
    void FocusLeft(QWidget *box, Qt::FocusReason reason);
    void SetVoucherNumberLocked(bool locked);
    void ShowSpin(int value);

    // Completion of descriptions: each box remembers where to select after it completed
    // itself and how long its text was when last looked at.
    struct Completion {
        int PendingSelection = 0;
        int LastLength = 0;
        bool Typed = false; // the change now reported was the user's, already handled
    };
    void DescriptionEdited(QLineEdit *box, Completion &state);
    void DescriptionChanged(QLineEdit *box, Completion &state);
    void ToggleLedgerOption(QAction *entry, bool (ControlCore::*get)() const, void (ControlCore::*set)(bool));
    void ShowOptionMarks();
    void UpdateCommands();

    void createMenus();
    void createToolbar();
    void createControls();
    void arrangeNormal();
    void arrangeBig();
    void showSettingMarks();
    QMenu *addMenu(QMenu *parent, const char *name, const QString &caption, int helpContext);
    QAction *addEntry(QMenu *menu, const char *name, const QString &caption, int helpContext);

    // Window state, as the voucher entry uses it. The voucher holds the lines, the line
    // being changed, the balancing entry, the running balance and OfferCredit.
    Voucher Lines;
    tarvo::JournalMode JournalMode = tarvo::JournalMode::General;
    bool Editing = false;
    bool EditToggle = false;
    int EditVoucher = 0;
    std::unique_ptr<ControlCore> Control;
    std::unique_ptr<AccountCore> Accounts;
    std::unique_ptr<TransactionCore> Transactions;
    std::unique_ptr<LookupCore> Lookup;
    std::unique_ptr<Journal> Poster; // posts, loads and pages through the record objects above
    bool Deposit = false;
    int JournalAccount = 0;
    Currency JournalBalance;
    bool SkipConfirm = false;
    bool Attached = false;
    // The account AccountBox shows (0 when it shows none); a line goes to this account.
    int AccountShown = 0;
    // AccountBox was typed into since its account was last looked up.
    bool AccountTyped = false;
    // In edit mode: a posted voucher is loaded (nothing is saved under a number without one).
    bool EditLoaded = false;
    Completion CurrentCompletion;
    Completion HeadingCompletion;

    bool BigScreen = false;
    PrintSettings Print;
    QPointer<AccountList> accountList_;
    QPointer<LookupConsole> lookupConsole_;

    QMenu *mnuFile = nullptr;
    QMenu *mnuFileSetup = nullptr;
    QMenu *mnuSetupDatabase = nullptr;
    QMenu *mnuJournal = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuFileOpen = nullptr;
    QAction *mnuFileSetupNewLedger = nullptr;
    QAction *mnuSetupLookupList = nullptr;
    QAction *mnuSetupLargeScreens = nullptr;
    QAction *mnuSetupUseTodaysDate = nullptr;
    QAction *mnuSetupAutoComplete = nullptr;
    QAction *mnuSetupEnterDescriptionBox = nullptr;
    QAction *mnuSetupAlternatePosting = nullptr;
    QAction *mnuSetupAlternateTransaction = nullptr;
    QAction *mnuSetupAlternateReports = nullptr;
    QAction *mnuFileExit = nullptr;
    QAction *mnuFileAccounts = nullptr;
    QAction *mnuFileSetupCategories = nullptr;
    QAction *mnuFileSetupDefaults = nullptr;
    QAction *mnuJournalGeneral = nullptr;
    QAction *mnuJournalChecks = nullptr;
    QAction *mnuJournalCash = nullptr;
    QAction *mnuJournalCredit = nullptr;
    QAction *mnuJournalSales = nullptr;
    QAction *mnuJournalEdit = nullptr;
    QAction *mnuJournalReverse = nullptr;
    QAction *mnuJournalDelete = nullptr;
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
