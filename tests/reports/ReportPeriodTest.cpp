// SPDX-License-Identifier: GPL-3.0-or-later
// Which years and months the report selection offers, and the dates a selection means.
#include "reports/ReportPeriod.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace tarvo;

namespace {

// Checks PeriodChoices, which turns the dates of the earliest and latest ledger lines and the
// fiscal year end into the years and months a report selection offers. It also checks ReadPeriod,
// which turns selected months into a report's dates. Year cases are table-driven through the
// OfferedYears suite. The month tests render each ReportMonth through MonthEntryText, so they
// compare plain text. NoLines and NoDate are the earliest and latest dates for a ledger without
// lines: the earliest lies far in the future and the latest far in the past.
const QDate NoLines(9999, 12, 31), NoDate(1899, 12, 30);

// Builds the inclusive run of years, so years(2024, 2026) is {2024, 2025, 2026}; a from greater
// than to gives an empty list.
std::vector<int> years(int from, int to)
{
    std::vector<int> y;
    for (int i = from; i <= to; ++i)
        y.push_back(i);
    return y;
}

// One row of the year table: the earliest and latest line dates, the fiscal year end, the years
// expected in ascending order, and the year expected to be preselected.
struct YearsCase {
    const char *name;
    QDate earliest, latest, fyEnds;
    std::vector<int> offered;
    int preselected;
};

// JuneYearEnd shows the fiscal year at work: a first line on 2025-06-30 falls in the year ending
// June 2025, so 2025 is offered. ALineAfterTheYearEnd shows that a latest line in January 2027
// adds no 2027 entry.
const YearsCase YearCases[] = {
    {"AllLinesInTheCurrentYear", {2026, 1, 5}, {2026, 3, 10}, {2026, 12, 31}, {2026}, 2026},
    {"NoLinesAtAll", NoLines, NoDate, {2026, 12, 31}, {2026}, 2026},
    {"EarlierYearsStillOpen", {2024, 2, 1}, {2026, 3, 10}, {2026, 12, 31}, years(2024, 2026), 2026},
    {"AFirstLineOnTheFirstDay", {2025, 1, 1}, {2026, 3, 10}, {2026, 12, 31}, years(2025, 2026), 2026},
    {"JuneYearEnd", {2025, 6, 30}, {2026, 3, 10}, {2026, 6, 30}, years(2025, 2026), 2026},
    {"ALineAfterTheYearEnd", {2026, 2, 1}, {2027, 1, 4}, {2026, 12, 31}, {2026}, 2026},
    // Only lines after the year end: the year of the year end is still offered.
    {"OnlyLinesAfterTheYearEnd", {2027, 2, 1}, {2027, 3, 4}, {2026, 12, 31}, {2026}, 2026},
};

class OfferedYears : public ::testing::TestWithParam<YearsCase> {};

// Each case checks both the list of years and the preselected year from the same PeriodChoices.
TEST_P(OfferedYears, FollowTheEarliestAndLatestLines)
{
    const YearsCase &c = GetParam();
    const PeriodChoices choices(c.earliest, c.latest, c.fyEnds);
    EXPECT_EQ(choices.Years(), c.offered);
    EXPECT_EQ(choices.PreselectedYear(), c.preselected);
}

// The case's own name becomes the parameter suffix, so a failure names the row, such as
// JuneYearEnd.
INSTANTIATE_TEST_SUITE_P(ReportPeriod, OfferedYears, ::testing::ValuesIn(YearCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Renders the months in their given order, so list order is part of what each test compares.
QStringList texts(const std::vector<ReportMonth> &months)
{
    QStringList out;
    for (const ReportMonth &m : months)
        out << MonthEntryText(m);
    return out;
}

// With a June year end, fiscal year 2025 runs July 2024 to June 2025. Index 5 is December and
// index 6 is January, so the calendar year changes inside the list.
TEST(OfferedMonths, AFinishedYearListsAllTwelveFromItsFirstMonth)
{
    const PeriodChoices choices({2024, 8, 1}, {2026, 3, 10}, {2026, 6, 30});
    const QStringList months = texts(choices.Months(2025));
    ASSERT_EQ(months.size(), 12);
    EXPECT_EQ(months.front(), "2024 - July");
    EXPECT_EQ(months[5], "2024 - December");
    EXPECT_EQ(months[6], "2025 - January");
    EXPECT_EQ(months.back(), "2025 - June");
}

// The offered months end at the latest line's month. In the june case Months(2026) begins at July
// 2025, so mid(5) skips July to November and leaves December, January and February.
TEST(OfferedMonths, TheCurrentYearStopsAtTheLatestLine)
{
    const PeriodChoices december({2025, 2, 1}, {2026, 3, 10}, {2026, 12, 31});
    EXPECT_EQ(texts(december.Months(2026)), QStringList({"2026 - January", "2026 - February", "2026 - March"}));
    // A June year end whose latest line is in the next calendar year.
    const PeriodChoices june({2025, 8, 1}, {2026, 2, 10}, {2026, 6, 30});
    EXPECT_EQ(texts(june.Months(2026)).mid(5), QStringList({"2025 - December", "2026 - January", "2026 - February"}));
    // Lines past the year end reach into the next year's months.
    const PeriodChoices beyond({2026, 1, 5}, {2027, 2, 3}, {2026, 12, 31});
    EXPECT_EQ(texts(beyond.Months(2026)), QStringList({"2026 - January", "2026 - February"}));
}

// PreselectedMonth returns an index into Months(year): March 2026 is the third entry, so 2.
// Another year, or a date whose month is not listed, gives nullopt.
TEST(OfferedMonths, TodaysMonthIsPreselectedInTodaysYear)
{
    const PeriodChoices choices({2025, 1, 5}, {2026, 3, 10}, {2026, 12, 31});
    EXPECT_EQ(choices.PreselectedMonth(2026, QDate(2026, 3, 20)), 2);
    EXPECT_EQ(choices.PreselectedMonth(2025, QDate(2026, 3, 20)), std::nullopt);
    EXPECT_EQ(choices.PreselectedMonth(2026, QDate(2026, 11, 2)), std::nullopt); // not offered yet
}

// With a June year end, index 0 of Months(2026) is July 2025, so 8 is March and 11 is June.
// Posting, transaction and income statement reports start at the first selected month. The balance
// sheet and trial balance start at the last. Every kind ends on the last day of the last selected
// month.
TEST(ReadPeriod, StatementsOfAMomentTakeTheLastSelectedMonth)
{
    const PeriodChoices choices({2025, 8, 1}, {2026, 6, 10}, {2026, 6, 30});
    const std::vector<ReportMonth> months = choices.Months(2026); // July 2025 to June 2026
    const std::vector<int> marchAndJune{8, 11};
    struct Expect {
        ReportKind kind;
        QDate first;
    };
    for (const Expect &e :
         {Expect{ReportKind::Posting, {2026, 3, 1}}, Expect{ReportKind::Transaction, {2026, 3, 1}},
          Expect{ReportKind::IncomeStatement, {2026, 3, 1}}, Expect{ReportKind::BalanceSheet, {2026, 6, 1}},
          Expect{ReportKind::TrialBalance, {2026, 6, 1}}}) {
        const auto dates = ReadPeriod(e.kind, months, marchAndJune);
        ASSERT_TRUE(dates);
        // Streaming the kind as a number tells which report in the loop failed.
        EXPECT_EQ(dates->fyStart, QDate(2025, 7, 1)) << static_cast<int>(e.kind);
        EXPECT_EQ(dates->first, e.first) << static_cast<int>(e.kind);
        EXPECT_EQ(dates->last, QDate(2026, 6, 30)) << static_cast<int>(e.kind);
    }
    // An empty selection gives no dates at all, not a default period.
    EXPECT_EQ(ReadPeriod(ReportKind::Posting, months, {}), std::nullopt);
    // February's last day in a leap year.
    EXPECT_EQ(ReadPeriod(ReportKind::BalanceSheet,
                         PeriodChoices({2028, 1, 1}, {2028, 2, 5}, {2028, 12, 31}).Months(2028), {1})
                  ->last,
              QDate(2028, 2, 29));
}

} // namespace
