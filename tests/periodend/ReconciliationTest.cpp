// SPDX-License-Identifier: GPL-3.0-or-later
#include "periodend/Reconciliation.h"

#include "PeriodEndFixture.h"
#include "ledger/Database.h"

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Adds to the period-end fixture a bank with one cleared and three outstanding lines, plus helpers
// that print the rows and find a line's ID.
class ReconciliationTest : public PeriodEndTest {
protected:
    // The bank: a deposit of 1000 cleared, cheques of 40 and 25 outstanding, a line of 0.
    void SetUp() override
    {
        PeriodEndTest::SetUp();
        // Voucher 3 is dated before voucher 2, so the list's date order differs from voucher
        // order.
        voucher(1, QDate(2026, 1, 5), {{bank, "-1000", true}, {capital, "1000"}});
        voucher(2, QDate(2026, 1, 20), {{bank, "40"}, {supplies, "-40"}});
        voucher(3, QDate(2026, 1, 9), {{bank, "25"}, {supplies, "-25"}});
        voucher(4, QDate(2026, 2, 1), {{bank, "0"}, {supplies, "0"}});
    }

    // One line per row: voucher, ISO date, the Check and Deposit texts, then "ticked" or nothing,
    // which leaves a trailing space on unticked rows.
    QStringList shown(const Reconciliation &r)
    {
        QStringList out;
        for (const ReconcileRow &row : r.Rows())
            out << QStringLiteral("%1 %2 [%3] [%4] %5")
                       .arg(row.Voucher)
                       .arg(row.Date.toString(Qt::ISODate), CheckColumnText(row.Amount), DepositColumnText(row.Amount))
                       .arg(row.Ticked ? QStringLiteral("ticked") : QString());
        return out;
    }

    // The ID of the bank's line in the given voucher, looked up by voucher number and account.
    int idOf(int voucherNumber)
    {
        return static_cast<int>(scalar(QStringLiteral("SELECT ID FROM Transactions WHERE Voucher = %1 AND Account = %2")
                                           .arg(voucherNumber)
                                           .arg(bank)));
    }
};

TEST_F(ReconciliationTest, ListsTheReconcilableAccountsInNumberOrder)
{
    // The accounts are added out of number order and of two types, yet they are listed by number:
    // 1000, 1050, 2100.
    const int card = addAccount(2100, QStringLiteral("Card"), Liabilities, true);
    const int savings = addAccount(1050, QStringLiteral("Savings"), Assets, true);
    const auto accounts = ReconcilableAccounts(ledger());
    ASSERT_EQ(accounts.size(), 3u);
    EXPECT_EQ(accounts[0].ID, bank);
    EXPECT_EQ(accounts[1].ID, savings);
    EXPECT_EQ(accounts[2].ID, card);
    EXPECT_EQ(accounts[1].Text(), QStringLiteral("1050 : Savings"));
}

