// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace tarvo {

class ControlCore;
class TransactionCore;

// The reports: the five of the report selection, numbered as the window's options are, then
// the account recapitulation (the sixth a preview shows) and the two listings of the chart.
enum class ReportKind {
    Posting = 1,
    Transaction,
    IncomeStatement,
    BalanceSheet,
    TrialBalance,
    AccountRecapitulation,
    NumericListing,
    AlphabeticListing
};

// The three dates every report is given.
struct ReportDates {
    QDate fyStart; // first day of the fiscal year the period lies in
    QDate first;   // first day of the period
    QDate last;    // last day of the period
};

// One entry of the month list: a calendar month and the year it falls in.
struct ReportMonth {
    int month = 0;
    int year = 0;
};

// "2026 - March"
QString MonthEntryText(const ReportMonth &month);

// Which fiscal years and months the report selection offers, from the ledger's earliest and
// latest transaction dates and its fiscal year end. The window and tarvo-cli both ask here,
// so a year and months chosen on the command line mean what the window would report.
class PeriodChoices {
public:
    // earliest: the earliest active date (31 December 9999 when none); latest: the latest
    // date of any line (the zero date when none).
    PeriodChoices(const QDate &earliest, const QDate &latest, const QDate &fiscalYearEnds);
    static PeriodChoices FromLedger(const TransactionCore &transactions, const ControlCore &control);

    // The fiscal years, each labelled by the calendar year it ends in, ascending; never empty.
    const std::vector<int> &Years() const { return years_; }
    // The year selected when the window opens.
    int PreselectedYear() const;
    // The months of the fiscal year labelled year, in calendar order from its first month.
    std::vector<ReportMonth> Months(int year) const;
    // The entry for today's month when today falls in the year's label year.
    std::optional<int> PreselectedMonth(int year, const QDate &today) const;

private:
    QDate earliest_, latest_, fyEnds_;
    std::vector<int> years_;
};

// The last day of the fiscal year labelled year, for a ledger whose fiscal year ends on
// fiscalYearEnds (a day past the month's end rolls over, as the ledger's own rule does).
QDate FiscalYearEnd(const QDate &fiscalYearEnds, int year);

// The dates a report covers, read from the month list and its selected entries (indexes in
// ascending order): the balance sheet and the trial balance report the last selected month,
// the other reports everything from the first to the last selected one. nullopt when
// nothing is selected.
std::optional<ReportDates> ReadPeriod(ReportKind kind, const std::vector<ReportMonth> &months,
                                      const std::vector<int> &selected);

// The period of the fiscal years labelled firstYear to lastYear: from the first day of the
// first to the last day of the last (for a December year end, 1 January to 31 December).
ReportDates FiscalYearsPeriod(const QDate &fiscalYearEnds, int firstYear, int lastYear);

// "You must select a month or range of months."
QString NoMonthSelectedText();

} // namespace tarvo
