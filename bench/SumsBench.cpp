// SPDX-License-Identifier: GPL-3.0-or-later
// The period sums behind the statements, next to the raw per-account GROUP BY on the same file.
#include "BenchMain.h"
#include "ledger/AccountCore.h"
#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "ledger/FiscalYears.h"
#include "ledger/TransactionCore.h"

namespace tarvo::bench {

namespace {

// The last (current) fiscal year of a generated ledger, its first and last month.
struct Periods {
    // yearEnd is the fiscal year's last day and monthStart is the first of that day's month.
    // firstMonthEnd is the day before yearStart plus one month, e.g. the 31st for a year starting
    // on the first of January. firstDay is the earliest active transaction date.
    QDate yearStart, yearEnd, monthStart, firstMonthEnd, firstDay;
};

Periods periodsOf(const std::shared_ptr<Database> &db)
{
    ControlCore control(db);
    Periods p;
    // GetFYStart returns the year's start and writes its end into p.yearEnd, which the next lines
    // read.
    p.yearStart = control.GetFYStart(p.yearEnd, 0);
    p.monthStart = QDate(p.yearEnd.year(), p.yearEnd.month(), 1);
    p.firstMonthEnd = p.yearStart.addMonths(1).addDays(-1);
    // Only the FromFirstDay span uses this date.
    p.firstDay = TransactionCore(db).EarliestActiveDate();
    return p;
}

// Prepares the query once. Each iteration resets it and steps every row, adding column 1 (the SUM)
// so the result is consumed rather than skipped.
void groupBy(benchmark::State &state, const LedgerShape &shape, const char *sql)
{
    const auto db = OpenBenchLedger(shape);
    Statement s = db->prepare(QString::fromLatin1(sql));
    for (auto _ : state) {
        s.reset();
        std::int64_t total = 0;
        while (s.step())
            total += s.int64(1);
        benchmark::DoNotOptimize(total);
    }
}

void rawGroupBy(benchmark::State &state, const LedgerShape &shape)
{
    // NOT INDEXED makes SQLite scan the whole table.
    groupBy(state, shape, "SELECT Account, SUM(Amount) FROM Transactions NOT INDEXED GROUP BY Account");
}

void coveredGroupBy(benchmark::State &state, const LedgerShape &shape)
{
    // INDEXED BY forces this index; SQLite refuses to prepare the query if the index does not
    // exist.
    groupBy(state, shape,
            "SELECT Account, SUM(Amount) FROM Transactions INDEXED BY Transactions_AccountDate GROUP BY Account");
}

// Month: the year's last month, whose figures before the period cover the eleven months
// before it; FirstMonth: the year's first, with nothing before it in the year.
enum class Span { Month, FirstMonth, MonthBalanceSheet, Year, FromFirstDay };

// Arguments to SumAllAccounts are: year start, period start, period end, and a flag that is true
// only for MonthBalanceSheet. Year and FirstMonth both pass yearStart as period start, so nothing
// in the year precedes the period.
void sumAll(benchmark::State &state, const LedgerShape &shape, Span span)
{
    const auto db = OpenBenchLedger(shape);
    const Periods p = periodsOf(db);
    AccountCore accounts(db);
    for (auto _ : state) {
        // As after a report on another period: every account's figures change and are written.
        state.PauseTiming();
        // Zeroing both balance columns outside the clock means every timed call finds figures that
        // differ and must write them.
        db->exec(QStringLiteral("UPDATE Accounts SET YTDBalance = 0, MonthBalance = 0"));
        state.ResumeTiming();
        switch (span) {
        case Span::Month:
            accounts.SumAllAccounts(p.yearStart, p.monthStart, p.yearEnd, false);
            break;
        case Span::FirstMonth:
            accounts.SumAllAccounts(p.yearStart, p.yearStart, p.firstMonthEnd, false);
            break;
        case Span::MonthBalanceSheet:
            accounts.SumAllAccounts(p.yearStart, p.monthStart, p.yearEnd, true);
            break;
        case Span::Year:
            accounts.SumAllAccounts(p.yearStart, p.yearStart, p.yearEnd, false);
            break;
        case Span::FromFirstDay:
            // FromFirstDay passes a null QDate as the year start and begins the period at the
            // earliest active date.
            accounts.SumAllAccounts(QDate(), p.firstDay, p.yearEnd, false);
            break;
        }
    }
}

// The floor for the month: the same two sums per account as SumAllAccounts, each from a
// statement prepared once with the account and dates bound, and nothing written.
void preparedMonthSums(benchmark::State &state, const LedgerShape &shape)
{
    const auto db = OpenBenchLedger(shape);
    const Periods p = periodsOf(db);
    std::vector<std::int64_t> ids;
    // Lists only accounts with Master = 0, in Number order, read once before timing.
    Statement list = db->prepare(QStringLiteral("SELECT ID FROM Accounts WHERE Master = 0 ORDER BY Number"));
    while (list.step())
        ids.push_back(list.int64(0));
    Statement before = db->prepare(
        QStringLiteral("SELECT SUM(Amount) FROM Transactions WHERE Account = ?1 AND Date >= ?2 AND Date < ?3"));
    Statement within = db->prepare(
        QStringLiteral("SELECT SUM(Amount) FROM Transactions WHERE Account = ?1 AND Date >= ?2 AND Date <= ?3"));
    auto sum = [](Statement &s, std::int64_t id, const QDate &from, const QDate &to) {
        // Reset comes before binding so the same statement can run again with new values.
        s.reset();
        s.bindInt64(1, id).bind(2, SqlValue(from)).bind(3, SqlValue(to));
        return s.step() ? s.int64(0) : 0;
    };
    for (auto _ : state) {
        std::int64_t total = 0;
        for (const std::int64_t id : ids)
            total += sum(before, id, p.yearStart, p.monthStart) + sum(within, id, p.monthStart, p.yearEnd);
        benchmark::DoNotOptimize(total);
    }
}

void profitBefore(benchmark::State &state, const LedgerShape &shape, BenchSettings &settings)
{
    const auto db = OpenBenchLedger(shape);
    const Periods p = periodsOf(db);
    // remember(shape) runs once before timing; ProfitBefore itself is given only the year start.
    settings.remember(shape);
    for (auto _ : state)
        benchmark::DoNotOptimize(ProfitBefore(p.yearStart));
}

void countVouchers(benchmark::State &state, const LedgerShape &shape)
{
    const auto db = OpenBenchLedger(shape);
    const Periods p = periodsOf(db);
    TransactionCore transactions(db);
    for (auto _ : state)
        benchmark::DoNotOptimize(transactions.CountVouchersBetween(p.yearStart, p.yearEnd));
}

// The selection and a walk that reads every selected line, as the transaction report does.
void selectAndWalk(benchmark::State &state, const LedgerShape &shape, bool wholeYear)
{
    const auto db = OpenBenchLedger(shape);
    const Periods p = periodsOf(db);
    TransactionCore transactions(db);
    std::int64_t rows = 0;
    for (auto _ : state) {
        // wholeYear picks yearStart, otherwise monthStart, as the start of the selection. The walk
        // then reads every selected line's Amount.
        rows = transactions.SelectTransactionsBetween(wholeYear ? p.yearStart : p.monthStart, p.yearEnd);
        Currency total;
        for (bool on = transactions.FirstRecord(); on; on = transactions.MoveUp())
            total += transactions.Amount();
        benchmark::DoNotOptimize(total);
    }
    // The counter reports the row count from the last iteration's selection.
    state.counters["rows"] = static_cast<double>(rows);
}

} // namespace

void RegisterBenchmarks(const std::vector<LedgerShape> &ledgers, BenchSettings &settings)
{
    // All times are in milliseconds. The lambdas bind the extra argument into the two-argument
    // form Register takes. The ProfitBefore lambda captures settings by reference, so that object
    // must still exist when the benchmark runs.
    const auto ms = benchmark::kMillisecond;
    for (const LedgerShape &shape : ledgers) {
        Register("RawGroupBy", shape, ms, rawGroupBy);
        Register("CoveredGroupBy", shape, ms, coveredGroupBy);
        Register("SumAllAccounts.Month", shape, ms, [](auto &s, auto &l) { sumAll(s, l, Span::Month); });
        Register("SumAllAccounts.FirstMonth", shape, ms, [](auto &s, auto &l) { sumAll(s, l, Span::FirstMonth); });
        Register("PreparedSums.Month", shape, ms, preparedMonthSums);
        Register("SumAllAccounts.MonthBalanceSheet", shape, ms,
                 [](auto &s, auto &l) { sumAll(s, l, Span::MonthBalanceSheet); });
        Register("SumAllAccounts.Year", shape, ms, [](auto &s, auto &l) { sumAll(s, l, Span::Year); });
        Register("SumAllAccounts.FromFirstDay", shape, ms, [](auto &s, auto &l) { sumAll(s, l, Span::FromFirstDay); });
        Register("ProfitBefore.YearStart", shape, ms, [&settings](auto &s, auto &l) { profitBefore(s, l, settings); });
        Register("CountVouchersBetween.Year", shape, ms, countVouchers);
        Register("SelectTransactionsBetween.MonthWalk", shape, ms,
                 [](auto &s, auto &l) { selectAndWalk(s, l, false); });
        Register("SelectTransactionsBetween.YearWalk", shape, ms, [](auto &s, auto &l) { selectAndWalk(s, l, true); });
    }
}

} // namespace tarvo::bench
