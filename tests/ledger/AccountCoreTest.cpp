// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/AccountCore.h"

#include "ledger/DbError.h"
#include "ledger/IO.h"
#include "support/StoreFixture.h"

using namespace tarvo;

namespace {

using Accounts = test::StoreTest;

// Collects account numbers from the first record, stepping with MoveUp until it returns false, so
// the order is that of the current index or query.
std::vector<float> walkNumbers(AccountCore &a)
{
    std::vector<float> out;
    for (bool ok = a.FirstRecord(); ok; ok = a.MoveUp(false))
        out.push_back(a.Number());
    return out;
}

} // namespace

TEST_F(Accounts, CreatedWithoutACurrentAccount)
{
    // With no accounts, each of the three moves fails and shows the no-records notice once.
    // Records, ID and Index show nothing.
    AccountCore empty;
    EXPECT_EQ(empty.Records(), 0);
    EXPECT_EQ(empty.ID(), 0);
    EXPECT_EQ(empty.Index(), "ID");
    EXPECT_FALSE(empty.FirstRecord());
    EXPECT_FALSE(empty.MoveToNumber(1000, false));
    EXPECT_FALSE(empty.MoveUp(true));
    EXPECT_EQ(ui.texts(), QStringList(3, QStringLiteral("There are no records in the Account database")));

    addAccount(2000, QStringLiteral("Loan"), test::Liabilities);
    addAccount(1000, QStringLiteral("Cash"), test::Assets);
    // Accounts exist, but a new AccountCore has none current. Each of the nine getters below gives
    // zero or empty and shows the no-current notice.
    AccountCore a;
    EXPECT_EQ(a.Records(), 2);
    EXPECT_EQ(a.ID(), 0);
    ui.clear();
    EXPECT_EQ(a.Number(), 0.0f);
    EXPECT_EQ(a.Name(), "");
    EXPECT_EQ(a.Category(), 0);
    EXPECT_EQ(a.AccountType(), 0);
    EXPECT_EQ(a.YTDBalance(), Currency());
    EXPECT_EQ(a.MonthBalance(), Currency());
    EXPECT_FALSE(a.Master());
    EXPECT_EQ(a.Parent(), 0);
    EXPECT_FALSE(a.Reconcilable());
    EXPECT_EQ(ui.texts(), QStringList(9, QStringLiteral("No current Account record")));

    // The default index is "ID", so the first record is Loan, which was added first, and the last
    // is Cash.
    ASSERT_TRUE(a.FirstRecord()); // "ID" order
    EXPECT_EQ(a.Name(), "Loan");
    EXPECT_EQ(a.AccountType(), 2);
    ASSERT_TRUE(a.LastRecord());
    EXPECT_EQ(a.Name(), "Cash");
}

TEST_F(Accounts, FindByNumberOrNameExactlyOrAtOrAfter)
{
    addAccount(1000, QStringLiteral("Cash"), test::Assets);
    addAccount(1100, QStringLiteral("bank"), test::Assets);
    addAccount(2000, QStringLiteral("Loan"), test::Liabilities);
    AccountCore a;
    // MoveToNumber switches the index to "Number". Passing true asks for an exact match, and a
    // miss leaves the current account as it was.
    ASSERT_TRUE(a.MoveToNumber(1100, true));
    EXPECT_EQ(a.Name(), "bank");
    EXPECT_EQ(a.Index(), "Number");
    EXPECT_FALSE(a.MoveToNumber(1500, true)); // the previous account stays current
    EXPECT_EQ(a.Name(), "bank");
    // Passing false takes the first number at or after the one asked, so 1500 finds 2000. 2000.5
    // has nothing after it, so Loan stays current.
    ASSERT_TRUE(a.MoveToNumber(1500, false));
    EXPECT_EQ(a.Name(), "Loan");
    EXPECT_FALSE(a.MoveToNumber(2000.5f, false));
    EXPECT_EQ(a.Name(), "Loan");
    // MoveDown steps back in Number order, from 2000 to 1100.
    ASSERT_TRUE(a.MoveDown(false)); // stepping follows "Number"
    EXPECT_EQ(a.Name(), "bank");

    // Names match without regard to case and switch the index to "Name". At-or-after takes the
    // first name from "c" on, which is Cash. An exact "c" fails, and "Zed" lies past every name.
    ASSERT_TRUE(a.MoveToName(QStringLiteral("BANK"), true));
    EXPECT_EQ(a.Number(), 1100.0f);
    EXPECT_EQ(a.Index(), "Name");
    ASSERT_TRUE(a.MoveToName(QStringLiteral("c"), false));
    EXPECT_EQ(a.Name(), "Cash");
    EXPECT_FALSE(a.MoveToName(QStringLiteral("c"), true));
    EXPECT_FALSE(a.MoveToName(QStringLiteral("Zed"), false));
    EXPECT_EQ(a.Name(), "Cash");
    // In case-blind Name order the accounts run bank, Cash, Loan, so stepping up from Cash reaches
    // Loan.
    ASSERT_TRUE(a.MoveUp(false));
    EXPECT_EQ(a.Name(), "Loan");
    EXPECT_TRUE(ui.messages().empty());
}

