// SPDX-License-Identifier: GPL-3.0-or-later
#include "sample/CompanyPlan.h"

#include <QSet>
#include <cmath>
#include <gtest/gtest.h>

namespace tarvo {
namespace {

// Checks the sample-company generator. MakeCompany builds a chart of accounts of a requested size
// from a seed, and VoucherStream yields balanced vouchers over that chart, one per next() call,
// until it has produced the requested number of lines. The chart tests run at the smallest allowed
// size, one above it, a middle size and the largest, and hold each account to the numbering,
// naming, category and master and sub-account rules. The stream tests check each voucher's lines,
// dates, clearing and journal form, the exact total of lines, and that the same seed gives the
// same stream.
class ChartPlanTest : public testing::TestWithParam<int> {};

TEST_P(ChartPlanTest, FollowsTheChartRules)
{
    const CompanyPlan plan = MakeCompany(GetParam(), 7);
    ASSERT_EQ(static_cast<int>(plan.accounts.size()), GetParam());

    QSet<QString> names;
    for (std::size_t i = 0; i < plan.accounts.size(); ++i) {
        const AccountPlan &a = plan.accounts[i];
        SCOPED_TRACE(a.name.toStdString());
        // Numbers are floats from 1000 up to but not including 10000. A fractional number such as
        // 1010.5 is a sub account whose master is numbered 1010.
        EXPECT_GE(a.number, 1000.0f);
        EXPECT_LT(a.number, 10000.0f);
        EXPECT_FALSE(a.name.isEmpty());
        EXPECT_LE(a.name.size(), 40);
        // Names are compared lowercased, so two names that differ only in case count as
        // duplicates.
        EXPECT_FALSE(names.contains(a.name.toLower())) << "duplicate name";
        names.insert(a.name.toLower());
        if (i > 0) {
            // Numbers ascend and the categories run in their order along them.
            EXPECT_LT(plan.accounts[i - 1].number, a.number);
            EXPECT_LE(plan.accounts[i - 1].category, a.category);
        }
        const bool sub = a.number != std::floor(a.number);
        // parent is a valid index exactly for sub accounts; a whole-numbered account has a
        // negative parent.
        EXPECT_EQ(sub, a.parent >= 0);
        if (sub) {
            const AccountPlan &master = plan.accounts[a.parent];
            EXPECT_TRUE(master.master);
            EXPECT_EQ(master.number, std::floor(a.number));
            EXPECT_EQ(master.category, a.category);
        }
        // A master cannot be reconciled or be the profit and loss account, and the very next
        // account must be its sub account, so a master never comes last.
        if (a.master) {
            EXPECT_FALSE(a.reconcilable);
            EXPECT_NE(a.role, AccountRole::ProfitAndLoss);
            ASSERT_LT(i + 1, plan.accounts.size());
            EXPECT_EQ(plan.accounts[i + 1].parent, static_cast<int>(i)) << "a master without sub accounts";
        }
        if (a.reconcilable) {
            const int type = plan.categories[a.category].type;
            EXPECT_TRUE(type == 1 || type == 2);
        }
    }

    // The seven default accounts must all be set, none may be a master, and no two may be the same
    // account.
    const int defaults[] = {plan.plAccount,
                            plan.incomeSummaryAccount,
                            plan.checkRegisterAccount,
                            plan.cashJournalAccount,
                            plan.creditCardJournalAccount,
                            plan.salesAccount,
                            plan.voucherDifferenceAccount};
    QSet<int> distinct;
    for (int d : defaults) {
        ASSERT_GE(d, 0);
        EXPECT_FALSE(plan.accounts[d].master);
        distinct.insert(d);
    }
    EXPECT_EQ(distinct.size(), 7);
    EXPECT_TRUE(plan.accounts[plan.checkRegisterAccount].reconcilable);
    EXPECT_TRUE(plan.accounts[plan.creditCardJournalAccount].reconcilable);
    EXPECT_EQ(plan.categories[plan.accounts[plan.salesAccount].category].type, 1); // an asset account
    EXPECT_GT(plan.categories.size(), 6u);
}

// Both BaseAccountCount() and MaxAccountCount are valid sizes; the next test shows that one below
// and one above are refused.
INSTANTIATE_TEST_SUITE_P(Sizes, ChartPlanTest,
                         testing::Values(BaseAccountCount(), BaseAccountCount() + 1, 300, MaxAccountCount));

TEST(ChartPlan, RefusesSizesOutsideTheNumberingPlan)
{
    EXPECT_THROW(MakeCompany(BaseAccountCount() - 1, 1), std::invalid_argument);
    EXPECT_THROW(MakeCompany(MaxAccountCount + 1, 1), std::invalid_argument);
}

// Pulls vouchers until next() returns false, copying each into the result.
std::vector<VoucherPlan> drain(VoucherStream &stream)
{
    std::vector<VoucherPlan> out;
    VoucherPlan v;
    while (stream.next(v))
        out.push_back(v);
    return out;
}

// The number of lines to generate and the size of the chart to generate them over.
struct StreamCase {
    std::int64_t lines;
    int accounts;
};

class VoucherStreamTest : public testing::TestWithParam<StreamCase> {};

TEST_P(VoucherStreamTest, WritesBalancedVouchersAsTheJournalsWould)
{
    const StreamCase c = GetParam();
    const CompanyPlan plan = MakeCompany(c.accounts, 3);
    // Lines may be marked cleared only on vouchers dated on or before clearedUntil.
    const QDate first(2023, 1, 1), last(2025, 12, 31), clearedUntil(2025, 12, 1);
    VoucherStream stream(plan, c.lines, first, last, clearedUntil, 11);
    const std::vector<VoucherPlan> vouchers = drain(stream);

    std::int64_t lines = 0;
    int cleared = 0, uncleared = 0;
    // previous starts at the first date, so no voucher may predate the range and dates never go
    // backwards.
    QDate previous = first;
    for (const VoucherPlan &v : vouchers) {
        SCOPED_TRACE(v.description.toStdString());
        ASSERT_GE(v.lines.size(), 2u);
        ASSERT_LE(v.lines.size(), 6u);
        lines += static_cast<std::int64_t>(v.lines.size());
        EXPECT_GE(v.date, previous);
        EXPECT_LE(v.date, last);
        previous = v.date;
        EXPECT_LE(v.description.size(), 40);
        // The lines' amounts must sum to zero, so each voucher balances.
        Currency sum;
        for (const LinePlan &l : v.lines) {
            const AccountPlan &a = plan.accounts[l.account];
            EXPECT_FALSE(a.master);
            EXPECT_NE(l.account, plan.plAccount);
            EXPECT_NE(l.account, plan.incomeSummaryAccount);
            EXPECT_FALSE(l.amount.isZero());
            EXPECT_FALSE(l.description.isEmpty());
            EXPECT_LE(l.description.size(), 40);
            if (l.cleared) {
                EXPECT_TRUE(a.reconcilable);
                EXPECT_LE(v.date, clearedUntil);
                ++cleared;
            } else if (a.reconcilable) {
                ++uncleared;
            }
            sum += l.amount;
        }
        EXPECT_TRUE(sum.isZero());
        // Only check register vouchers may be deposits.
        EXPECT_TRUE(!v.deposit || v.journal == JournalMode::CheckRegister);
        // Each journal form puts its journal's own account on the first line. Check register and
        // general vouchers do so only when they are deposits.
        switch (v.journal) {
        case JournalMode::CheckRegister:
        case JournalMode::General:
            if (v.deposit) {
                EXPECT_EQ(v.lines.front().account, plan.checkRegisterAccount);
            }
            break;
        case JournalMode::Cash:
            EXPECT_EQ(v.lines.front().account, plan.cashJournalAccount);
            break;
        case JournalMode::CreditCard:
            EXPECT_EQ(v.lines.front().account, plan.creditCardJournalAccount);
            break;
        case JournalMode::Sales:
            EXPECT_EQ(v.lines.front().account, plan.salesAccount);
            EXPECT_LT(v.lines.front().amount.raw(), 0); // the day's takings, debited
            break;
        }
    }
    // The total must match exactly. Seven lines with two to six per voucher must be split into,
    // say, 3 + 4 or 2 + 2 + 3.
    EXPECT_EQ(lines, c.lines);
    // With no lines no voucher is produced; otherwise the first voucher falls on the first day.
    if (c.lines >= 2) {
        EXPECT_EQ(vouchers.front().date, first);
    }
    // Large streams must have both cleared and uncleared reconcilable lines, and must run past
    // clearedUntil.
    if (c.lines >= 1000) {
        EXPECT_GT(cleared, 0);
        EXPECT_GT(uncleared, 0);
        EXPECT_GT(vouchers.back().date, clearedUntil);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, VoucherStreamTest,
                         testing::Values(StreamCase{0, 80}, StreamCase{2, 80}, StreamCase{7, 80},
                                         StreamCase{3001, BaseAccountCount()}, StreamCase{5000, 300}));

TEST(VoucherStream, IsTheSameForTheSameSeed)
{
    const CompanyPlan plan = MakeCompany(300, 5);
    const QDate first(2024, 1, 1), last(2024, 12, 31);
    // Renders every line with its date, journal, account, description, amount to four places and
    // cleared flag. Seed 42 must repeat exactly, and seed 43 must differ.
    auto text = [&](std::uint64_t seed) {
        VoucherStream stream(plan, 2000, first, last, last, seed);
        QStringList out;
        for (const VoucherPlan &v : drain(stream)) {
            for (const LinePlan &l : v.lines)
                out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                           .arg(v.date.toString(Qt::ISODate))
                           .arg(static_cast<int>(v.journal))
                           .arg(l.account)
                           .arg(l.description, QString::fromStdString(l.amount.toPlain(4)))
                           .arg(l.cleared);
        }
        return out;
    };
    const QStringList a = text(42);
    EXPECT_EQ(a, text(42));
    EXPECT_NE(a, text(43));

    // The chart itself is reproducible too: the same size and seed give the same numbers and
    // scales.
    const CompanyPlan again = MakeCompany(300, 5);
    ASSERT_EQ(again.accounts.size(), plan.accounts.size());
    for (std::size_t i = 0; i < plan.accounts.size(); ++i) {
        EXPECT_EQ(again.accounts[i].number, plan.accounts[i].number);
        EXPECT_EQ(again.accounts[i].scale, plan.accounts[i].scale);
    }
}

TEST(VoucherStream, RefusesASingleLine)
{
    const CompanyPlan plan = MakeCompany(BaseAccountCount(), 1);
    // Every voucher has at least two lines, so a total of one line cannot be met and is refused.
    EXPECT_THROW(VoucherStream(plan, 1, QDate(2024, 1, 1), QDate(2024, 12, 31), QDate(2024, 12, 31), 1),
                 std::invalid_argument);
}

} // namespace
} // namespace tarvo
