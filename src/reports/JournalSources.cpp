// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/JournalSources.h"

#include "ledger/AccountCore.h"
#include "ledger/Database.h"
#include "ledger/MonthTotals.h"
#include "ledger/SqlValue.h"
#include "ledger/TransactionCore.h"

#include <algorithm>
#include <limits>

namespace tarvo {

namespace {

// With this bound, "ID > ?" holds for every stored ID, so a walk that has not started reads from
// the first line.
constexpr std::int64_t BeforeAnyId = std::numeric_limits<std::int64_t>::min();

// The columns every line query reads, in this order.
const QString LineColumns = QStringLiteral("ID, Voucher, Account, Date, Folio, Description, Amount");
// The enumerators are column indexes into the SELECT and must keep the order of LineColumns above.
enum LineColumn { ColId, ColVoucher, ColAccount, ColDate, ColFolio, ColDescription, ColAmount };

// The columns of LineColumns into the line; the date's stored text is returned.
QString readColumns(const Statement &s, JournalLine &line)
{
    // The stored date text is returned as well as parsed. Callers keep it as their resume key, so
    // the key compares in SQL exactly as the Date column does.
    line.id = s.int64(ColId);
    line.voucher = static_cast<int>(s.int64(ColVoucher));
    line.account = static_cast<int>(s.int64(ColAccount));
    const QString date = s.text(ColDate);
    line.date = DateFromText(date);
    line.folio = s.text(ColFolio);
    line.description = s.text(ColDescription);
    line.amount = Currency::fromRaw(s.int64(ColAmount));
    return date;
}

// The first two columns of a counting query's one row.
std::pair<std::int64_t, std::int64_t> counts(const std::shared_ptr<Database> &db, const QString &sql,
                                             const std::vector<SqlValue> &params)
{
    // If the query yields no row, the result is {0, 0}. A one-column query gets 0 as its second
    // value.
    Statement s(db, sql);
    s.bindAll(params);
    if (!s.step())
        return {0, 0};
    return {s.int64(0), s.columnCount() > 1 ? s.int64(1) : 0};
}

} // namespace

AccountDirectory::AccountDirectory(const std::shared_ptr<Database> &db)
{
    AccountCore accounts(db);
    // With an empty chart the maps stay empty, so every later at() throws.
    if (accounts.Records() == 0)
        return;
    // Walking the Number index fills nonMasters_ in account-number order. That is the order in
    // which the transaction report prints its accounts.
    accounts.SetIndex(QStringLiteral("Number"));
    for (bool on = accounts.FirstRecord(); on; on = accounts.MoveUp(false)) {
        Entry e{accounts.ID(), accounts.Number(), accounts.Name(), accounts.Master()};
        byId_.insert(e.id, e);
        if (!e.master)
            nonMasters_.push_back(e);
    }
}

// The account is looked up by id, and an unknown id throws MissingAccount instead of returning an
// empty entry.
const AccountDirectory::Entry &AccountDirectory::at(int id) const
{
    const auto it = byId_.constFind(id);
    if (it == byId_.constEnd())
        throw MissingAccount(id);
    return *it;
}

// ---------------------------------------------------------------------------------------
// Posting report

PostingSource::PostingSource(std::shared_ptr<Database> db, const QDate &first, const QDate &last)
    : db_(std::move(db)), accounts_(db_), first_(DateText(first)), last_(DateText(last))
{
    // The period's vouchers bound the walk along the voucher index, so only the lines of
    // those vouchers are read.
    Statement bounds(db_, QStringLiteral("SELECT MIN(Voucher), MAX(Voucher) FROM Transactions "
                                         "WHERE Date >= ?1 AND Date <= ?2"));
    bounds.bindText(1, first_).bindText(2, last_);
    // An aggregate over no rows still returns one row, with NULLs. A NULL minimum therefore means
    // the period has no lines, and empty_ is cleared only otherwise.
    if (bounds.step() && !bounds.isNull(0)) {
        empty_ = false;
        lowVoucher_ = static_cast<int>(bounds.int64(0));
        highVoucher_ = static_cast<int>(bounds.int64(1));
    }
}

// This takes the range from Survey and skips the bounds query the other constructor runs.
PostingSource::PostingSource(std::shared_ptr<Database> db, const QDate &first, const QDate &last, const Range &range)
    : db_(std::move(db)), accounts_(db_), first_(DateText(first)), last_(DateText(last)), empty_(range.empty),
      lowVoucher_(range.low), highVoucher_(range.high)
{
}

void PostingSource::open()
{
    // Rows are read by keyset on (Voucher, ID). If the last line read was voucher 12 with ID 340,
    // the query returns voucher 12's lines with ID above 340, then all lines of vouchers 13 up to
    // highVoucher_. Each line must still fall within the period's dates.
    lines_.emplace(db_, QStringLiteral("SELECT ") + LineColumns +
                            QStringLiteral(" FROM Transactions WHERE Voucher >= ?1 AND Voucher <= ?2 "
                                           "AND (Voucher > ?1 OR ID > ?3) AND Date >= ?4 AND Date <= ?5 "
                                           "ORDER BY Voucher, ID"));
    // Before the first line, from is the lowest voucher and ?3 is BeforeAnyId. The OR then holds
    // for every row, so the walk starts at the range's first line.
    const int from = position_.started ? position_.voucher : lowVoucher_;
    lines_->bindInt64(1, from)
        .bindInt64(2, highVoucher_)
        .bindInt64(3, position_.started ? position_.id : BeforeAnyId)
        .bindText(4, first_)
        .bindText(5, last_);
}

bool PostingSource::next(PostingLine &line)
{
    if (empty_)
        return false;
    // The statement is opened lazily, both on the first call and after resume() has dropped it.
    if (!lines_)
        open();
    if (!lines_->step())
        return false;
    readColumns(*lines_, line);
    // Voucher 0 and negative numbers exist (balance forward), so "no voucher yet" is its own state.
    line.startsVoucher = !position_.started || line.voucher != position_.voucher;
    // The position moves past this line before the account lookup, so a MissingAccount thrown
    // below leaves the walk beyond it.
    position_ = {true, line.voucher, line.id};
    const AccountDirectory::Entry &account = accounts_.at(line.account);
    line.accountNumber = account.number;
    line.accountName = account.name;
    return true;
}

// Dropping the statement makes the next call reopen the query just after the given position.
void PostingSource::resume(const Position &position)
{
    position_ = position;
    lines_.reset();
}

PostingSource::Size PostingSource::size()
{
    const auto [lines, vouchers] = counts(db_,
                                          QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT Voucher) FROM Transactions "
                                                         "WHERE Date >= ?1 AND Date <= ?2"),
                                          {first_, last_});
    return {lines, vouchers};
}

