// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/ControlCore.h"

#include "ledger/DbError.h"
#include "ledger/FiscalYears.h"
#include "ledger/TransactionCore.h"
#include "shell/Clock.h"
#include "shell/Settings.h"
#include "support/LedgerFixture.h"
#include "support/LegacyLedger.h"
#include "support/ScriptedUserInterface.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tarvo;

namespace {

// MakeLedger creates a ledger in the test environment. The ControlCore objects built with no
// argument in these tests read that ledger.
class ControlTest : public ::testing::Test {
protected:
    void SetUp() override { path = test::MakeLedger(env); }
    test::TestEnvironment env;
    QString path;
};

} // namespace

// Values written through one ControlCore are read back through a second one straight after each
// write, so neither object may cache control values.
TEST_F(ControlTest, EveryWriteIsSeenByEveryObjectAtOnce)
{
    ControlCore writer;
    ControlCore reader;
    writer.SetCompanyName(QStringLiteral("Harbour Supplies"));
    writer.SetLastCheckNumber(2041);
    writer.SetLastDepositFolio(QStringLiteral("D7"));
    writer.SetLastGeneralFolio(QStringLiteral("GJ12"));
    writer.SetLastCashFolio(QStringLiteral("C3"));
    writer.SetLastSalesFolio(QStringLiteral("S900"));
    writer.SetLastCreditCardFolio(QStringLiteral("CC1"));
    writer.SetFiscalYearEnds(QDate(2027, 6, 30));
    // Pairs of setter and getter member pointers, so one loop covers every account field. Each
    // field starts at 0 and is given ids 11 to 17 in turn.
    const std::vector<std::pair<void (ControlCore::*)(int), int (ControlCore::*)() const>> accounts = {
        {&ControlCore::SetPLAccount, &ControlCore::PLAccount},
        {&ControlCore::SetIncomeSummaryAccount, &ControlCore::IncomeSummaryAccount},
        {&ControlCore::SetCheckRegisterAccount, &ControlCore::CheckRegisterAccount},
        {&ControlCore::SetCashJournalAccount, &ControlCore::CashJournalAccount},
        {&ControlCore::SetCreditCardJournalAccount, &ControlCore::CreditCardJournalAccount},
        {&ControlCore::SetSalesAccount, &ControlCore::SalesAccount},
        {&ControlCore::SetVoucherDifferenceAccount, &ControlCore::VoucherDifferenceAccount}};
    int id = 11;
    for (const auto &[set, get] : accounts) {
        // Checked before the write, so a getter that returns the wrong field shows up as a
        // non-zero start.
        EXPECT_EQ((reader.*get)(), 0);
        (writer.*set)(id);
        EXPECT_EQ((reader.*get)(), id++);
    }
    const std::vector<std::pair<void (ControlCore::*)(bool), bool (ControlCore::*)() const>> flags = {
        {&ControlCore::SetUseTodaysDate, &ControlCore::UseTodaysDate},
        {&ControlCore::SetAutoComplete, &ControlCore::AutoComplete},
        {&ControlCore::SetEnterDescriptionBox, &ControlCore::EnterDescriptionBox}};
    for (const auto &[set, get] : flags) {
        // Every flag starts as false in a new ledger.
        EXPECT_FALSE((reader.*get)());
        (writer.*set)(true);
        EXPECT_TRUE((reader.*get)());
    }
    EXPECT_EQ(reader.Magic(), "Moravel Tarvo");
    EXPECT_EQ(reader.DatabaseVersion(), 5);
    EXPECT_EQ(reader.CompanyName(), "Harbour Supplies");
    EXPECT_EQ(reader.LastCheckNumber(), 2041);
    EXPECT_EQ(reader.LastDepositFolio() + reader.LastGeneralFolio() + reader.LastCashFolio() + reader.LastSalesFolio() +
                  reader.LastCreditCardFolio(),
              "D7GJ12C3S900CC1");
    EXPECT_EQ(reader.FiscalYearEnds(), QDate(2027, 6, 30));
    // Too long for the column: refused by the file, the old value stays.
    EXPECT_THROW(writer.SetLastGeneralFolio(QString(21, QLatin1Char('9'))), DbError);
    EXPECT_EQ(reader.LastGeneralFolio(), "GJ12");
}

// The parameter is a counter member taking an "advance" flag, together with the value it holds in
// a new ledger.
class Counters : public ControlTest,
                 public ::testing::WithParamInterface<std::pair<int (ControlCore::*)(bool), int>> {};

TEST_P(Counters, ReadWithoutAdvancingOrTakeAndAdvance)
{
    const auto [counter, start] = GetParam();
    ControlCore control;
    ControlCore other;
    // Reading with false twice returns the same value, and taking with true returns it once more
    // before advancing. So the second object sees start + 1, and after two takes the first object
    // sees start + 2.
    EXPECT_EQ((control.*counter)(false), start);
    EXPECT_EQ((control.*counter)(false), start);
    EXPECT_EQ((control.*counter)(true), start);
    EXPECT_EQ((other.*counter)(false), start + 1);
    EXPECT_EQ((other.*counter)(true), start + 1);
    EXPECT_EQ((control.*counter)(false), start + 2);
}

