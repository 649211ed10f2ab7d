// SPDX-License-Identifier: GPL-3.0-or-later
#include "PeriodEndFixture.h"
#include "ledger/Database.h"
#include "periodend/MergeLedger.h"
#include "sample/CompanyPlan.h"
#include "sample/LedgerGenerator.h"
#include "shell/Clock.h"

#include <QFileInfo>

using namespace tarvo;
using namespace tarvo::test;

namespace {

struct Shape {
    const char *name;
    std::int64_t lines;
    int years;
    int accounts; // 0: the smallest chart
    std::uint64_t seed;
    const char *password;
    int closes; // years closed one after the other, then merged back newest first
};

class RoundTrip : public ::testing::TestWithParam<Shape> {};

// Closing the earliest years of a generated ledger and merging their files back gives the
// books back: the same lines (whatever their IDs) and every account's balance on every date.
// In between, the rule a close leaves holds and nothing but whole closed years is missing.
TEST_P(RoundTrip, ClosingAndMergingBackGivesTheBooksBack)
{
    const Shape &shape = GetParam();
    TestEnvironment env;
    ScriptedUserInterface ui;
    Clock::Set(QDateTime(QDate(2026, 12, 20), QTime(12, 0)));
    const QString path = env.file(QStringLiteral("Generated.mdb"));
    const QString key = QString::fromLatin1(shape.password);
    GeneratorOptions options;
    options.lines = shape.lines;
    options.years = shape.years;
    options.accounts = shape.accounts ? shape.accounts : BaseAccountCount();
    options.seed = shape.seed;
    options.key = key;
    ASSERT_TRUE(GenerateLedger(path, options));

    const auto db = Database::open(path, key);
    const Books original = BooksOf(*db);
    std::vector<QString> files;
    for (int i = 0; i < shape.closes; ++i) {
        const ClosingPlan plan = PlanClosing(db);
        ASSERT_TRUE(plan.HasLines);
        files.push_back(ProposedClosedYearPath(path, plan.Year));
        const ClosingResult closed = CloseYear(db, key, plan, files.back());
        EXPECT_GT(closed.Copied, 0);
        EXPECT_EQ(BalanceBreaks(*db), QString()) << "after closing " << plan.Year;
        EXPECT_EQ(MonthTotalsMismatch(*db), QString());
        EXPECT_EQ(db->queryValue(QStringLiteral("SELECT COUNT(*) FROM Transactions WHERE Prior = 0 AND Date <= ?1"),
                                 {SqlValue(plan.CloseDate)})
                      .toInt64(),
                  0);
        // After the close date every balance-sheet account has its balance of before, but
        // for the income summary, which took the year's result.
        const Books now = BooksOf(*db);
        const std::int64_t incomeSummary =
            db->queryValue(QStringLiteral("SELECT IncomeSummaryAccount FROM Control")).toInt64();
        for (const auto &[account, days] : original.balances) {
            if (account == incomeSummary ||
                db->queryValue(QStringLiteral("SELECT Type FROM Accounts WHERE ID = ?1"), {account}).toInt64() > 3)
                continue;
            for (auto day = days.upper_bound(DateText(plan.CloseDate) + QStringLiteral("~")); day != days.end(); ++day)
                EXPECT_EQ(BalanceOn(now, account, day->first), day->second)
                    << "account " << account << " on " << day->first.toStdString();
        }
    }
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        const MergeResult merged = MergeLedger(db, *file, key);
        ASSERT_EQ(merged.Outcome, MergeOutcome::Merged) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(BalanceBreaks(*db), QString());
    }
    const Books back = BooksOf(*db);
    EXPECT_EQ(back.lines, original.lines);
    EXPECT_TRUE(SameBalances(back, original));
    EXPECT_EQ(MonthTotalsMismatch(*db), QString());
    EXPECT_EQ(db->queryValue(QStringLiteral("SELECT COUNT(*) FROM Transactions WHERE Prior = 1")).toInt64(), 0);
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Shapes, RoundTrip,
                         ::testing::Values(Shape{"three_years", 6000, 3, 0, 11, "", 1},
                                           Shape{"one_year", 2500, 1, 0, 12, "", 1},
                                           Shape{"with_password", 4000, 2, 0, 13, "p4ss w0rd", 1},
                                           Shape{"wide_chart_two_closes", 8000, 3, 420, 14, "", 2},
                                           Shape{"two_closes_with_password", 5000, 4, 0, 15, "s3cret", 2}),
                         [](const ::testing::TestParamInfo<Shape> &info) { return std::string(info.param.name); });

} // namespace