// One query gives both the voucher range and the counts. When the period has no lines, a
// value-initialized pair is returned.
std::pair<PostingSource::Range, PostingSource::Size> PostingSource::Survey(const std::shared_ptr<Database> &db,
                                                                           const QDate &first, const QDate &last)
{
    Statement s(db, QStringLiteral("SELECT MIN(Voucher), MAX(Voucher), COUNT(*), COUNT(DISTINCT Voucher) "
                                   "FROM Transactions WHERE Date >= ?1 AND Date <= ?2"));
    s.bindText(1, DateText(first)).bindText(2, DateText(last));
    if (!s.step() || s.isNull(0))
        return {};
    return {Range{false, static_cast<int>(s.int64(0)), static_cast<int>(s.int64(1))}, Size{s.int64(2), s.int64(3)}};
}

std::int64_t PostingSource::lineCount()
{
    return counts(db_, QStringLiteral("SELECT COUNT(*) FROM Transactions WHERE Date >= ?1 AND Date <= ?2"),
                  {first_, last_})
        .first;
}

// ---------------------------------------------------------------------------------------
// Transaction report

TransactionSource::TransactionSource(std::shared_ptr<Database> db, const QDate &first, const QDate &last)
    : db_(std::move(db)), accounts_(db_), firstDate_(first), lastDate_(last), first_(DateText(first)),
      last_(DateText(last))
{
}

