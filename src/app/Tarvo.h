// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// moc cannot read the C++20 library headers these pull in; it needs none of their types.
#ifndef Q_MOC_RUN
#include "journal/EntrySession.h"
#include "shell/PrintSettings.h"
#endif

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QToolBar;

namespace tarvo {

class AccountList;
class ControlCore;
class LookupConsole;
class VoucherForm;

// The main window: start-up and shut-down, the open ledger (attached and detached), the
// menus and toolbar and the commands behind them. The voucher area is its VoucherForm, the
// voucher in progress and its rules its EntrySession.
//
// A command is added with AddCommand: its menu entry, when it is available (the rules live
// in Allows, nowhere else) and what it runs. Commands that copy or replace the ledger file
// run their work through WithLedgerReleased; those that would lose a voucher in progress
// ask first with ReleaseVoucherInProgress.
class Tarvo : public QMainWindow {
    Q_OBJECT
public:
    explicit Tarvo(QWidget *parent = nullptr);
    ~Tarvo() override;

    // The start-up: refuses a second running copy (false: the program ends), reads the
    // layout and printer settings, shows the window, attaches and upgrades the remembered
    // ledger (or the one named on the command line) and enters the General Journal.
    bool load();

    // When a command is available.
    enum class Availability {
        Always,
        Attached,     // a ledger is attached
        Ready,        // attached, and no posted voucher is being edited
        Editing,      // attached, and a posted voucher is being edited
        AutoComplete, // attached, and the ledger's Auto Complete is on
        Reportable,   // attached, not editing, and the ledger holds at least one transaction
    };
    // Adds a command to a menu entry (and the toolbar button that shares it): the entry runs
    // it and is enabled exactly while the state allows.
    void AddCommand(QAction *entry, Availability when, std::function<void()> run);
    bool Allows(Availability when) const;
    // Enables every command's entry for the state as it is now.
    void UpdateCommands();

    // Runs work that copies, replaces or rewrites the ledger file: every record object of the
    // program is released first (the entry session's, the description console's) and the
    // ledger attached again afterwards, whatever happened (unless the command leaves it
    // detached). work gets the ledger's path; its refusals and engine errors are shown as the
    // one message. Whether it ran to its end.
    enum class AfterWork { Attach, StayDetached };
    bool WithLedgerReleased(const std::function<void(const QString &path)> &work, AfterWork after = AfterWork::Attach);
    // A voucher in progress is given up only after "Are you sure?"; true when there was none
    // or the user agreed (the voucher is then cleared).
    bool ReleaseVoucherInProgress();

    bool Attached() const { return session_.Attached(); }
    // The voucher in progress and the open ledger's record objects.
    const EntrySession &Session() const { return session_; }
    // The print choices of this run, read at start-up; the printer window changes them.
    const PrintSettings &printSettings() const { return Print; }
    PrintSettings &printSettings() { return Print; }
    // The account picker, loaded while a ledger is attached.
    AccountList *Picker() const;

    // The help context of a menu entry or submenu, for F1.
    static constexpr const char *HelpContextProperty = "helpContext";

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct Command {
        QAction *entry;
        Availability when;
    };

    // The window's own operations.
    bool LedgerAttached(bool showMessage);
    bool HasTransactions() const;
    void AttachLedger();
    void DetachLedger();
    // Attach, then the upgrade with nobody holding the file, attach again, the default
    // date, the picker and the General Journal: what start-up and Open Ledger share.
    void OpenAttachedLedger();
    void ShowJournalChoices();
    // Whether the voucher in progress may be left behind: none, or the user agreed to cancel it.
    bool MayLeaveVoucher();
    void ToggleLedgerOption(QAction *entry, bool (ControlCore::*get)() const, void (ControlCore::*set)(bool));
    void ShowOptionMarks();
    void ShowSettingMarks();
    // The File menu's list of the ledgers opened last.
    void ShowRecentLedgers();
    // Leaves the ledger in use for the one choose() names (none: the one in use again).
    void SwitchLedger(const std::function<QString()> &choose);
    void ToggleSetting(QAction *entry, const char *key);

    // The commands.
    void OpenLedgerCommand();
    void OpenRecentLedgerCommand(int index);
    void NewLedgerCommand();
    void LookupListCommand();
    void EditVoucherCommand();
    void AccountsCommand();
    void CategoriesCommand();
    void DefaultsCommand();
    void PrinterCommand();
    void ReportsCommand();
    void ReconcileCommand();
    void CloseYearCommand();
    void MergeCommand();
    void BackupCommand();
    void CompactCommand();
    void PasswordCommand();

    void createMenus();
    void createToolbar();
    void arrangeNormal();
    void arrangeBig();
    QMenu *addMenu(QMenu *parent, const char *name, const QString &caption, int helpContext);
    QAction *addEntry(QMenu *menu, const char *name, const QString &caption, int helpContext);
    QAction *entry(const char *name) const;

    EntrySession session_;
    VoucherForm *form_ = nullptr;
    PrintSettings Print;
    QString AttachedPath;
    std::vector<Command> Commands;
    std::array<QAction *, 5> JournalChoices{}; // the journals' menu entries, in the journal table's order
    QList<QAction *> RecentEntries;
    QAction *RecentSeparator = nullptr;
    bool LargeLayout = false; // the layout chosen at start
    QPointer<AccountList> accountList_;
    QPointer<LookupConsole> lookupConsole_;

    QToolBar *Toolbar1 = nullptr;
    QLabel *LedgerNameBox = nullptr;
};

} // namespace tarvo
