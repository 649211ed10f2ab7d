// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <memory>
#include <vector>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tarvo {

class AccountList;
class Database;
class Reconciliation;
struct StatementColumns;
struct StatementLine;
// The window's own list is named AccountList too.
using AccountPicker = AccountList;

// "Reconcile": the reconcilable accounts, the chosen account's lines with a tick each (only
// the uncleared ones, or all), the statement balance that follows every tick and the
// account's balance. OK writes the ticks; Quit drops them. Closes itself at once, after
// saying so, when the ledger has no reconcilable account.
//
// Import Statement reads a bank statement (OFX, QFX or CSV, whose columns the user maps once
// per account) and ticks the lines it matches, as ticks by hand; the statement lines that
// matched nothing are listed below, and Post Line posts the chosen one at once against an
// account from the picker, its new line ticked.
class Reconcile : public QDialog {
    Q_OBJECT
public:
    // On the remembered ledger, which must be attached; picker chooses the account an
    // unmatched statement line is posted against (one of the window's own when none).
    explicit Reconcile(QWidget *parent = nullptr, AccountPicker *picker = nullptr);
    ~Reconcile() override;

    // What the window shows; whatever ticks lines for the user goes through it, then
    // LoadTransactions shows the result.
    Reconciliation &Lines() { return *Model; }
    void LoadTransactions();
    // Reads a statement file and ticks what it matches; false (after a message) when it
    // can't be read. columns maps a CSV file (the remembered or asked mapping when none).
    bool ImportStatement(const QString &path, const StatementColumns *columns = nullptr);
    // The statement lines that matched nothing, as listed.
    const std::vector<StatementLine> &UnmatchedLines() const { return Unmatched; }
    // Posts the listed unmatched line against the account; false when nothing was written.
    bool PostUnmatchedLine(int index, int against);
    // Whether a voucher was posted from the window (the main window's figures change).
    bool Posted() const { return PostedAny; }

protected:
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void on_AccountList_currentRowChanged(int row);
    void on_LV_itemChanged(QTreeWidgetItem *item, int column);
    void on_ViewOption_toggled();
    void on_OKButton_clicked();
    void on_QuitButton_clicked();
    void on_ImportButton_clicked();
    void on_PostLineButton_clicked();

private:
    void LoadAccounts();
    void ShowBalances();
    void arrange();
    void ShowUnmatched();

    std::shared_ptr<Database> Ledger;
    std::unique_ptr<Reconciliation> Model;
    bool BigScreen = false;
    bool Activated = false;
    bool Filling = false;
    bool PostedAny = false;
    AccountPicker *Picker;
    std::unique_ptr<AccountPicker> OwnPicker;
    std::vector<StatementLine> Unmatched;

    QListWidget *AccountList;
    QTreeWidget *LV;
    QGroupBox *ViewFrame;
    QRadioButton *UnClearedOption; // ViewOption(0)
    QRadioButton *AllOption;       // ViewOption(1)
    QLabel *StatementBalanceLabel;
    QLabel *StatementBalanceBox;
    QLabel *AccountBalanceLabel;
    QLabel *AccountBalanceBox;
    QPushButton *OKButton;
    QPushButton *QuitButton;
    QPushButton *ImportButton;
    QGroupBox *UnmatchedFrame;
    QTreeWidget *UnmatchedList;
    QPushButton *PostLineButton;
};

} // namespace tarvo