void TransactionSource::openLines(const AccountDirectory::Entry &account, bool afterLast)
{
    // Rows are read by keyset on (Date, Voucher, ID), the same order the query sorts on. With
    // afterLast, reading resumes strictly after the last line read; otherwise it starts from the
    // account's first line in the period.
    lines_.emplace(db_, QStringLiteral("SELECT ") + LineColumns +
                            QStringLiteral(" FROM Transactions WHERE Account = ?1 AND Date >= ?2 AND Date <= ?3 "
                                           "AND (Date, Voucher, ID) > (?4, ?5, ?6) ORDER BY Date, Voucher, ID"));
    lines_->bindInt64(1, account.id).bindText(2, first_).bindText(3, last_);
    if (afterLast)
        lines_->bindText(4, position_.date).bindInt64(5, position_.voucher).bindInt64(6, position_.id);
    else
        lines_->bindText(4, QString()).bindInt64(5, std::numeric_limits<int>::min()).bindInt64(6, BeforeAnyId);
}

void TransactionSource::fillAccount(TransactionRow &row, const AccountDirectory::Entry &account) const
{
    row.account = account.id;
    row.accountNumber = account.number;
    row.accountName = account.name;
}

// Besides filling the row, each line read advances the resume key and adds its amount to the
// account's running net.
bool TransactionSource::readLine(TransactionRow &row)
{
    if (!lines_->step())
        return false;
    row.kind = TransactionRow::Kind::Line;
    position_.date = readColumns(*lines_, row);
    position_.voucher = row.voucher;
    position_.id = row.id;
    position_.net += row.amount;
    return true;
}

// Each account passes through three states. While not inAccount, a probe step checks for lines and
// skips the account if there are none; otherwise the Account row is returned. Then come Line rows
// until the statement runs dry, and finally a Totals row that moves the position to the next
// account.
bool TransactionSource::next(TransactionRow &row)
{
    const auto &list = accounts_.nonMasters();
    while (position_.accountIndex < static_cast<int>(list.size())) {
        const AccountDirectory::Entry &account = list[position_.accountIndex];
        if (!position_.inAccount) {
            openLines(account, false);
            if (!lines_->step()) {
                ++position_.accountIndex; // no lines in the period: left out
                continue;
            }
            // This is the statement's own reset, not the optional's. The statement stays open and
            // the probed first line is read again as the first Line row.
            lines_->reset();
            // Both period sums are built once, for the first account that has lines, and are
            // reused for every later account.
            if (!before_) {
                // Whole months come from the month totals, as the statements' sums do.
                before_.emplace(*db_, SumAccountPeriod(QDate(), firstDate_, QDate()));
                within_.emplace(*db_, SumAccountPeriod(QDate(), firstDate_, lastDate_));
            }
            position_.inAccount = true;
            // An id of 0 means no line of this account has been read yet. After resume() this
            // reopens the query from the start rather than after a line.
            position_.id = 0;
            position_.net = Currency();
            position_.prior = (*before_)(account.id);
            row = TransactionRow();
            row.kind = TransactionRow::Kind::Account;
            fillAccount(row, account);
            row.prior = position_.prior;
            // This period figure comes from the month totals. The Totals row instead reports the
            // sum of the lines actually read.
            row.period = (*within_)(account.id);
            return true;
        }
        if (!lines_)
            openLines(account, position_.id != 0);
        if (readLine(row))
            return true;
        row = TransactionRow();
        row.kind = TransactionRow::Kind::Totals;
        fillAccount(row, account);
        row.prior = position_.prior;
        row.period = position_.net;
        // The balance after the period is the prior balance plus the net of the lines read, e.g.
        // prior 100 and lines of -30 and 50 give 120.
        row.current = position_.prior + position_.net;
        const int nextAccount = position_.accountIndex + 1;
        // Only the index of the next account survives, so that account starts with its probe.
        position_ = Position();
        position_.accountIndex = nextAccount;
        lines_.reset();
        return true;
    }
    return false;
}

void TransactionSource::resume(const Position &position)
{
    position_ = position;
    lines_.reset();
}