INSTANTIATE_TEST_SUITE_P(Control, Counters,
                         ::testing::Values(std::make_pair(&ControlCore::NextVoucher, 1),
                                           std::make_pair(&ControlCore::NextCategoryID, 7),
                                           std::make_pair(&ControlCore::NextAccountID, 1)));

// The stored year-end date, the moment being labelled, and the fiscal year label expected for it.
struct YearCase {
    QDate stored;
    QDateTime moment;
    int year;
};

class FiscalYears : public ControlTest, public ::testing::WithParamInterface<YearCase> {};

// A year is labelled by the calendar year it ends in. With the year ending 30 June, 1 August 2026
// falls in the year ending June 2027, so the label is 2027.
TEST_P(FiscalYears, LabelTheYearAMomentFallsIn)
{
    ControlCore control;
    control.SetFiscalYearEnds(GetParam().stored);
    EXPECT_EQ(control.GetFiscalYearForDate(GetParam().moment), GetParam().year)
        << GetParam().moment.toString(Qt::ISODate).toStdString();
}

namespace {
// Builds a local date-time at the given whole hour.
QDateTime at(int y, int m, int d, int hour = 0)
{
    return QDateTime(QDate(y, m, d), QTime(hour, 0));
}
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Dates, FiscalYears,
    ::testing::Values(
        YearCase{QDate(2026, 12, 31), at(2026, 3, 15), 2026}, YearCase{QDate(2026, 6, 30), at(2026, 8, 1), 2027},
        YearCase{QDate(2026, 6, 30), at(2026, 6, 30), 2026}, YearCase{QDate(2026, 6, 30), at(2025, 7, 1), 2026},
        YearCase{QDate(2026, 6, 30), at(1990, 1, 1), 1990},
        // A time after midnight on the last day is later than the year.
        YearCase{QDate(2026, 6, 30), at(2026, 6, 30, 10), 2027}, YearCase{QDate(2025, 2, 28), at(2024, 2, 29), 2025},
        YearCase{QDate(2025, 2, 28), at(2024, 2, 28), 2024},
        // Ending on 29 February: common years end on 1 March.
        YearCase{QDate(2024, 2, 29), at(2024, 2, 29), 2024}, YearCase{QDate(2024, 2, 29), at(2023, 3, 1), 2023},
        YearCase{QDate(2024, 2, 29), at(2025, 3, 1), 2025}, YearCase{QDate(2024, 2, 29), at(2024, 3, 2), 2025},
        // 1 March after a leap year's end lies in no year: the later one.
        YearCase{QDate(2024, 2, 29), at(2024, 3, 1), 2025}, YearCase{QDate(2024, 2, 29), at(2028, 3, 1), 2029}));

// GetFYStart returns the first day of the requested year and writes its last day into `end`; year
// 0 means the year of the stored end date. With the year ending 28 February, 2025 runs from 29
// February 2024 to 28 February 2025. With the year ending 29 February, 2025 ends on 1 March and
// starts on 2 March 2024.
TEST_F(ControlTest, FiscalYearStartAndEnd)
{
    ControlCore control;
    control.SetFiscalYearEnds(QDate(2026, 12, 31));
    QDate end;
    EXPECT_EQ(control.GetFYStart(end, 0), QDate(2026, 1, 1));
    EXPECT_EQ(end, QDate(2026, 12, 31));
    control.SetFiscalYearEnds(QDate(2026, 6, 30));
    EXPECT_EQ(control.GetFYStart(end, 2026), QDate(2025, 7, 1));
    EXPECT_EQ(end, QDate(2026, 6, 30));
    control.SetFiscalYearEnds(QDate(2023, 2, 28));
    EXPECT_EQ(control.GetFYStart(end, 2025), QDate(2024, 2, 29));
    EXPECT_EQ(end, QDate(2025, 2, 28));
    control.SetFiscalYearEnds(QDate(2024, 2, 29));
    EXPECT_EQ(control.GetFYStart(end, 2025), QDate(2024, 3, 2));
    EXPECT_EQ(end, QDate(2025, 3, 1));
    EXPECT_EQ(control.GetFYStart(end, 0), QDate(2023, 3, 1));
    EXPECT_EQ(end, QDate(2024, 2, 29));
}

