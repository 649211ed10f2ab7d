// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ledger/CategoryCore.h"
#include "ledger/ControlCore.h"
#include "ledger/RecordSet.h"
#include "ledger/TransactionCore.h"
#include "shell/Currency.h"

#include <QDate>
#include <QString>
#include <memory>

namespace tarvo {

// What SaveAccount writes. ID 0 is a new account (it receives its new ID); Master is the
// stored flag when editing, false for a new account; Parent is filled in by the save.
// Number is a float everywhere, so 1000.1 is the same number in the record and in the file.
struct AccountRecord {
    int ID = 0;
    float Number = 0.0f;
    QString Name;
    int Category = 0; // Categories.ID
    bool Master = false;
    int Parent = 0;
    bool Reconcilable = false;
};

// The only way into Accounts: a current account found by key, number or name, stepping in
// index order ("ID", "Number", "Name") or through a query (SQLMode), the chart rules of the
// save and delete operations, and the working balance columns filled by SumAllAccounts.
// Created in table mode on index "ID" with no current account; creation reads no table
// (Records counts when asked). A change the chart rules forbid is refused with Refusal
// (nothing written); engine errors pass to the caller as DbError. What it tells or asks
// along the way (a notice about a changed option, the question before moving a master's
// transactions, "Are you sure?") goes through the user-interface seam.
class AccountCore {
public:
    // On the remembered ledger (OpenLedger); throws DbError when there is none.
    AccountCore();
    explicit AccountCore(std::shared_ptr<Database> db);

    int Records() const;
    // Makes the account with that ID current; none when there is no such account.
    void SetID(int id);
    int ID() const;
    // "ID", "Number" or "Name", keeping the current account; in query mode it first returns
    // to table mode (first row current).
    void SetIndex(const QString &name);
    QString Index() const;
    // Number of Transactions rows posted to the current account.
    int Transactions() const;
    float Number() const;
    QString Name() const;
    int Category() const;
    int AccountType() const;
    Currency YTDBalance() const;
    Currency MonthBalance() const;
    bool Master() const;
    int Parent() const;
    bool Reconcilable() const;
    bool FirstRecord();
    bool LastRecord();
    // Seeks on "Number" (exact: equal; otherwise the first at or after the number); the index
    // stays "Number". Not found: the previous current account stays current.
    bool MoveToNumber(float number, bool exact);
    // As MoveToNumber, on "Name" (case ignored).
    bool MoveToName(const QString &name, bool exact);
    // The next row; past the end, the last row that is neither a master nor the profit and
    // loss account, and false. The flag is not consulted.
    bool MoveUp(bool fromJournal);
    // The previous row; before the beginning, the first row that is neither, and false.
    bool MoveDown(bool fromJournal);
    // Query mode on the master (true) or the other accounts in number order; the row count.
    int SelectActiveAccounts(bool masters);
    // Query mode on any SQL (program text only); the row count. An engine refusal of the
    // text throws DbError and leaves mode and position unchanged.
    int SetSQL(const QString &sql);
    // Adds or rewrites an account under the chart rules; the saved ID, 0 when the user
    // declined moving the master's transactions. A rule that forbids the save throws Refusal.
    // Everything it writes (the account, its master's flag, the counter, moved transactions,
    // renumbered sub accounts) commits together or not at all.
    int SaveAccount(AccountRecord &record, bool editing);
    // Deletes the current account after "Are you sure?" (its second line the account's
    // number and name), clearing the credit card journal's account when it is this one;
    // false when there is no current account or the user declines. A protected account, or
    // one with lines or sub accounts, is refused with Refusal.
    bool DeleteRecord();
    // Accounts of the category that are not sub accounts and have a working balance.
    int ActiveAccountsForCategory(int category) const;
    // Rewrites YTDBalance (before the period) and MonthBalance (within it) of every account.
    // urDate is the fiscal year's first day or zero; with balanceSheet, balance-sheet
    // accounts count everything before firstDate. The record set is then the master query.
    void SumAllAccounts(const QDate &urDate, const QDate &firstDate, const QDate &lastDate, bool balanceSheet);
    // Total working balance of the revenue accounts that are not sub accounts.
    Currency SumRevenueAccounts() const;

private:
    bool IsDuplicateNumber(const AccountRecord &record, bool editing);
    bool IsOutOfSequence(const AccountRecord &record);
    // Marks the account numbered by the integer part of the record's number as a master and
    // returns its ID (0 when there is none, or it is the record's own account); with undo,
    // takes back the flag that attaching set.
    int AttachToMaster(const AccountRecord &record, bool undo);
    void RenumberSubAccounts(int master, float newNumber);
    void ReleaseMaster(int master);
    int CountSubAccounts(int master) const;
    void ShowNoSQLIndex() const;
    void ShowNoCurrentRecord() const;
    void ShowNoRecords() const;

    bool seekIn(const QString &index, const SqlValue &key, bool exact);
    bool fallBack(bool forward);
    int categorySequence(int category);
    int categoryType(int category);

    std::shared_ptr<Database> db_;
    RecordSet rs_;
    ControlCore control_;
    CategoryCore categories_;
    TransactionCore transactions_;
    bool attachSetFlag_ = false;
};

} // namespace tarvo