TransactionSource::Size TransactionSource::size()
{
    // Joining Accounts counts only lines of non-master accounts, the lines next() yields. Lines
    // whose account row is gone are also left out by the join.
    const auto [lines, accounts] =
        counts(db_,
               QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT t.Account) FROM Transactions t "
                              "JOIN Accounts a ON a.ID = t.Account "
                              "WHERE t.Date >= ?1 AND t.Date <= ?2 AND a.Master = 0"),
               {first_, last_});
    return {lines, accounts};
}

// ---------------------------------------------------------------------------------------
// Account recapitulation

RecapSource::RecapSource(std::shared_ptr<Database> db, int account, const QDate &first, const QDate &last)
    : db_(std::move(db)), account_(account), first_(DateText(first)), last_(DateText(last))
{
    AccountCore accounts(db_);
    accounts.SetID(account);
    // An id of 0 after SetID means the account was not found.
    if (accounts.ID() == 0)
        throw MissingAccount(account);
    number_ = accounts.Number();
    name_ = accounts.Name();
    // The prior balance is the sum of everything before the first date, and the running balance
    // starts from it.
    PeriodSum before(*db_, SumAccountPeriod(QDate(), first, QDate()));
    prior_ = before(account);
    position_.balance = prior_;
}

bool RecapSource::hasLines()
{
    // The EXISTS query runs once; its answer is cached for every later call.
    if (!hasLines_) {
        hasLines_ = counts(db_,
                           QStringLiteral("SELECT EXISTS (SELECT 1 FROM Transactions WHERE Account = ?1 "
                                          "AND Date >= ?2 AND Date <= ?3)"),
                           {account_, first_, last_})
                        .first != 0;
    }
    return *hasLines_;
}

void RecapSource::openLines()
{
    lines_.emplace(db_, QStringLiteral("SELECT ") + LineColumns +
                            QStringLiteral(" FROM Transactions WHERE Account = ?1 AND Date >= ?2 AND Date <= ?3 "
                                           "AND (Date, ID) > (?4, ?5) ORDER BY Date, ID"));
    lines_->bindInt64(1, account_).bindText(2, first_).bindText(3, last_);
    // A zero id stands for "no line read yet", and BeforeAnyId then admits the first line.
    lines_->bindText(4, position_.date).bindInt64(5, position_.id == 0 ? BeforeAnyId : position_.id);
}

bool RecapSource::next(RecapRow &row)
{
    if (!position_.priorGiven) {
        // An account with no lines in the period and a zero prior balance yields no rows at all.
        if (!hasLines() && prior_.isZero())
            return false;
        position_.priorGiven = true;
        row = RecapRow();
        row.kind = RecapRow::Kind::PriorBalance;
        row.balance = prior_;
        return true;
    }
    if (!hasLines())
        return false;
    if (!lines_)
        openLines();
    if (!lines_->step())
        return false;
    row.kind = RecapRow::Kind::Line;
    const QString date = readColumns(*lines_, row);
    // The year counts too: a period of several years keeps its Januaries apart.
    const int month = row.date.year() * 100 + row.date.month();
    row.newMonth = position_.month != 0 && month != position_.month;
    position_.month = month;
    position_.balance += row.amount;
    row.balance = position_.balance;
    // The date is kept as the stored text, because the resume query compares it with the Date
    // column.
    position_.date = date;
    position_.id = row.id;
    return true;
}

void RecapSource::resume(const Position &position)
{
    position_ = position;
    lines_.reset();
}

RecapSource::Size RecapSource::size()
{
    const auto [lines, months] = counts(db_,
                                        QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT substr(Date, 1, 7)) "
                                                       "FROM Transactions WHERE Account = ?1 AND Date >= ?2 "
                                                       "AND Date <= ?3"),
                                        {account_, first_, last_});
    // months - 1 is the number of month changes, which is the number of blank lines the report
    // inserts; lines spread over three months give 2. When there are no lines, Size{} avoids a
    // count of -1.
    return lines == 0 ? Size{} : Size{lines, months - 1};
}

} // namespace tarvo
