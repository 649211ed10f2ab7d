// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/MonthTotals.h"

#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "ledger/EngineProgress.h"
#include "ledger/SqlValue.h"

#include <iterator>
#include <sqlite3.h>

namespace tarvo {

namespace MonthTotals {

namespace {

// The three trigger names, in the same order as Create's statements after the first; present
// counts them and Ensure drops them by these names.
const char *const Triggers[] = {"AccountMonths_Insert", "AccountMonths_Delete", "AccountMonths_Update"};

// Amount stays an integer: a total past the currency's range fails the write that caused it
// instead of turning into an inexact real.
const char *const Create[] = {
    "CREATE TABLE AccountMonths (Account INTEGER NOT NULL, Month TEXT NOT NULL, "
    "Amount INTEGER NOT NULL CHECK (typeof(Amount) = 'integer'), PRIMARY KEY (Account, Month)) WITHOUT ROWID",
    "CREATE TRIGGER AccountMonths_Insert AFTER INSERT ON Transactions BEGIN "
    "INSERT OR IGNORE INTO AccountMonths (Account, Month, Amount) VALUES (NEW.Account, substr(NEW.Date, 1, 7), 0); "
    "UPDATE AccountMonths SET Amount = Amount + NEW.Amount WHERE Account = NEW.Account AND "
    "Month = substr(NEW.Date, 1, 7); END",
    "CREATE TRIGGER AccountMonths_Delete AFTER DELETE ON Transactions BEGIN "
    "UPDATE AccountMonths SET Amount = Amount - OLD.Amount WHERE Account = OLD.Account AND "
    "Month = substr(OLD.Date, 1, 7); END",
    // Clearing and marking lines brought forward change neither account, month nor amount.
    "CREATE TRIGGER AccountMonths_Update AFTER UPDATE OF Account, Date, Amount ON Transactions BEGIN "
    "UPDATE AccountMonths SET Amount = Amount - OLD.Amount WHERE Account = OLD.Account AND "
    "Month = substr(OLD.Date, 1, 7); "
    "INSERT OR IGNORE INTO AccountMonths (Account, Month, Amount) VALUES (NEW.Account, substr(NEW.Date, 1, 7), 0); "
    "UPDATE AccountMonths SET Amount = Amount + NEW.Amount WHERE Account = NEW.Account AND "
    "Month = substr(NEW.Date, 1, 7); END",
};

// True only when the table and all three triggers exist; a partial set counts as absent, so Ensure
// rebuilds it whole.
bool present(Database &db)
{
    Statement s = db.prepare(QStringLiteral(
        "SELECT COUNT(*) FROM sqlite_master WHERE name IN (?1, ?2, ?3, ?4) AND type IN ('table', 'trigger')"));
    s.bindText(1, Table);
    for (int i = 0; i < 3; ++i)
        s.bindText(i + 2, QString::fromLatin1(Triggers[i]));
    return s.step() && s.int64(0) == 4;
}

} // namespace

// Schema and a dot go before the first AccountMonths, which is the statement's own table or
// trigger name: with schema aux, CREATE TABLE aux.AccountMonths and CREATE TRIGGER
// aux.AccountMonths_Insert.
QStringList CreateSql(const QString &schema)
{
    QStringList out;
    for (QString sql : Create) {
        // "CREATE TABLE AccountMonths", "CREATE TRIGGER AccountMonths_...": the trigger bodies
        // name tables of their own schema.
        if (!schema.isEmpty())
            sql.insert(sql.indexOf(QStringLiteral("AccountMonths")), schema + QLatin1Char('.'));
        out << sql;
    }
    return out;
}

void Build(Database &db, const QString &schema)
{
    const QStringList sql = CreateSql(schema);
    db.exec(sql.front());
    const QString in = schema.isEmpty() ? QString() : schema + QLatin1Char('.');
    // The table is filled from the existing lines, one row per account and yyyy-MM month (the
    // first seven characters of Date), and the triggers then keep it current.
    db.exec(QStringLiteral("INSERT INTO %1AccountMonths (Account, Month, Amount) SELECT Account, substr(Date, 1, 7), "
                           "SUM(Amount) FROM %1Transactions GROUP BY Account, substr(Date, 1, 7)")
                .arg(in));
    for (qsizetype i = 1; i < sql.size(); ++i)
        db.exec(sql[i]);
}

bool Ensure(Database &db)
{
    // The outcome is cached on the connection, so the check and any rebuild run once; a failure is
    // cached as false too.
    if (const std::optional<bool> known = db.monthTotals())
        return *known;
    bool ok = false;
    try {
        ok = present(db);
        // A read-only ledger, or one without Transactions, gets no totals, and PeriodSum then sums
        // lines.
        if (!ok && !db.readOnly() && db.hasTable(QStringLiteral("Transactions"))) {
            // Every line is read once: long on a large ledger from before the totals.
            ProgressScope scope(QStringLiteral("Opening the ledger"), false);
            scope.step("totals", -1, QStringLiteral("Counting the month totals"));
            EngineTicks ticks(db, scope.progress());
            // Leftovers of a partial set are dropped first, and everything is rebuilt in one
            // transaction that is committed only after all four statements ran.
            TransactionGuard guard(db);
            for (const char *trigger : Triggers)
                db.exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + QString::fromLatin1(trigger));
            db.exec(QStringLiteral("DROP TABLE IF EXISTS ") + Table);
            Build(db);
            guard.commit();
            ok = true;
        }
    } catch (const DbError &) {
        // An engine error leaves the ledger without totals instead of failing the open.
        ok = false;
    }
    db.setMonthTotals(ok);
    return ok;
}

BulkChange::BulkChange(Database &db) : db_(db)
{
    // The triggers are dropped here and recreated by finish, so both steps must fall inside one
    // open transaction.
    if (db.transactionDepth() == 0)
        throw DbError(SQLITE_MISUSE, QStringLiteral("month totals set aside outside a transaction"), ErrorKind::Other);
    if (!Ensure(db))
        return;
    for (const char *trigger : Triggers)
        db.exec(QStringLiteral("DROP TRIGGER ") + QString::fromLatin1(trigger));
    active_ = true;
}

void BulkChange::finish(const QDate &through)
{
    if (!active_)
        return;
    // With through on the 15th of a month, nextMonth is the 1st of the following month; every
    // month before it is cleared and recounted from the lines, while rows of later months keep
    // what they held.
    const QDate nextMonth = QDate(through.year(), through.month(), 1).addMonths(1);
    Statement clear = db_.prepare(QStringLiteral("DELETE FROM AccountMonths WHERE Month < ?1"));
    clear.bindText(1, nextMonth.toString(QStringLiteral("yyyy-MM")));
    clear.run();
    // "+Date": a scan of the (Account, Date, Amount) index reads no line, where the date index
    // would look each one up.
    Statement count = db_.prepare(QStringLiteral(
        "INSERT INTO AccountMonths (Account, Month, Amount) SELECT Account, substr(Date, 1, 7), SUM(Amount) FROM "
        "Transactions WHERE +Date < ?1 GROUP BY Account, substr(Date, 1, 7)"));
    count.bind(1, SqlValue(nextMonth));
    count.run();
    // Create[0] is the table, which still exists, so only the triggers are recreated, without a
    // schema prefix.
    for (std::size_t i = 1; i < std::size(Create); ++i)
        db_.exec(QString::fromLatin1(Create[i]));
    active_ = false;
}

} // namespace MonthTotals

