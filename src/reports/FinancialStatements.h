// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reports/ReportPeriod.h"
#include "shell/Currency.h"

#include <memory>

namespace tarvo {

class Database;
class PrintJob;

// The printed statements, drawn on a job the caller has begun and ends. They rewrite the
// working balances for the period first. An account whose category is gone discards the
// job and takes the fatal exit.
void PrintIncomeStatement(PrintJob &job, const std::shared_ptr<Database> &db, const ReportDates &dates);
void PrintBalanceSheet(PrintJob &job, const std::shared_ptr<Database> &db, const ReportDates &dates);
void PrintTrialBalance(PrintJob &job, const std::shared_ptr<Database> &db, const ReportDates &dates);

// The presentation versions for owners and lenders: top-level accounts only, no numbers,
// costs and assets as positive figures, centred titles. fullDate: the balance sheet names
// the day as well as the month.
void PrintStatementOfIncome(PrintJob &job, const std::shared_ptr<Database> &db, const ReportDates &dates);
void PrintFormalBalanceSheet(PrintJob &job, const std::shared_ptr<Database> &db, const ReportDates &dates,
                             bool fullDate);

// "N/A" when the base is zero or below, else amount / base as a percentage ("#.0").
QString FormalPercent(Currency amount, Currency base);

} // namespace tarvo
