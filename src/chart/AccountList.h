// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QList>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tarvo {

// The account picker ("Active Accounts"): the accounts that take postings, in number or
// name order (a right click on the list flips it), optionally only those of one type.
// It stays loaded while the main window lives and is hidden, not destroyed, when closed.
// A caller sets Account, shows it modally and reads Account afterwards.
class AccountList : public QDialog {
    Q_OBJECT
public:
    explicit AccountList(QWidget *parent = nullptr);
    ~AccountList() override;

    // The account to highlight when shown (less than 1: the first entry), and the account
    // picked; Cancel leaves it as it was given or last clicked.
    int Account() const { return Account_; }
    void SetAccount(int id) { Account_ = id; }

    // Rebuilds the list for an account type (0 or less: every posting account); the main
    // window calls it after the chart may have changed and after another ledger is opened.
    void ReloadAccounts(int accountType);
    // The list has been filled and is not rebuilt when the picker shows.
    bool IsFilled() const { return Filled; }

    // "Select All" is offered only to callers that take several accounts.
    void ShowSelectAll(bool shown);
    // The IDs of the marked entries, in list order.
    QList<int> SelectedAccounts() const;

public Q_SLOTS:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void on_AccountList_itemClicked(QListWidgetItem *item);
    void on_AccountList_itemDoubleClicked(QListWidgetItem *item);
    void on_OKButton_clicked();
    void on_CancelButton_clicked();
    void on_SelectAllButton_clicked();

private:
    void fill();
    void clearMarks();
    void makeCurrent();
    static int idOf(const QListWidgetItem *item);

    int Account_ = 0;
    bool Filled = false;
    int TypeFilter = 0;
    bool SortByName = false;

    QListWidget *AccountList_;
    QPushButton *OKButton;
    QPushButton *CancelButton;
    QPushButton *SelectAllButton;
};

} // namespace tarvo