struct FallBackCase {
    const char *name;
    bool up; // MoveUp from the last account, else MoveDown from the first
    std::vector<float> chart;
    float pl;       // number of the profit and loss account
    float flagged;  // a master whose sub accounts lie elsewhere (flag set directly); 0 for none
    float expected; // the account the walk stops on
};

class AccountFallBack : public test::StoreTest, public ::testing::WithParamInterface<FallBackCase> {};

// Past either end of the chart the store falls back over master accounts and the profit
// and loss account.
TEST_P(AccountFallBack, StopsOnTheNearestAccountThatIsNeither)
{
    // The profit and loss account is set through the control record. The flagged master is set by
    // a direct update, so it needs no sub accounts.
    const FallBackCase &c = GetParam();
    for (const float n : c.chart) {
        const int id = addAccount(n, QStringLiteral("Account"), test::Assets);
        if (n == c.pl)
            ControlCore().SetPLAccount(id);
    }
    if (c.flagged != 0)
        RequireLedger()->execute(QStringLiteral("UPDATE Accounts SET Master = 1 WHERE Number = ?"), {c.flagged});

    AccountCore a;
    a.SetIndex(QStringLiteral("Number"));
    // The move past the end fails, yet the walk leaves a current account: the nearest one that is
    // neither a master nor the profit and loss account.
    if (c.up) {
        ASSERT_TRUE(a.LastRecord());
        EXPECT_FALSE(a.MoveUp(true));
    } else {
        ASSERT_TRUE(a.FirstRecord());
        EXPECT_FALSE(a.MoveDown(true));
    }
    EXPECT_EQ(a.Number(), c.expected);
    EXPECT_TRUE(ui.messages().empty());
}

