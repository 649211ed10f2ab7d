// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <memory>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tarvo {

class Database;
class Reconciliation;

// "Reconcile": the reconcilable accounts, the chosen account's lines with a tick each (only
// the uncleared ones, or all), the statement balance that follows every tick and the
// account's balance. OK writes the ticks; Quit drops them. Closes itself at once, after
// saying so, when the ledger has no reconcilable account.
class Reconcile : public QDialog {
    Q_OBJECT
public:
    // On the remembered ledger, which must be attached.
    explicit Reconcile(QWidget *parent = nullptr);
    ~Reconcile() override;

    // What the window shows; whatever ticks lines for the user goes through it, then
    // LoadTransactions shows the result.
    Reconciliation &Lines() { return *Model; }
    void LoadTransactions();

protected:
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void on_AccountList_currentRowChanged(int row);
    void on_LV_itemChanged(QTreeWidgetItem *item, int column);
    void on_ViewOption_toggled();
    void on_OKButton_clicked();
    void on_QuitButton_clicked();

private:
    void LoadAccounts();
    void ShowBalances();
    void arrange();

    std::shared_ptr<Database> Ledger;
    std::unique_ptr<Reconciliation> Model;
    bool BigScreen = false;
    bool Activated = false;
    bool Filling = false;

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
};

} // namespace tarvo
