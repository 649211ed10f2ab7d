// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ledger/MonthTotals.h"
#include "ledger/RecordSet.h"
#include "shell/Currency.h"

#include <QDate>
#include <QString>
#include <memory>

namespace tarvo {

// The SQL text of SumAccount, with account written as given (its digits, or "?" for a
// statement that binds it).
QString SumAccountText(const QString &account, const QDate &urDate, const QDate &firstDate, const QDate &lastDate);
// The period that text sums over, for PeriodSum.
DatePeriod SumAccountPeriod(const QDate &urDate, const QDate &firstDate, const QDate &lastDate);

// One voucher line as AddTransaction and UpdateTransaction take it. A credit is positive,
// a debit negative.
struct TransactionRecord {
    int Voucher = 0;
    int Account = 0; // Accounts.ID
    QDate Date;
    QString Folio;
    QString Description;
    Currency Amount;
    bool Cleared = false;
    bool Prior = false;
};

// The only way into Transactions, one row per voucher line. Created on the remembered
// ledger with a table-type record set on index "ID", its first line current (none when the
// table is empty); creation costs one indexed lookup. Selections (SetSQL,
// SelectTransactionsBetween, SelectVoucher) enter query mode; an Index or ID write returns
// to table mode. A zero date argument (null or 30 December 1899) means "not given".
// Its notices are critical boxes titled "Tarvo"; engine errors pass to the caller as DbError.
class TransactionCore {
public:
    // On the remembered ledger (OpenLedger); throws DbError when there is none.
    TransactionCore();
    explicit TransactionCore(std::shared_ptr<Database> db);

    // Rows in the record set (counted when asked).
    int Records() const;
    // Makes the line with that ID current (table mode); none when there is no such line.
    void SetID(int id);
    int ID() const;
    // "ID", "Date", "Account" or "Voucher"; the current line stays current.
    void SetIndex(const QString &name);
    QString Index() const;
    int Voucher() const;
    int Account() const;
    QDate TransactionDate() const;
    QString Folio() const;
    QString Description() const;
    Currency Amount() const;
    void SetCleared(bool cleared);
    bool Cleared() const;
    void SetPrior(bool prior);
    bool Prior() const;

    // Lowest voucher dated on or after the date; 0 when none.
    int LowestVoucher(const QDate &date) const;
    // Lowest voucher of the current year's lines; 2958465 when none.
    int BottomCurrentVoucher() const;
    // Highest voucher of the current year's lines, up to the date when one is given; 0 when none.
    int HighestVoucher(const QDate &date) const;
    // Selects with any SQL (program text only); the first row current.
    int SetSQL(const QString &sql);
    // The lines dated first to last in voucher order; the last one current.
    int SelectTransactionsBetween(const QDate &first, const QDate &last);
    int CountVouchersBetween(const QDate &first, const QDate &last) const;
    int CountAccountsBetween(const QDate &first, const QDate &last) const;
    // Sum of the account's amounts: everything (no date), before firstDate (only firstDate),
    // from urDate to before firstDate (urDate and firstDate), else firstDate through lastDate.
    Currency SumAccount(int account, const QDate &urDate, const QDate &firstDate, const QDate &lastDate) const;
    // Sum of a working balance column ("YTDBalance", "MonthBalance") over the master's sub accounts.
    Currency SumSubAccounts(int account, const QString &column) const;
    // Sum of the account's cleared amounts, up to the date when one is given.
    Currency SumClearedAccount(int account, const QDate &date) const;
    // Earliest date of the current year's lines (not Prior); 31 December 9999 when none.
    QDate EarliestActiveDate() const;
    // Calendar year of LatestActiveDate.
    int LatestActiveYear() const;
    // Latest date of any line, Prior ones included; the zero date when there is none.
    QDate LatestActiveDate() const;
    // The voucher's lines in posting order, the first current; 0 and nothing changed for a
    // voucher below BottomCurrentVoucher.
    int SelectVoucher(int voucher);
    // These two move the record set only; the current row stays as it was.
    bool FirstRecord();
    bool LastRecord();
    bool MoveUp();
    bool MoveDown();
    // Positions the record set (index "Voucher", table mode) on the voucher's first line.
    bool FindVoucher(int voucher);
    // Appends a line and makes it current; true. An engine error (a value the file's rules
    // refuse, a full disk) throws DbError.
    bool AddTransaction(const TransactionRecord &record);
    // Rewrites Account, Date, Folio, Description and Amount of the current line; false,
    // after the notice, when there is none. Engine errors throw DbError.
    bool UpdateTransaction(const TransactionRecord &record);
    // Deletes the current line; with moveOn the next one (the last at the end) becomes current.
    bool DeleteRecord(bool moveOn);

private:
    void ShowNoSQLIndex() const;
    void ShowNoRecords() const;
    void ShowNoCurrentRecord() const;

    void write(const QString &column, const SqlValue &value);
    // Selection in query mode; the number of rows.
    int select(const QString &sql);

    std::shared_ptr<Database> db_;
    RecordSet rs_;
};

} // namespace tarvo
