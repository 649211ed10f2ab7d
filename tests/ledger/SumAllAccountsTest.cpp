// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/AccountCore.h"
#include "ledger/FiscalYears.h"
#include "ledger/IO.h"
#include "support/StoreFixture.h"

#include <map>
#include <random>
#include <set>

using namespace tarvo;
using test::Money;

namespace {

using Balances = std::map<float, std::pair<Currency, Currency>>; // number -> YTDBalance, MonthBalance

// A small company over two fiscal years (calendar years, the current one 2026), with a
// master account and a profit and loss account.
class Period : public test::StoreTest {
protected:
    // Fiscal years end on 2026-12-31. The expected balances treat 1100 as the sum of 1100.1 and
    // 1100.2, and LeavesTheMasterQueryBehind shows it is the master. Vouchers start in March 2025,
    // so both years carry lines, and the voucher of 2026-04-01 falls after every period tested.
    void SetUp() override
    {
        StoreTest::SetUp();
        ControlCore().SetFiscalYearEnds(QDate(2026, 12, 31));
        const std::vector<std::tuple<float, const char *, int>> chart = {{1000, "Cash", test::Assets},
                                                                         {1100, "Bank", test::Assets},
                                                                         {1100.1f, "Current", test::Assets},
                                                                         {1100.2f, "Savings", test::Assets},
                                                                         {2000, "Loan", test::Liabilities},
                                                                         {3000, "Capital", test::Equity},
                                                                         {3500, "Profit and Loss", test::Equity},
                                                                         {4000, "Sales", test::Revenue},
                                                                         {5000, "Purchases", test::CostOfGoods},
                                                                         {6000, "Rent", test::Expenses}};
        for (const auto &[number, name, category] : chart)
            ids[number] = addAccount(number, QString::fromLatin1(name), category);
        ControlCore().SetPLAccount(ids[3500]);
        voucher(QDate(2025, 3, 10), 3000, 1000, "1000");
        voucher(QDate(2025, 11, 15), 4000, 1100.1f, "200");
        voucher(QDate(2025, 12, 31), 1000, 6000, "50");
        voucher(QDate(2026, 1, 1), 4000, 1100.2f, "300");
        voucher(QDate(2026, 2, 28), 2000, 5000, "80");
        voucher(QDate(2026, 3, 1), 4000, 1000, "120");
        voucher(QDate(2026, 3, 31), 1100.1f, 6000, "40");
        voucher(QDate(2026, 4, 1), 4000, 1000, "10");
    }

    // Credits one account and debits another.
    void voucher(const QDate &date, float credit, float debit, const char *amount)
    {
        // Voucher numbers run from 1 to 8, in the order SetUp calls voucher.
        ++number;
        // A credit is posted as a positive amount and a debit as a negative one, so revenue totals
        // come out positive and expenses negative.
        post(ids[credit], date, Money(amount), number);
        post(ids[debit], date, -Money(amount), number);
    }

    // Walks every account in Number order, from FirstRecord through MoveUp(false) until it fails,
    // and records both working columns for each.
    Balances balances()
    {
        Balances out;
        AccountCore a;
        a.SetIndex(QStringLiteral("Number"));
        // The map is keyed by float, so 1100.1f here has to equal the float stored for the sub
        // account exactly.
        for (bool ok = a.FirstRecord(); ok; ok = a.MoveUp(false))
            out[a.Number()] = {a.YTDBalance(), a.MonthBalance()};
        return out;
    }