// In the first case the walk leaves 3999 (profit and loss), passes 3950 (flagged master) and stops
// on 3000. In the down cases, 1000.1 and 1001.1 sit under 1000 and 1001 the way 1000.5 makes 1000
// a master below. So the walk ends on 1000.1, or passes the profit and loss 1000 and the master
// 1001 to reach 1001.1.
INSTANTIATE_TEST_SUITE_P(
    Ends, AccountFallBack,
    ::testing::Values(FallBackCase{"UpOverProfitAndLossAndMaster", true, {1000, 3000, 3950, 3999}, 3999, 3950, 3000},
                      FallBackCase{"UpStaysOnAnOrdinaryLastAccount", true, {1000, 3000, 3999}, 3000, 0, 3999},
                      FallBackCase{"DownOverMaster", false, {1000, 1000.1f, 1500}, 1500, 0, 1000.1f},
                      FallBackCase{"DownOverProfitAndLossAndMaster", false, {1000, 1001, 1001.1f}, 1000, 0, 1001.1f}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Accounts, FallBackPastEveryRowLeavesNoCurrentAccount)
{
    addAccount(1000, QStringLiteral("Bank"), test::Assets);
    addAccount(1000.1f, QStringLiteral("Current"), test::Assets);
    AccountCore a;
    // Only 1000 is a master, so only it is selected. The step past it leaves no current account
    // and shows nothing.
    EXPECT_EQ(a.SelectActiveAccounts(true), 1);
    EXPECT_EQ(a.Number(), 1000.0f);
    EXPECT_FALSE(a.MoveUp(false));
    EXPECT_EQ(a.ID(), 0);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(Accounts, QueriesSelectAndTheIndexWriteReturnsToTheTable)
{
    addAccount(2000, QStringLiteral("Loan"), test::Liabilities);
    addAccount(1000, QStringLiteral("Cash"), test::Assets);
    addAccount(1000.5f, QStringLiteral("Petty cash"), test::Assets); // makes 1000 a master
    AccountCore a;
    // Passing false selects the two accounts that are not masters, 1000.5 and 2000, in Number
    // order, with the first current. While a query is set, Index reads as empty, and exactly one
    // notice is expected by this point.
    EXPECT_EQ(a.SelectActiveAccounts(false), 2);
    EXPECT_EQ(a.Number(), 1000.5f);
    EXPECT_EQ(walkNumbers(a), (std::vector<float>{1000.5f, 2000}));
    EXPECT_EQ(a.Index(), "");
    EXPECT_EQ(ui.texts(), QStringList{"SQL is set in AccountCore"});

    // IDs follow the order of adding: Loan 1, Cash 2, Petty cash 3. SetID looks only within the
    // query, so Cash, a master left out of it, leaves no current account.
    a.SetID(1); // Loan, found within the query
    EXPECT_EQ(a.Name(), "Loan");
    a.SetID(2); // the master is not in this query
    EXPECT_EQ(a.ID(), 0);

    // SetIndex drops the query. Walking by name now gives every account, masters included: Cash,
    // Loan, Petty cash.
    a.SetIndex(QStringLiteral("Name")); // back to the table, first row current
    EXPECT_EQ(a.Index(), "Name");
    EXPECT_EQ(a.Name(), "Loan");
    EXPECT_EQ(walkNumbers(a), (std::vector<float>{1000, 2000, 1000.5f}));

    // Passing true selects only the master, Cash.
    EXPECT_EQ(a.SelectActiveAccounts(true), 1);
    EXPECT_EQ(a.Number(), 1000.0f);
    EXPECT_TRUE(a.Master());

    // SetSQL runs the given select, returns its row count and makes its first row current. Petty
    // cash reports Cash's ID, 2, as its parent.
    EXPECT_EQ(a.SetSQL(QStringLiteral("SELECT * FROM [Accounts] WHERE [Name] LIKE 'P*' ORDER BY [Number];")), 1);
    EXPECT_EQ(a.Name(), "Petty cash");
    EXPECT_EQ(a.Parent(), 2);
    // A seek needs the table: it takes the place of the query.
    ASSERT_TRUE(a.MoveToNumber(2000, true));
    EXPECT_EQ(a.Index(), "Number");
    EXPECT_EQ(a.Name(), "Loan");
}

// A failing query throws DbError carrying the SQLite message. It keeps the earlier query, its
// current row and its count, and shows no notice.
TEST_F(Accounts, RefusedQueryChangesNothing)
{
    addAccount(1000, QStringLiteral("Cash"), test::Assets);
    AccountCore a;
    ASSERT_EQ(a.SetSQL(QStringLiteral("SELECT * FROM [Accounts] ORDER BY [Number];")), 1);
    try {
        a.SetSQL(QStringLiteral("SELECT * FROM [NoSuchTable];"));
        ADD_FAILURE() << "a query on a missing table ran";
    } catch (const DbError &error) {
        EXPECT_TRUE(error.description().startsWith(QStringLiteral("no such table"))) << error.what();
    }
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(a.Name(), "Cash");
    EXPECT_EQ(a.Records(), 1);
    ui.clear();
    EXPECT_EQ(a.Index(), "");
    // A query with no rows returns 0 and leaves no current account.
    EXPECT_EQ(a.SetSQL(QStringLiteral("SELECT * FROM [Accounts] WHERE [Number] > 5000;")), 0);
    EXPECT_EQ(a.ID(), 0);
    ASSERT_TRUE(a.MoveToNumber(1000, true));
    EXPECT_EQ(a.SelectActiveAccounts(true), 0); // a chart without masters
    EXPECT_EQ(a.ID(), 0);
}

// The posts count as transactions but leave the revenue sum and the active count at zero, so those
// two read the balance columns only.
TEST_F(Accounts, CountsOfTransactionsAndActiveAccounts)
{
    const int cash = addAccount(1000, QStringLiteral("Cash"), test::Assets);
    const int sales = addAccount(4000, QStringLiteral("Sales"), test::Revenue);
    const int other = addAccount(4100, QStringLiteral("Other income"), test::Revenue);
    post(cash, QDate(2026, 1, 5), test::Money("-50"));
    post(sales, QDate(2026, 1, 5), test::Money("50"));
    post(cash, QDate(2026, 1, 6), test::Money("-7"));
    post(sales, QDate(2026, 1, 6), test::Money("7"));
    AccountCore a;
    a.SetID(cash);
    // Transactions counts the posted rows of the current account: two for cash and none for other.
    EXPECT_EQ(a.Transactions(), 2);
    a.SetID(other);
    EXPECT_EQ(a.Transactions(), 0);

    EXPECT_EQ(a.SumRevenueAccounts(), Currency());
    EXPECT_EQ(a.ActiveAccountsForCategory(test::Revenue), 0);
    RequireLedger()->execute(QStringLiteral("UPDATE Accounts SET YTDBalance = 30000, MonthBalance = 40000"));
    // The update gives every account 3.00 year to date and 4.00 for the month, at 10000 raw per
    // unit. The two revenue accounts make 2 × (3 + 4) = 14.
    EXPECT_EQ(a.SumRevenueAccounts(), test::Money("14"));
    EXPECT_EQ(a.ActiveAccountsForCategory(test::Revenue), 2);
    RequireLedger()->execute(QStringLiteral("UPDATE Accounts SET MonthBalance = -30000 WHERE ID = ") +
                             QString::number(other));
    // Other's month balance now cancels its year-to-date balance, and it stops counting as active.
    // This fits an account counting when year to date plus month is not zero.
    EXPECT_EQ(a.ActiveAccountsForCategory(test::Revenue), 1);
    EXPECT_EQ(a.ActiveAccountsForCategory(test::Assets), 1);
}