TEST(ControlCore, NullFoliosReadEmptyOtherNullsAreErrors)
{
    test::TestEnvironment env;
    const QString path = env.file(QStringLiteral("Old.mdb"));
    test::LegacyLedger legacy;
    legacy.nullFolios = true;
    legacy.build(path);
    // CompanyName is made null through a separate connection before ControlCore opens the file.
    Database::open(path, QString())->execute(QStringLiteral("UPDATE Control SET CompanyName = NULL"));
    // A LegacyLedger is not made current on its own, so the current database is set explicitly.
    Settings::SetCurrentDatabase(path);
    ControlCore control;
    EXPECT_EQ(control.LastGeneralFolio(), "");
    EXPECT_EQ(control.LastCreditCardFolio(), "");
    // The counter value comes from the legacy ledger, not from a new one.
    EXPECT_EQ(control.NextVoucher(false), 40);
    // A try/catch is used instead of EXPECT_THROW so that the error kind can also be checked.
    try {
        control.CompanyName();
        FAIL();
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), ErrorKind::InvalidNull);
    }
}

// The environment has no ledger, so constructing either core object throws.
TEST(ControlCore, CreationFailsWithoutALedger)
{
    test::TestEnvironment env;
    test::ScriptedUserInterface ui;
    EXPECT_THROW(ControlCore(), DbError);
    EXPECT_THROW(TransactionCore(), DbError);
}

namespace {

// The name is used as the test's name. The expected span is the first and last fiscal year and the
// count of years between them, inclusive.
struct SpanCase {
    const char *name;
    QDate yearEnds;
    std::vector<std::pair<QDate, bool>> lines; // date, Prior
    int first, last, count;
};

class Spans : public ::testing::TestWithParam<SpanCase> {};

} // namespace

// FiscalYearSpan returns the number of years and fills in the first and last.
TEST_P(Spans, CoverTheYearsOfTheCurrentLines)
{
    const SpanCase &c = GetParam();
    test::TestEnvironment env;
    const QString path = test::MakeLedger(env);
    // A temporary ControlCore with an explicit connection sets the year end before the lines are
    // added.
    ControlCore(Database::open(path, QString())).SetFiscalYearEnds(c.yearEnds);
    auto db = Database::open(path, QString());
    for (const auto &[date, prior] : c.lines)
        db->execute(QStringLiteral("INSERT INTO Transactions (Date, Prior) VALUES (?, ?)"), {date, prior});
    int first = 0, last = 0;
    EXPECT_EQ(FiscalYearSpan(first, last), c.count);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
}

// With no lines, only the current year is covered, and Prior lines are ignored. A line after the
// year end does not extend the span. A line dated 1 March 2024 under a June year end falls in
// 2024, so the span is 2024–2026, 3 years. A line on 1 July 2024 opens 2025, so the span is
// 2025–2026, 2 years.
INSTANTIATE_TEST_SUITE_P(
    Ledgers, Spans,
    ::testing::Values(SpanCase{"NoLines", QDate(2026, 12, 31), {}, 2026, 2026, 1},
                      SpanCase{"OnlyBroughtForward", QDate(2026, 12, 31), {{QDate(2025, 12, 31), true}}, 2026, 2026, 1},
                      SpanCase{"WithinTheYear",
                               QDate(2026, 12, 31),
                               {{QDate(2026, 1, 1), false}, {QDate(2026, 12, 31), false}},
                               2026,
                               2026,
                               1},
                      SpanCase{"AfterTheYearEnd",
                               QDate(2026, 12, 31),
                               {{QDate(2026, 5, 1), false}, {QDate(2027, 2, 1), false}},
                               2026,
                               2026,
                               1},
                      SpanCase{"TwoEarlierYears",
                               QDate(2026, 6, 30),
                               {{QDate(2024, 3, 1), false}, {QDate(2026, 1, 1), false}, {QDate(2023, 1, 1), true}},
                               2024,
                               2026,
                               3},
                      SpanCase{
                          "StartOfThePreviousYear", QDate(2026, 6, 30), {{QDate(2024, 7, 1), false}}, 2025, 2026, 2}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TransactionCore, ActiveDatesSkipBroughtForwardLinesOnlyAtTheStart)
{
    test::TestEnvironment env;
    const QString path = test::MakeLedger(env);
    TransactionCore transactions;
    // With no lines, the earliest and latest active dates take these fixed extremes.
    EXPECT_EQ(transactions.EarliestActiveDate(), QDate(9999, 12, 31));
    EXPECT_EQ(transactions.LatestActiveDate(), QDate(1899, 12, 30));
    EXPECT_EQ(transactions.LatestActiveYear(), 1899);
    auto db = Database::open(path, QString());
    // A brought-forward line sits at each end. The earliest date skips the one on 2025-12-31,
    // while the latest date still counts the one on 2027-01-02.
    db->execute(QStringLiteral("INSERT INTO Transactions (Date, Prior) VALUES ('2025-12-31', 1), ('2026-02-03', 0), "
                               "('2026-09-30', 0), ('2027-01-02', 1)"));
    EXPECT_EQ(transactions.EarliestActiveDate(), QDate(2026, 2, 3));
    EXPECT_EQ(transactions.LatestActiveDate(), QDate(2027, 1, 2));
    EXPECT_EQ(transactions.LatestActiveYear(), 2027);
}