namespace {

// Calendar months as a count, so that stepping past December needs no date arithmetic.
int monthIndex(const QDate &d)
{
    // December of year Y is 12·Y + 11; one more gives 12·(Y+1), which monthStart reads as January
    // of Y+1.
    return d.year() * 12 + d.month() - 1;
}

QDate monthStart(int index)
{
    return QDate(index / 12, index % 12 + 1, 1);
}

QString monthText(int index)
{
    return monthStart(index).toString(QStringLiteral("yyyy-MM"));
}

} // namespace

PeriodSum::PeriodSum(Database &db, const DatePeriod &period)
{
    const QString upper = period.toInclusive ? QStringLiteral(" AND Date <= ?3") : QStringLiteral(" AND Date < ?3");
    const QString linesSql = QStringLiteral("SELECT SUM(Amount) FROM Transactions WHERE Account = ?1");
    // A month lies whole inside the period when it starts on or after `from` and the next
    // month starts on or before `to`: every stored text of the month then compares inside.
    std::optional<int> low, high;
    // With no end date, an invalid one or no totals, low stays unset and the sum falls back to
    // lines.
    if (period.to && period.to->isValid() && MonthTotals::Ensure(db)) {
        high = monthIndex(*period.to);
        // high is the end date's month, which only lines cover; low is the first whole month: the
        // start's own month when the start is the 1st, otherwise the next one, and 0 when there is
        // no start.
        low = !period.from ? 0 : monthIndex(*period.from) + (period.from->day() == 1 ? 0 : 1);
    }
    // From the 10th of March to the 20th of June, low is April and high is June: April and May
    // come from the totals, 10 to 31 March from head and June from tail. A start and an end in one
    // month give low >= high, so lines alone are summed.
    if (!low || *low >= *high) {
        QString sql = linesSql;
        if (period.from)
            sql += QStringLiteral(" AND Date >= ?2");
        if (period.to)
            sql += upper;
        lines_.emplace(db.prepare(sql));
        if (period.from)
            lines_->bind(2, SqlValue(*period.from));
        if (period.to)
            lines_->bind(3, SqlValue(*period.to));
        return;
    }
    months_.emplace(db.prepare(
        QStringLiteral("SELECT SUM(Amount) FROM AccountMonths WHERE Account = ?1 AND Month >= ?2 AND Month < ?3")));
    // The upper bound leaves out the end's month, which tail sums from the lines.
    months_->bindText(2, *low == 0 ? QString() : monthText(*low)).bindText(3, monthText(*high));
    // A start on the 1st needs no head, since its month lies whole in the totals.
    if (period.from && period.from->day() != 1) {
        head_.emplace(db.prepare(linesSql + QStringLiteral(" AND Date >= ?2 AND Date < ?3")));
        head_->bind(2, SqlValue(*period.from)).bind(3, SqlValue(monthStart(*low)));
    }
    tail_.emplace(db.prepare(linesSql + QStringLiteral(" AND Date >= ?2") + upper));
    tail_->bind(2, SqlValue(monthStart(*high))).bind(3, SqlValue(*period.to));
}

Currency PeriodSum::run(Statement &s, std::int64_t account)
{
    s.bindInt64(1, account);
    const Currency total = s.step() ? Currency::fromRaw(s.int64(0)) : Currency();
    // The reset lets the same statement be rebound for the next account.
    s.reset();
    return total;
}

Currency PeriodSum::operator()(std::int64_t account)
{
    // When lines_ is set, the constructor chose the plain line sum and prepared no other
    // statement.
    if (lines_)
        return run(*lines_, account);
    Currency total = run(*months_, account);
    if (head_)
        total += run(*head_, account);
    return total + run(*tail_, account);
}

} // namespace tarvo
