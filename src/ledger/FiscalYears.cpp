// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/FiscalYears.h"

#include "ledger/AccountCore.h"
#include "ledger/ControlCore.h"
#include "ledger/IO.h"
#include "ledger/SqlValue.h"
#include "ledger/TransactionCore.h"

namespace tarvo {

// The fiscal year ends on the control's year end and starts the day after the same date a year
// earlier. MaxDate as the earliest date means there are no current lines, and then one year is
// reported.
int FiscalYearSpan(const std::shared_ptr<Database> &db, int &firstYear, int &lastYear)
{
    TransactionCore transactions(db);
    ControlCore control(db);
    const QDate earliest = transactions.EarliestActiveDate();
    const QDate latest = transactions.LatestActiveDate();
    QDate end = control.FiscalYearEnds();
    const QDate start = end.addYears(-1).addDays(1);
    lastYear = end.year();
    if (earliest == MaxDate || (earliest >= start && latest <= end)) {
        firstYear = lastYear;
        return 1;
    }
    // Steps the year end back until it falls before the earliest line. For example, an end of
    // 2024-06-30 and an earliest line of 2022-09-01 go through 2023-06-30 to 2022-06-30, which
    // gives firstYear 2023 and 2 years.
    while (end >= earliest)
        end = end.addYears(-1);
    firstYear = end.year() + 1;
    return lastYear - firstYear + 1;
}

int FiscalYearSpan(int &firstYear, int &lastYear)
{
    return FiscalYearSpan(RequireLedger(), firstYear, lastYear);
}

Currency ProfitBefore(const std::shared_ptr<Database> &db, const QDate &date)
{
    AccountCore accounts(db);
    Currency total;
    // SetSQL returning 0 means no account matched, and the zero total is returned.
    if (accounts.SetSQL(QStringLiteral("SELECT * FROM [Accounts] WHERE [Type] = ") + QString::number(4) +
                        QStringLiteral(" OR [Type] = ") + QString::number(5) + QStringLiteral(" OR [Type] = ") +
                        QString::number(6) + QStringLiteral(";")) == 0)
        return total;
    // SumAccount's figure for each account, whole months read from the month totals.
    PeriodSum before(*db, SumAccountPeriod(QDate(), date, QDate()));
    // Adds each matched account's figure before the date, one account at a time, walking the
    // record set from the first record.
    for (bool ok = accounts.FirstRecord(); ok; ok = accounts.MoveUp(false))
        total += before(accounts.ID());
    return total;
}

Currency ProfitBefore(const QDate &date)
{
    return ProfitBefore(RequireLedger(), date);
}

} // namespace tarvo
