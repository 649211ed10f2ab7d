// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/TransactionCore.h"

#include "ledger/DbError.h"
#include "ledger/IO.h"
#include "shell/TextUtil.h"
#include "shell/UserInterface.h"

namespace tarvo {

namespace {

// Reads and edits the Transactions table through one RecordSet, which is either in table mode on
// an index or in query mode after a selection. Field getters read the record set's current row.
// Aggregates run as single-value queries on the shared connection, with dates written in through
// sqlDate. select() opens a query and clears the current row, so each caller then decides which
// row becomes current. Missing rows produce critical notices through the Show helpers rather than
// exceptions.
const QString TransactionsTable = QStringLiteral("Transactions");

QDate dateOr(const SqlValue &value, const QDate &empty)
{
    // A null value gives the fallback, while unreadable text gives an invalid QDate.
    return value.isNull() ? empty : DateFromText(value.toText());
}

int intValue(const SqlValue &value)
{
    // Null reads as 0, and the 64-bit value is narrowed to int.
    return static_cast<int>(value.toInt64());
}

Currency sumOf(const SqlValue &value)
{
    // The column holds the raw count of ten-thousandths, so 12345 reads as 1.2345.
    return Currency::fromRaw(value.toInt64()); // an empty sum is null, read as 0
}

QString number(long long n)
{
    return QString::number(n);
}

// The number of rows a query text returns, without fetching them.
int countRows(Database &db, QString text)
{
    text = text.trimmed();
    // A trailing ';' would break the subquery. For example, "SELECT DISTINCT [Voucher] ... ;"
    // becomes "SELECT COUNT(*) FROM (SELECT DISTINCT [Voucher] ...)".
    while (text.endsWith(QLatin1Char(';')))
        text.chop(1);
    return intValue(db.queryValue(QStringLiteral("SELECT COUNT(*) FROM (") + text + QStringLiteral(")")));
}

// A date criterion; a null date is the zero date.
QString sqlDate(const QDate &date)
{
    return SqlDate(date.isValid() ? date : ZeroDate);
}

} // namespace

QString SumAccountText(const QString &account, const QDate &urDate, const QDate &firstDate, const QDate &lastDate)
{
    QString sql = QStringLiteral("SELECT SUM (Amount) AS Total FROM [Transactions] Where [Account] = ") + account;
    // The branch depends on which of the three dates are non-zero. Every combination not matched
    // by the first three branches falls to the last one, for example lastDate alone. In that
    // branch a missing firstDate or lastDate is written as the zero date.
    const bool ur = !IsZeroDate(urDate), first = !IsZeroDate(firstDate), last = !IsZeroDate(lastDate);
    if (!ur && !first && !last) {
        // every amount of the account
    } else if (first && !ur && !last) {
        sql += QStringLiteral(" AND [Date] < ") + sqlDate(firstDate);
    } else if (ur && first && !last) {
        sql +=
            QStringLiteral(" AND [Date] >= ") + sqlDate(urDate) + QStringLiteral(" AND [Date] < ") + sqlDate(firstDate);
    } else {
        sql += QStringLiteral(" AND [Date] >= ") + sqlDate(firstDate) + QStringLiteral(" AND DATE <= ") +
               sqlDate(lastDate);
    }
    return sql;
}

DatePeriod SumAccountPeriod(const QDate &urDate, const QDate &firstDate, const QDate &lastDate)
{
    const bool ur = !IsZeroDate(urDate), first = !IsZeroDate(firstDate), last = !IsZeroDate(lastDate);
    // This repeats SumAccountText's choice of branch, so the period always matches the text.
    if (!ur && !first && !last)
        return {};
    if (first && !ur && !last)
        return {std::nullopt, firstDate, false};
    if (ur && first && !last)
        return {urDate, firstDate, false};
    // The third value is true only in the branch whose text bounds the end with <=. Null dates
    // become the zero date, as sqlDate writes them.
    const auto orZero = [](const QDate &d) { return d.isValid() ? d : ZeroDate; };
    return {orZero(firstDate), orZero(lastDate), true};
}

// RequireLedger throws DbError when no ledger is open.
TransactionCore::TransactionCore() : TransactionCore(RequireLedger()) {}

TransactionCore::TransactionCore(std::shared_ptr<Database> db)
    : db_(db), rs_(std::move(db), TransactionsTable, QStringLiteral("ID"), [this] { ShowNoCurrentRecord(); })
{
    rs_.firstCurrent();
}

int TransactionCore::Records() const
{
    // A Cursor method gives the count, and it is narrowed to int.
    return static_cast<int>(rs_.cursor().recordCount());
}

void TransactionCore::SetID(int id)
{
    // Query mode is left first, so makeCurrent looks up the ID in the table.
    rs_.leaveQueryMode();
    // ID is the row key: a lookup by bookmark is the seek on "ID" and keeps the index.
    rs_.makeCurrent(id);
}

int TransactionCore::ID() const
{
    // Gives 0 when no row is current.
    return rs_.hasCurrent() ? intValue(rs_.read(QStringLiteral("ID"))) : 0;
}

void TransactionCore::SetIndex(const QString &name)
{
    // Query mode is left even when the name is then rejected.
    rs_.leaveQueryMode();
    static const QStringList names = {QStringLiteral("Date"), QStringLiteral("Account"), QStringLiteral("ID"),
                                      QStringLiteral("Voucher")};
    // Any other name is ignored and the index stays as it was.
    if (!names.contains(name))
        return;
    rs_.table().setIndex(name);
    if (rs_.hasCurrent())
        rs_.makeCurrent(rs_.currentBookmark());
}

QString TransactionCore::Index() const
{
    if (rs_.sqlMode()) {
        ShowNoSQLIndex();
        return QString();
    }
    return rs_.table().index();
}

int TransactionCore::Voucher() const
{
    return intValue(rs_.read(QStringLiteral("Voucher")));
}

int TransactionCore::Account() const
{
    return intValue(rs_.read(QStringLiteral("Account")));
}

QDate TransactionCore::TransactionDate() const
{
    return dateOr(rs_.read(QStringLiteral("Date")), QDate());
}

QString TransactionCore::Folio() const
{
    return rs_.read(QStringLiteral("Folio")).toText();
}

QString TransactionCore::Description() const
{
    return rs_.read(QStringLiteral("Description")).toText();
}

Currency TransactionCore::Amount() const
{
    return sumOf(rs_.read(QStringLiteral("Amount")));
}

void TransactionCore::SetCleared(bool cleared)
{
    write(QStringLiteral("Cleared"), cleared);
}

bool TransactionCore::Cleared() const
{
    // Any non-zero value counts as cleared, and null counts as not cleared.
    return rs_.read(QStringLiteral("Cleared")).toInt64() != 0;
}

void TransactionCore::SetPrior(bool prior)
{
    write(QStringLiteral("Prior"), prior);
}

bool TransactionCore::Prior() const
{
    return rs_.read(QStringLiteral("Prior")).toInt64() != 0;
}

int TransactionCore::LowestVoucher(const QDate &date) const
{
    // MIN over no rows is null, which gives 0. A zero date turns the criterion into "on or after
    // the zero date".
    return intValue(db_->queryValue(QStringLiteral("SELECT MIN (Voucher) AS MV FROM [Transactions] WHERE [Date] >= ") +
                                    sqlDate(date)));
}

int TransactionCore::BottomCurrentVoucher() const
{
    const SqlValue v =
        db_->queryValue(QStringLiteral("SELECT MIN (Voucher) AS MinV FROM [Transactions] WHERE [Prior] = FALSE;"));
    // The sentinel is returned when there are no non-Prior lines, so SelectVoucher then refuses
    // every voucher below it.
    return v.isNull() ? 2958465 : intValue(v);
}

int TransactionCore::HighestVoucher(const QDate &date) const
{
    // A zero date drops the date bound. With no matching lines, MAX is null and gives 0.
    const QString sql = IsZeroDate(date)
                            ? QStringLiteral("SELECT MAX (Voucher) AS MV FROM [Transactions] WHERE [Prior] = FALSE;")
                            : QStringLiteral("SELECT MAX (Voucher) AS MV FROM [Transactions] WHERE [Prior] = FALSE") +
                                  QStringLiteral(" AND [Date] <= ") + sqlDate(date);
    return intValue(db_->queryValue(sql));
}

int TransactionCore::SetSQL(const QString &sql)
{
    const int n = select(sql);
    // select cleared the current row, so the first row has to be made current again.
    rs_.firstCurrent();
    return n;
}

int TransactionCore::SelectTransactionsBetween(const QDate &first, const QDate &last)
{
    const int n =
        select(QStringLiteral("SELECT * FROM [Transactions] WHERE [Date] >= ") + sqlDate(first) +
               QStringLiteral(" AND [Date] <= ") + sqlDate(last) + QStringLiteral(" ORDER BY [Voucher], [ID];"));
    // The n > 0 guard skips positioning on an empty result. takePosition makes the row under the
    // cursor current.
    if (n > 0 && rs_.cursor().last())
        rs_.takePosition();
    return n;
}

int TransactionCore::CountVouchersBetween(const QDate &first, const QDate &last) const
{
    // The DISTINCT list is wrapped by countRows, which also strips the trailing ';'.
    return countRows(*db_, QStringLiteral("SELECT DISTINCT [Voucher] FROM [Transactions] WHERE [Date] >= ") +
                               sqlDate(first) + QStringLiteral(" AND [Date] <= ") + sqlDate(last) +
                               QStringLiteral(";"));
}

int TransactionCore::CountAccountsBetween(const QDate &first, const QDate &last) const
{
    return countRows(*db_, QStringLiteral("SELECT DISTINCT [Account] FROM [Transactions] WHERE [Date] >= ") +
                               sqlDate(first) + QStringLiteral(" AND [Date] <= ") + sqlDate(last) +
                               QStringLiteral(";"));
}

Currency TransactionCore::SumAccount(int account, const QDate &urDate, const QDate &firstDate,
                                     const QDate &lastDate) const
{
    return sumOf(db_->queryValue(SumAccountText(number(account), urDate, firstDate, lastDate)));
}

Currency TransactionCore::SumSubAccounts(int account, const QString &column) const
{
    // The column name is spliced into the text exactly as the caller gives it.
    return sumOf(db_->queryValue(QStringLiteral("SELECT SUM (") + column +
                                 QStringLiteral(") AS Total FROM [Accounts] Where [Parent] = ") + number(account)));
}

Currency TransactionCore::SumClearedAccount(int account, const QDate &date) const
{
    QString sql =
        QStringLiteral("SELECT SUM (Amount) AS Total FROM [Transactions] Where [Account] = ") + number(account);
    // Without a date, every cleared amount of the account is summed.
    if (!IsZeroDate(date))
        sql += QStringLiteral(" AND [Date] <= ") + sqlDate(date);
    sql += QStringLiteral(" AND [Cleared] = True;");
    return sumOf(db_->queryValue(sql));
}

QDate TransactionCore::EarliestActiveDate() const
{
    // With no non-Prior line, MIN is null and MaxDate is returned.
    return dateOr(db_->queryValue(QStringLiteral("SELECT MIN (Date) AS MD FROM [Transactions] WHERE [Prior] = FALSE;")),
                  MaxDate);
}

int TransactionCore::LatestActiveYear() const
{
    // With no lines this is the zero date's year, 1899.
    return LatestActiveDate().year();
}

QDate TransactionCore::LatestActiveDate() const
{
    return dateOr(db_->queryValue(QStringLiteral("SELECT MAX (Date) AS MD FROM [Transactions];")), ZeroDate);
}

int TransactionCore::SelectVoucher(int voucher)
{
    // The record set is not touched for a refused voucher.
    if (voucher < BottomCurrentVoucher())
        return 0;
    // Ordering by ID gives the lines in the order they were added.
    const int n = select(QStringLiteral("SELECT * FROM [Transactions] WHERE [Voucher] = ") + number(voucher) +
                         QStringLiteral(" ORDER BY [ID];"));
    rs_.firstCurrent();
    return n;
}

bool TransactionCore::FirstRecord()
{
    // Only the cursor moves; takePosition is not called, so the current row does not change.
    if (!rs_.cursor().first()) {
        ShowNoRecords();
        return false;
    }
    return true;
}

bool TransactionCore::LastRecord()
{
    if (!rs_.cursor().last()) {
        ShowNoRecords();
        return false;
    }
    return true;
}

bool TransactionCore::MoveUp()
{
    // MoveUp steps forward with moveNext, and MoveDown steps back with movePrevious.
    return rs_.moveNext();
}

bool TransactionCore::MoveDown()
{
    if (rs_.movePrevious())
        return true;
    // movePrevious also fails at the start of a non-empty set. The notice is shown only when
    // nothing is current.
    if (!rs_.hasCurrent()) // there are no rows
        ShowNoRecords();
    return false;
}

bool TransactionCore::FindVoucher(int voucher)
{
    SetIndex(QStringLiteral("Voucher"));
    // The seek's result is returned as it is, and nothing is made current here.
    return rs_.table().seek(TableCursor::Seek::Equal, voucher);
}

bool TransactionCore::AddTransaction(const TransactionRecord &record)
{
    // The SqlValue constructors store the booleans as 0/1, Amount as raw ten-thousandths and Date
    // as ISO text.
    const std::int64_t key = rs_.cursor().addNew({{QStringLiteral("Voucher"), record.Voucher},
                                                  {QStringLiteral("Account"), record.Account},
                                                  {QStringLiteral("Date"), record.Date},
                                                  {QStringLiteral("Folio"), record.Folio},
                                                  {QStringLiteral("Description"), record.Description},
                                                  {QStringLiteral("Amount"), record.Amount},
                                                  {QStringLiteral("Cleared"), record.Cleared},
                                                  {QStringLiteral("Prior"), record.Prior}});
    // The new line is made current by its key, whatever index is active.
    rs_.makeCurrent(key);
    return true;
}

bool TransactionCore::UpdateTransaction(const TransactionRecord &record)
{
    if (!rs_.hasCurrent()) {
        ShowNoCurrentRecord();
        return false;
    }
    // Voucher, Cleared and Prior are left as they are; SetCleared and SetPrior change the last
    // two.
    rs_.position().update({{QStringLiteral("Account"), record.Account},
                           {QStringLiteral("Date"), record.Date},
                           {QStringLiteral("Folio"), record.Folio},
                           {QStringLiteral("Description"), record.Description},
                           {QStringLiteral("Amount"), record.Amount}});
    return true;
}

bool TransactionCore::DeleteRecord(bool moveOn)
{
    if (!rs_.hasCurrent())
        return false;
    Cursor &c = rs_.position();
    c.deleteCurrent();
    // Deleting at the end makes next() fail, so last() picks the final remaining row. When the
    // table is now empty, both fail and nothing is current.
    if (moveOn && (c.next() || c.last()))
        rs_.takePosition();
    else
        rs_.clearCurrent();
    return true;
}

void TransactionCore::ShowNoSQLIndex() const
{
    ShowCritical(QStringLiteral("SQL is set in TransactionCore"));
}

void TransactionCore::ShowNoRecords() const
{
    ShowCritical(QStringLiteral("There are no transaction records."));
}

void TransactionCore::ShowNoCurrentRecord() const
{
    ShowCritical(QStringLiteral("No current transaction record"));
}

void TransactionCore::write(const QString &column, const SqlValue &value)
{
    if (!rs_.hasCurrent()) {
        ShowNoCurrentRecord();
        return;
    }
    // The update writes one column of the current position.
    rs_.position().update({{column, value}});
}

int TransactionCore::select(const QString &sql)
{
    rs_.openQuery(sql);
    // Clearing leaves the choice of current row to the caller, for example firstCurrent or the
    // cursor's last row.
    rs_.clearCurrent();
    return static_cast<int>(rs_.cursor().recordCount());
}

} // namespace tarvo
