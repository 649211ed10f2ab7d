// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/ReportPeriod.h"

#include "ledger/ControlCore.h"
#include "ledger/TransactionCore.h"
#include "shell/Formats.h"

namespace tarvo {

QString MonthEntryText(const ReportMonth &month)
{
    return QString::number(month.year) + QStringLiteral(" - ") + MonthName(QDate(month.year, month.month, 1));
}

QDate FiscalYearEnd(const QDate &fiscalYearEnds, int year)
{
    // Builds the end day as an offset from the first of the end's month in the given year.
    // Example: an end of June 30 and year 2027 give 2027-06-01 plus 29 days, 2027-06-30.
    return QDate(year, fiscalYearEnds.month(), 1).addDays(fiscalYearEnds.day() - 1);
}

PeriodChoices::PeriodChoices(const QDate &earliest, const QDate &latest, const QDate &fiscalYearEnds)
    : earliest_(earliest), latest_(latest), fyEnds_(fiscalYearEnds)
{
    const int last = fyEnds_.year();
    int first = last;
    const QDate start = fyEnds_.addYears(-1).addDays(1);
    // When every active date lies in the fiscal year ending at fyEnds_, only that year is offered.
    if (!(earliest_ >= start && latest_ <= fyEnds_)) {
        QDate end = fyEnds_;
        // Steps the end back a year at a time until it falls before the earliest date; the
        // following year holds that date. Example: end 2026-06-30, earliest 2024-03-10 stops at
        // 2023-06-30, so the years run 2024 to 2026.
        while (end >= earliest_)
            end = end.addYears(-1);
        // Lines only after the fiscal year end would otherwise leave no year to choose.
        first = std::min(end.year() + 1, last);
    }
    for (int y = first; y <= last; ++y)
        years_.push_back(y);
}

PeriodChoices PeriodChoices::FromLedger(const TransactionCore &transactions, const ControlCore &control)
{
    return PeriodChoices(transactions.EarliestActiveDate(), transactions.LatestActiveDate(), control.FiscalYearEnds());
}

int PeriodChoices::PreselectedYear() const
{
    // A single year preselects itself; otherwise the year of the current fiscal year end.
    return years_.size() == 1 ? years_.front() : fyEnds_.year();
}

std::vector<ReportMonth> PeriodChoices::Months(int year) const
{
    const QDate end = FiscalYearEnd(fyEnds_, year);
    const QDate start = end.addYears(-1).addDays(1);
    const int firstMonth = start.month();
    // The month before the fiscal year's first: a start in July gives June, a start in January
    // gives December.
    const int fiscalLastMonth = firstMonth == 1 ? 12 : firstMonth - 1;

    int lastMonth;
    if (latest_ > fyEnds_)
        lastMonth = latest_.month();
    else if (year < latest_.year())
        lastMonth = fiscalLastMonth;
    else if (year > latest_.year())
        lastMonth = latest_.month();
    else
        lastMonth = end < fyEnds_ ? fiscalLastMonth : latest_.month();

    std::vector<ReportMonth> months;
    int month = firstMonth;
    int y = start.year();
    // At most twelve months; the break ends the list early at lastMonth.
    while (months.size() < 12) {
        months.push_back({month, y});
        if (month == lastMonth)
            break;
        // Crossing December moves to January of the next calendar year.
        if (++month > 12) {
            month = 1;
            ++y;
        }
    }
    return months;
}

std::optional<int> PeriodChoices::PreselectedMonth(int year, const QDate &today) const
{
    // Only when today falls in the calendar year that names the fiscal year; the result is an
    // index into Months(year).
    if (today.year() != year)
        return std::nullopt;
    const std::vector<ReportMonth> months = Months(year);
    for (std::size_t i = 0; i < months.size(); ++i) {
        if (months[i].month == today.month())
            return static_cast<int>(i);
    }
    return std::nullopt;
}

std::optional<ReportDates> ReadPeriod(ReportKind kind, const std::vector<ReportMonth> &months,
                                      const std::vector<int> &selected)
{
    if (selected.empty() || months.empty())
        return std::nullopt;
    // Balance sheet and trial balance start at the last selected month, and other reports at the
    // first. at() throws when a selected index lies outside months.
    const bool lastOnly = kind == ReportKind::BalanceSheet || kind == ReportKind::TrialBalance;
    const ReportMonth &chosen = months.at(lastOnly ? selected.back() : selected.front());
    const ReportMonth &lastSelected = months.at(selected.back());
    ReportDates dates;
    dates.fyStart = QDate(months.front().year, months.front().month, 1);
    dates.first = QDate(chosen.year, chosen.month, 1);
    // The last day of the last selected month. Example: with months starting July 2025 and
    // selection {2, 4}, a balance sheet covers Nov 1–30 2025, while other reports run from Sep 1
    // to Nov 30.
    dates.last = QDate(lastSelected.year, lastSelected.month, 1).addMonths(1).addDays(-1);
    return dates;
}

QString NoMonthSelectedText()
{
    return QStringLiteral("You must select a month or range of months.");
}

ReportDates FiscalYearsPeriod(const QDate &fiscalYearEnds, int firstYear, int lastYear)
{
    // As the ledger counts a year: a year before its last day, plus one day.
    const QDate first = FiscalYearEnd(fiscalYearEnds, firstYear).addYears(-1).addDays(1);
    // Example: an end of June 30 and years 2024 to 2026 give 2023-07-01 to 2026-06-30.
    return {first, first, FiscalYearEnd(fiscalYearEnds, lastYear)};
}

} // namespace tarvo