// Un-Cleared in date and voucher order; a tick moves the statement balance at once and writes
// nothing; OK writes and the cleared lines leave the list; the figures with their signs turned.
TEST_F(ReconciliationTest, TicksMoveTheStatementBalanceAndOkWritesThem)
{
    Reconciliation r(ledger());
    r.SelectAccount(bank);
    EXPECT_EQ(shown(r),
              (QStringList{QStringLiteral("3 2026-01-09 [25.00] [] "), QStringLiteral("2 2026-01-20 [40.00] [] "),
                           QStringLiteral("4 2026-02-01 [0.00] [] ")}));
    // The statement counts only the cleared -1000; the account counts all, -1000 + 40 + 25 + 0 =
    // -935; both are shown with the sign turned.
    EXPECT_EQ(ReconcileBalanceText(r.StatementBalance()), QStringLiteral("1,000.00"));
    EXPECT_EQ(ReconcileBalanceText(r.AccountBalance()), QStringLiteral("935.00"));

    EXPECT_TRUE(r.SetTicked(idOf(2), true));
    EXPECT_TRUE(r.SetTicked(idOf(3), true));
    EXPECT_TRUE(r.SetTicked(idOf(3), true));  // twice is once
    EXPECT_FALSE(r.SetTicked(idOf(1), true)); // cleared already: not listed
    // Ticking 40 and 25 gives -1000 + 65 = -935, yet the database still has only voucher 1
    // cleared.
    EXPECT_EQ(r.StatementBalance(), Money("-935"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Transactions WHERE Cleared = 1")), 1);

    // Quit: a fresh look at the ledger shows nothing written.
    Reconciliation other(ledger());
    other.SelectAccount(bank);
    EXPECT_EQ(other.Rows().size(), 3u);

    // Save writes the two ticks, so 1 cleared line becomes 3, and drops them from the Un-Cleared
    // list, leaving voucher 4.
    r.Save();
    EXPECT_EQ(shown(r), QStringList{QStringLiteral("4 2026-02-01 [0.00] [] ")});
    EXPECT_EQ(r.StatementBalance(), Money("-935"));
    EXPECT_EQ(r.AccountBalance(), r.StatementBalance());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Transactions WHERE Cleared = 1")), 3);
}

TEST_F(ReconciliationTest, UntickingUnderAllClearsALineAgain)
{
    Reconciliation r(ledger());
    r.SelectAccount(bank);
    // Under All, the cleared voucher 1 is listed ticked; unticking it brings the statement balance
    // to zero.
    r.SetShowAll(true);
    EXPECT_EQ(r.Rows().size(), 4u);
    EXPECT_TRUE(r.Row(idOf(1))->Ticked);
    r.SetTicked(idOf(1), false);
    EXPECT_EQ(r.StatementBalance(), Currency());
    // A positive amount is shown in parentheses, the other side of the turned sign.
    EXPECT_EQ(ReconcileBalanceText(Money("12.5")), QStringLiteral("(12.50)"));
    r.Save();
    // Saving the untick leaves no line cleared, and the row stays listed, unticked.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Transactions WHERE Cleared = 1")), 0);
    EXPECT_FALSE(r.Row(idOf(1))->Ticked);
    // Switching the view lists again from the ledger: ticks not saved are gone.
    r.SetTicked(idOf(2), true);
    r.SetShowAll(false);
    r.SetShowAll(true);
    EXPECT_FALSE(r.Row(idOf(2))->Ticked);
}

TEST_F(ReconciliationTest, AnAccountWithOnlyClearedLinesShowsNothingOutstanding)
{
    const int card = addAccount(2100, QStringLiteral("Card"), Liabilities, true);
    // The card's only line is cleared, so nothing is outstanding and both balances agree; its 60
    // shows as (60.00).
    voucher(5, QDate(2026, 2, 3), {{card, "60", true}, {supplies, "-60"}});
    Reconciliation r(ledger());
    r.SelectAccount(card);
    EXPECT_TRUE(r.Rows().empty());
    EXPECT_EQ(r.StatementBalance(), r.AccountBalance());
    EXPECT_EQ(ReconcileBalanceText(r.AccountBalance()), QStringLiteral("(60.00)"));
}

TEST_F(ReconciliationTest, AnAccountOrALineThatVanishedIsFatal)
{
    Reconciliation r(ledger());
    // The inner catch checks the exit code, 32 for an account that does not exist, then rethrows
    // so EXPECT_THROW still sees it.
    EXPECT_THROW(
        {
            try {
                r.SelectAccount(999);
            } catch (const FatalExit &e) {
                EXPECT_EQ(e.code, 32);
                throw;
            }
        },
        FatalExit);
    r.SelectAccount(bank);
    r.SetTicked(idOf(2), true);
    // Voucher 3's line is deleted outside the reconciliation after voucher 2's line was ticked.
    ledger()->execute(QStringLiteral("DELETE FROM Transactions WHERE ID = ?1"), {idOf(3)});
    const int before = static_cast<int>(scalar(QStringLiteral("SELECT COUNT(*) FROM Transactions WHERE Cleared = 1")));
    try {
        // Save fails with code 33 because a listed line is gone, and the unchanged cleared count
        // shows voucher 2's tick was not written either.
        r.Save();
        ADD_FAILURE() << "saved";
    } catch (const FatalExit &e) {
        EXPECT_EQ(e.code, 33);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Transactions WHERE Cleared = 1")), before);
}

} // namespace
