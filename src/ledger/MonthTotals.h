// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ledger/Statement.h"
#include "shell/Currency.h"

#include <QDate>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace tarvo {

class Database;

// Each account's total for each calendar month, in the table AccountMonths (Account, Month
// "YYYY-MM", Amount), kept by triggers on Transactions inside every transaction that writes
// lines. A balance up to a date then reads one row per month instead of every earlier line.
// The table is derived data: it can be dropped and built again from the lines at any time.
namespace MonthTotals {

inline const QString Table = QStringLiteral("AccountMonths");

// The table and its triggers, for a new ledger file (in the attached database schema when one
// is given).
QStringList CreateSql(const QString &schema = QString());

// Creates the table, counted from the lines already in the file, and its triggers.
void Build(Database &db, const QString &schema = QString());

// Makes sure the table and its triggers are in the file, building them from the lines when
// any is missing (a file from before they existed, or repaired). Answers whether they are
// there; a file that can't take them (a write error) is left as it was, and sums then read
// the lines. The answer is remembered on the connection.
bool Ensure(Database &db);

// For one transaction that adds or removes many lines, all dated on or before a day: row by
// row the triggers would cost as much as the change itself. The triggers are set aside
// while the lines change; finish() counts every month up to that day's month again from the
// lines and puts the triggers back. Both happen inside the caller's transaction, so a
// rollback undoes them together with the lines. A file without month totals is left alone.
class BulkChange {
public:
    // Inside a transaction.
    explicit BulkChange(Database &db);
    void finish(const QDate &through);

private:
    Database &db_;
    bool active_ = false;
};

} // namespace MonthTotals

// A period of lines, as the per-account sum queries bound it: dates from `from` (inclusive;
// none: no lower bound) up to `to` (exclusive, or inclusive when toInclusive; none: no upper
// bound). Compared as the stored date texts compare, times of day included.
struct DatePeriod {
    std::optional<QDate> from;
    std::optional<QDate> to;
    bool toInclusive = false;
};

// One account's sum of lines over a period, with statements prepared once for many accounts.
// Whole calendar months inside the period come from the month totals when the file has them,
// the ragged ends (at most a month at each end) from the lines.
class PeriodSum {
public:
    PeriodSum(Database &db, const DatePeriod &period);
    Currency operator()(std::int64_t account);

private:
    static Currency run(Statement &s, std::int64_t account);

    std::optional<Statement> months_, head_, tail_, lines_;
};

} // namespace tarvo