    // Maps an account number from the chart to the ID that addAccount returned for it.
    std::map<float, int> ids;
    int number = 0;
};

std::pair<Currency, Currency> B(const char *ytd, const char *month)
{
    return {Money(ytd), Money(month)};
}

struct PeriodCase {
    const char *name;
    // The date from which income accounts count; an invalid QDate means from the first line
    // onward.
    QDate ur;
    bool balanceSheet;
    // Lists all ten accounts, and the whole map is compared at once, so a wrong, missing or extra
    // account all fail the case.
    Balances expected;
};

class SumAllAccountsPeriods : public Period, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(SumAllAccountsPeriods, FillsTheWorkingColumns)
{
    const PeriodCase &c = GetParam();
    AccountCore accounts;
    // Values of an earlier run must not survive.
    accounts.SumAllAccounts(QDate(), QDate(2027, 1, 1), QDate(2027, 12, 31), true);
    // The period is all of March 2026. In the income statement case, Profit and Loss gets 220
    // (Sales 300, Purchases -80, Rent 0) before the period and 80 (120 minus 40) within it.
    accounts.SumAllAccounts(c.ur, QDate(2026, 3, 1), QDate(2026, 3, 31), c.balanceSheet);
    EXPECT_EQ(balances(), c.expected);
    EXPECT_TRUE(ui.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Reports, SumAllAccountsPeriods,
                         ::testing::Values(
                             // Income statement: every account counts from the year's start.
                             PeriodCase{"IncomeStatement",
                                        QDate(2026, 1, 1),
                                        false,
                                        {{1000, B("0", "-120")},
                                         {1100, B("-300", "40")},
                                         {1100.1f, B("0", "40")},
                                         {1100.2f, B("-300", "0")},
                                         {2000, B("80", "0")},
                                         {3000, B("0", "0")},
                                         {3500, B("220", "80")},
                                         {4000, B("300", "120")},
                                         {5000, B("-80", "0")},
                                         {6000, B("0", "-40")}}},
                             // With BalanceSheet, balance-sheet accounts hold everything before the period,
                             // income accounts only what was posted since the year's start.
                             PeriodCase{"BalanceSheetFromTheYearStart",
                                        QDate(2026, 1, 1),
                                        true,
                                        {{1000, B("-950", "-120")},
                                         {1100, B("-500", "40")},
                                         {1100.1f, B("-200", "40")},
                                         {1100.2f, B("-300", "0")},
                                         {2000, B("80", "0")},
                                         {3000, B("1000", "0")},
                                         {3500, B("220", "80")},
                                         {4000, B("300", "120")},
                                         {5000, B("-80", "0")},
                                         {6000, B("0", "-40")}}},
                             // The balance sheet report starts at zero: income accounts count every earlier year.
                             PeriodCase{"BalanceSheetFromTheBeginning",
                                        QDate(),
                                        true,
                                        {{1000, B("-950", "-120")},
                                         {1100, B("-500", "40")},
                                         {1100.1f, B("-200", "40")},
                                         {1100.2f, B("-300", "0")},
                                         {2000, B("80", "0")},
                                         {3000, B("1000", "0")},
                                         {3500, B("370", "80")},
                                         {4000, B("500", "120")},
                                         {5000, B("-80", "0")},
                                         {6000, B("-50", "-40")}}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Period, LeavesTheMasterQueryBehind)
{
    AccountCore accounts;
    accounts.SumAllAccounts(QDate(2026, 1, 1), QDate(2026, 3, 1), QDate(2026, 3, 31), false);
    // The cursor is left on the query of master accounts, and 1100 is the only master.
    EXPECT_EQ(accounts.Number(), 1100.0f);
    EXPECT_TRUE(accounts.Master());
    EXPECT_EQ(accounts.Records(), 1);
    EXPECT_EQ(accounts.Index(), "");
    EXPECT_EQ(ui.texts(), QStringList{"SQL is set in AccountCore"});
    // 420 is Sales' 300 before the period plus its 120 within it.
    EXPECT_EQ(accounts.SumRevenueAccounts(), Money("420"));
    EXPECT_EQ(accounts.ActiveAccountsForCategory(test::Assets), 2); // Cash and Bank, not its sub accounts
    // Here Capital holds 0 and 0, while Profit and Loss holds 220 and 80.
    EXPECT_EQ(accounts.ActiveAccountsForCategory(test::Equity), 1);
}

TEST_F(Period, WithoutAProfitAndLossAccountMastersStayZero)
{
    // With no Profit and Loss account, ordinary accounts are still summed (1100.2 holds -300,
    // Sales 300 and 120), but master 1100 and account 3500 are left at zero, and the message
    // asking for one is shown.
    ControlCore().SetPLAccount(0);
    AccountCore accounts;
    accounts.SumAllAccounts(QDate(2026, 1, 1), QDate(2026, 3, 1), QDate(2026, 3, 31), false);
    EXPECT_EQ(ui.texts(), QStringList{"You MUST identify a profit and loss account before you can proceed"});
    const Balances b = balances();
    EXPECT_EQ(b.at(1100), B("0", "0"));
    EXPECT_EQ(b.at(1100.2f), B("-300", "0"));
    EXPECT_EQ(b.at(3500), B("0", "0"));
    EXPECT_EQ(b.at(4000), B("300", "120"));
}

TEST_F(Period, AProfitAndLossAccountOutsideTheNonMastersIsFatal)
{
    // Both a master's ID and an ID with no account, 999, must end in a fatal exit with code 22.
    // The fixture raises this as test::FatalExit, so the loop can continue to the second ID.
    for (const int pl : {ids[1100], 999}) {
        ControlCore().SetPLAccount(pl);
        AccountCore accounts;
        try {
            accounts.SumAllAccounts(QDate(2026, 1, 1), QDate(2026, 3, 1), QDate(2026, 3, 31), false);
            FAIL() << "no fatal exit";
        } catch (const test::FatalExit &e) {
            EXPECT_EQ(e.code, 22);
            EXPECT_EQ(e.text, "Couldn't find an account");
        }
    }
}

// Totals run across year ends: before 2026-01-01 it is 200 - 50 = 150, then +300 - 80 gives 370,
// +120 gives 490, and -40 + 10 gives 460 before 2027.
TEST_F(Period, ProfitBeforeAddsUpTheIncomeAccountsOfEveryEarlierPeriod)
{
    EXPECT_EQ(ProfitBefore(QDate(2025, 1, 1)), Currency());
    EXPECT_EQ(ProfitBefore(QDate(2026, 1, 1)), Money("150"));
    EXPECT_EQ(ProfitBefore(QDate(2026, 3, 1)), Money("370"));
    EXPECT_EQ(ProfitBefore(QDate(2026, 3, 15)), Money("490"));
    EXPECT_EQ(ProfitBefore(QDate(2027, 1, 1)), Money("460"));
    EXPECT_TRUE(ui.messages().empty());
}

// SumAllAccounts against sums worked out here, line by line, on a larger random ledger.
class SumAllAccountsAgainstLines : public test::StoreTest,
                                   public ::testing::WithParamInterface<std::tuple<bool, bool>> {};

TEST_P(SumAllAccountsAgainstLines, EveryAccountMatchesItsLines)
{
    // The four runs cover each combination of a mid-year start or no start, with and without the
    // balance-sheet rule.
    const auto [fromYearStart, balanceSheet] = GetParam();
    std::mt19937 random(20260301); // the engine's sequence is fixed by the standard
    struct Account {
        float number;
        int category;
        int master = -1; // index of its master in the chart
        int id = 0;
        int parent = 0;
    };
    std::vector<Account> chart;
    const int categories[] = {test::Assets,  test::Liabilities, test::Equity,
                              test::Revenue, test::CostOfGoods, test::Expenses};
    // Six categories with four accounts each, and the second account of each (k == 1) is a master
    // with two subs. For example, c = 2, k = 1 gives 3100 with 3100.1 and 3100.2, 36 accounts in
    // all.
    for (int c = 0; c < 6; ++c) {
        for (int k = 0; k < 4; ++k) {
            const float whole = 1000.0f + 1000.0f * c + 100.0f * k;
            chart.push_back({whole, categories[c]});
            if (k == 1) { // a master with two sub accounts
                const int master = static_cast<int>(chart.size()) - 1;
                chart.push_back({whole + 0.1f, categories[c], master});
                chart.push_back({whole + 0.2f, categories[c], master});
            }
        }
    }
    std::set<int> masters;
    int pl = 0;
    for (Account &a : chart) {
        a.id = addAccount(a.number, QStringLiteral("A"), a.category);
        if (a.master >= 0) {
            // A master is pushed before its subs, so its ID is already assigned when a sub looks
            // it up.
            a.parent = chart[static_cast<std::size_t>(a.master)].id;
            masters.insert(a.parent);
        }
        if (a.number == 3000.0f) // an ordinary equity account
            pl = a.id;
    }
    ControlCore().SetPLAccount(pl);

    // Masters receive no lines; every other account, Profit and Loss included, can be posted to.
    std::vector<const Account *> postable;
    for (const Account &a : chart) {
        if (!masters.count(a.id))
            postable.push_back(&a);
    }
    struct Line {
        int account;
        QDate date;
        Currency amount;
    };
    std::vector<Line> lines;
    {
        const auto db = RequireLedger(); // held, so the guard's connection stays open
        TransactionGuard guard(db);
        TransactionCore t(db);
        const QDate start(2024, 1, 1);
        for (int v = 1; v <= 600; ++v) {
            // Offsets 0 to 1095 from 2024-01-01 reach 2026-12-31 (366 + 365 + 365 = 1096 days).
            const QDate date = start.addDays(static_cast<int>(random() % 1096));
            const Account *a = postable[random() % postable.size()];
            const Account *b = postable[random() % postable.size()];
            const Currency amount = Currency::fromRaw(static_cast<std::int64_t>(random() % 10000000) - 5000000);
            // Each voucher posts +amount to a and -amount to b, and a and b may be the same
            // account.
            for (const auto &[account, signedAmount] : {std::pair{a, amount}, std::pair{b, -amount}}) {
                TransactionRecord r;
                r.Voucher = v;
                r.Account = account->id;
                r.Date = date;
                r.Amount = signedAmount;
                ASSERT_TRUE(t.AddTransaction(r));
                lines.push_back({account->id, date, signedAmount});
            }
        }
        guard.commit();
    }

    const QDate ur = fromYearStart ? QDate(2025, 7, 1) : QDate();
    const QDate first(2026, 2, 1), last(2026, 4, 30);
    AccountCore accounts;
    accounts.SumAllAccounts(ur, first, last, balanceSheet);

    std::map<int, std::pair<Currency, Currency>> expected;
    Currency p1, p2;
    for (const Account &a : chart) {
        if (masters.count(a.id))
            continue;
        const bool income = a.category >= test::Revenue;
        Currency before, within;
        for (const Line &l : lines) {
            if (l.account != a.id)
                continue;
            // A line counts toward the earlier column when it belongs to a balance-sheet account
            // in balance-sheet mode, when there is no start date, or when it is dated on or after
            // the start. With ur 2025-07-01, an expense line of 2025-03-01 is left out, while an
            // asset line of that date counts only when balanceSheet is set.
            const bool fromStart = (balanceSheet && !income) || !ur.isValid() || l.date >= ur;
            if (l.date < first && fromStart)
                before += l.amount;
            if (l.date >= first && l.date <= last)
                within += l.amount;
        }
        expected[a.id] = {before, within};
        if (income) {
            p1 += before;
            p2 += within;
        }
    }
    // This replaces whatever the account's own lines added up to, so the Profit and Loss account
    // is expected to hold the income totals alone.
    expected[pl] = {p1, p2};
    // Masters were skipped above, so they start at zero and get exactly the sums of their two
    // subs.
    for (const Account &a : chart) {
        if (a.parent) {
            expected[a.parent].first += expected[a.id].first;
            expected[a.parent].second += expected[a.id].second;
        }
    }
    for (const Account &a : chart) {
        // Each account is looked up by ID.
        accounts.SetIndex(QStringLiteral("ID"));
        accounts.SetID(a.id);
        EXPECT_EQ(accounts.YTDBalance(), expected[a.id].first) << a.number;
        EXPECT_EQ(accounts.MonthBalance(), expected[a.id].second) << a.number;
    }
}

INSTANTIATE_TEST_SUITE_P(Dates, SumAllAccountsAgainstLines, ::testing::Combine(::testing::Bool(), ::testing::Bool()));

} // namespace
