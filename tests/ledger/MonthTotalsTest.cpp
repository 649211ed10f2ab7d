// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/MonthTotals.h"

#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "ledger/IO.h"
#include "support/StoreFixture.h"

#include <random>

using namespace tarvo;

namespace {

class MonthTotalsTest : public test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        for (int i = 0; i < 3; ++i)
            accounts.push_back(addAccount(1000.0f + 100.0f * i, QStringLiteral("A"), test::Assets));
    }

    // Inserts one line into voucher 1, binding account, date text and amount to ?1, ?2 and ?3 in
    // that order; the amount goes in as a raw integer and every other column takes its default.
    static void line(Database &db, int account, const QString &date, std::int64_t amount)
    {
        db.execute(QStringLiteral("INSERT INTO Transactions (Voucher, Account, Date, Amount) VALUES (1, ?1, ?2, ?3)"),
                   {account, date, amount});
    }

    // Account IDs as addAccount returned them in SetUp, in creation order; tests pick among
    // indexes 0 to 2.
    std::vector<int> accounts;
};

// Inserts, every kind of update, deletes, rolled-back transactions and savepoints, in random
// order: after each round the totals are the lines' sums.
TEST_F(MonthTotalsTest, KeptThroughEveryKindOfWrite)
{
    auto db = RequireLedger();
    // A fixed seed makes every run draw the same sequence of writes, so a failing round fails
    // again at the same place.
    std::mt19937 random(77);
    // pick(n) yields 0 to n - 1 by taking the generator's output modulo n, so n must be positive.
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const auto someDate = [&] {
        // Days run over the 730 days from 2025-01-01, which reaches into late 2026, so writes
        // cross many month boundaries.
        const QString day = QDate(2025, 1, 1).addDays(pick(730)).toString(QStringLiteral("yyyy-MM-dd"));
        // One date in four carries 23:59:59, putting lines at the very end of a day as well as on
        // the bare date.
        return pick(4) == 0 ? day + QStringLiteral(" 23:59:59") : day;
    };
    const auto someLine = [&] {
        return db->queryValue(QStringLiteral("SELECT ID FROM Transactions ORDER BY random() LIMIT 1"));
    };
    // Forty rounds of 25 writes each; every round runs inside its own transaction guard.
    for (int round = 0; round < 40; ++round) {
        TransactionGuard guard(*db);
        for (int op = 0; op < 25; ++op) {
            const int account = accounts[static_cast<std::size_t>(pick(3))];
            // Seven outcomes: 0 and 1 insert, so inserts are drawn twice as often; 2 changes an
            // amount, 3 a date, 4 an account, 5 only the Cleared flag, and 6 deletes.
            switch (pick(7)) {
            case 0:
            case 1:
                // pick(2000001) gives 0 to 2,000,000, so amounts span -1,000,000 to 1,000,000 and
                // both signs occur.
                line(*db, account, someDate(), pick(2000001) - 1000000);
                break;
            case 2:
                db->execute(QStringLiteral("UPDATE Transactions SET Amount = ?1 WHERE ID = ?2"),
                            {pick(2000001) - 1000000, someLine()});
                break;
            case 3:
                db->execute(QStringLiteral("UPDATE Transactions SET Date = ?1 WHERE ID = ?2"),
                            {someDate(), someLine()});
                break;
            case 4:
                // The account and the amount change in one statement, so one update takes a line
                // out of one account's month and puts a different amount into another's.
                db->execute(QStringLiteral("UPDATE Transactions SET Account = ?1, Amount = Amount + 1 WHERE ID = ?2"),
                            {account, someLine()});
                break;
            case 5:
                // Cleared flips between 0 and 1 with neither account, date nor amount touched, and
                // the totals check must still pass.
                db->execute(QStringLiteral("UPDATE Transactions SET Cleared = 1 - Cleared WHERE ID = ?1"),
                            {someLine()});
                break;
            default:
                db->execute(QStringLiteral("DELETE FROM Transactions WHERE ID = ?1"), {someLine()});
                break;
            }
            // The inner guard is destroyed without a commit, so its insert of 555 and its delete
            // are both undone while the round's outer transaction carries on.
            if (op == 12) { // a savepoint that is undone
                TransactionGuard inner(*db);
                line(*db, account, someDate(), 555);
                db->execute(QStringLiteral("DELETE FROM Transactions WHERE ID = ?1"), {someLine()});
            }
        }
        // Rounds 2, 5, 8 and so on are never committed and their guard undoes them at the end of
        // the loop body. The check below therefore runs inside the still-open transaction, and the
        // next round checks what is left after the undo.
        if (round % 3 != 2)
            guard.commit();
        ASSERT_EQ(test::MonthTotalsMismatch(*db), QString()) << "round " << round;
    }
    // With three accounts and about two years of dates, more than 30 AccountMonths rows shows the
    // writes spread over many account-months rather than a few.
    EXPECT_GT(scalar(QStringLiteral("SELECT COUNT(*) FROM AccountMonths")), 30);
}

// A month total past what the currency holds fails the write that makes it; nothing of that
// write stays.
TEST_F(MonthTotalsTest, ATotalPastTheCurrencyRangeRefusesTheLine)
{
    auto db = RequireLedger();
    // 9e18 fits in an int64 on its own, but two of them exceed the int64 maximum of about 9.22e18.
    const std::int64_t huge = 9'000'000'000'000'000'000;
    line(*db, accounts[0], QStringLiteral("2026-05-03"), huge);
    // Same account and same month as the first line, so this insert would push May 2026's total
    // past int64; the write throws and the row count below stays at 1.
    EXPECT_THROW(line(*db, accounts[0], QStringLiteral("2026-05-20"), huge), DbError);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Transactions")), 1);
    EXPECT_EQ(test::MonthTotalsMismatch(*db), QString());
}

// A file that lacks the table or a trigger (made before they existed, or changed by another
// tool) gets them whole again at its next open, from the lines.
TEST_F(MonthTotalsTest, BuiltAgainAtOpenWhenAnyPartIsMissing)
{
    // Each entry damages the totals in a different way: all three triggers and the table gone;
    // only the insert trigger gone; or the update trigger gone and every stored total shifted by
    // 7.
    const char *const damage[] = {
        "DROP TRIGGER AccountMonths_Insert; DROP TRIGGER AccountMonths_Delete; DROP TRIGGER AccountMonths_Update; "
        "DROP TABLE AccountMonths",
        "DROP TRIGGER AccountMonths_Insert",
        "DROP TRIGGER AccountMonths_Update; UPDATE AccountMonths SET Amount = Amount + 7",
    };
    // Every pass writes its marker line in a month of its own: 2026-01, then 2026-02, then
    // 2026-03.
    int month = 1;
    for (const char *sql : damage) {
        {
            // The inner block ends this handle, so the RequireLedger after it opens the file anew
            // and runs whatever the open does to rebuild.
            auto db = RequireLedger();
            // Before any damage, monthTotals() reports them as present and on.
            ASSERT_EQ(db->monthTotals(), std::optional<bool>(true));
            line(*db, accounts[1], QStringLiteral("2026-%1-10").arg(month++, 2, 10, QLatin1Char('0')), 1200);
            db->exec(QString::fromLatin1(sql));
            // After the damage, a delete, an update of every line and an insert all run with parts
            // of the totals missing, so the check below must find a mismatch.
            db->execute(QStringLiteral("DELETE FROM Transactions WHERE Amount = 1200 AND ID = (SELECT MIN(ID) FROM "
                                       "Transactions)"));
            // Every line moves to 2026-09-09 in one statement, which touches every month that held
            // a line.
            db->execute(QStringLiteral("UPDATE Transactions SET Date = '2026-09-09'"));
            line(*db, accounts[2], QStringLiteral("2026-10-10"), -300);
            EXPECT_NE(test::MonthTotalsMismatch(*db), QString()) << sql;
        }
        auto db = RequireLedger();
        EXPECT_EQ(test::MonthTotalsMismatch(*db), QString()) << sql;
        // The rebuild at open is reported as a progress titled "Opening the ledger" with a single
        // step, "totals".
        ASSERT_FALSE(ui.progresses().empty());
        EXPECT_EQ(ui.progresses().back().title, "Opening the ledger");
        EXPECT_EQ(ui.progresses().back().steps, QStringList{"totals"});
        // A new insert after the rebuild must keep the totals right, which needs the triggers to
        // be back as well as the table.
        line(*db, accounts[0], QStringLiteral("2026-11-11"), 42);
        EXPECT_EQ(test::MonthTotalsMismatch(*db), QString()) << sql;
    }
}

// One bounds case: name labels the instance, and ur, first and last go unchanged to both
// SumAccountPeriod and SumAccount; None marks a bound that is not given.
struct SumCase {
    const char *name;
    QDate ur, first, last;
};

// The MonthTotalsTest fixture, run once for each SumCase.
class PeriodSums : public MonthTotalsTest, public ::testing::WithParamInterface<SumCase> {};

// Whole months from the totals and ragged ends from the lines give what the plain sum over
// the lines gives, for every way SumAccount bounds a period; lines at midnight and late on a
// month's first and last days, and on the extreme dates, sit on the edges.
TEST_P(PeriodSums, MatchTheSumOverTheLines)
{
    auto db = RequireLedger();
    {
        // All fixture lines go in under one committed transaction.
        TransactionGuard guard(*db);
        std::int64_t amount = 1;
        // Twenty-six months, from January 2025 through February 2026.
        for (int m = 0; m < 26; ++m) {
            const QDate start = QDate(2025, 1, 1).addMonths(m);
            // In each month the first day, the 15th, and the last day, which is found as the next
            // month's start minus one day.
            for (const QDate &d : {start, start.addDays(14), start.addMonths(1).addDays(-1)}) {
                // Each date appears bare, at one second past midnight, and at 23:59:59, so there
                // are 26 × 3 × 3 × 3 = 702 lines in all.
                for (const QString &time : {QString(), QStringLiteral(" 00:00:01"), QStringLiteral(" 23:59:59")}) {
                    for (int a : accounts) {
                        line(*db, a, d.toString(QStringLiteral("yyyy-MM-dd")) + time, amount);
                        // Amounts vary in size and sign. Starting from 1: 1 × 3 % 1000003 - 400000
                        // = -399997; then -399997 × 3 = -1199991, whose C++ remainder is -199988,
                        // minus 400000 gives -599988.
                        amount = amount * 3 % 1000003 - 400000;
                    }
                }
            }
        }
        // Lines on the earliest and latest dates the bounds cases reach, with and without a time,
        // plus the first day of the last month; all go to accounts[1].
        for (const char *date :
             {"1899-12-30", "1899-12-30 08:00:00", "9999-12-31", "9999-12-31 12:00:00", "9999-12-01"})
            line(*db, accounts[1], QString::fromLatin1(date), 1000);
        guard.commit();
    }
    const SumCase &c = GetParam();
    TransactionCore transactions(db);
    // The same PeriodSum is built twice, once with the month totals on and once off, and both must
    // equal SumAccount for every account.
    for (const bool withTotals : {true, false}) {
        db->setMonthTotals(withTotals);
        PeriodSum sum(*db, SumAccountPeriod(c.ur, c.first, c.last));
        for (int a : accounts)
            EXPECT_EQ(sum(a), transactions.SumAccount(a, c.ur, c.first, c.last))
                << "account " << a << (withTotals ? " with" : " without") << " the month totals";
    }
    // Neither way of summing may show a message.
    EXPECT_TRUE(ui.messages().empty());
}

// A default-constructed QDate is null; the cases use it for a bound left out.
const QDate None;

// The lambda names each instance by SumCase::name, giving test names such as
// Bounds/PeriodSums.MatchTheSumOverTheLines/AYear.
INSTANTIATE_TEST_SUITE_P(
    Bounds, PeriodSums,
    ::testing::Values(SumCase{"BeforeAMonthStart", None, QDate(2026, 3, 1), None},
                      SumCase{"BeforeMidMonth", None, QDate(2026, 3, 15), None},
                      SumCase{"BeforeTheLastDay", None, QDate(2026, 2, 28), None},
                      SumCase{"FromAMonthStartToOne", QDate(2025, 1, 1), QDate(2026, 3, 1), None},
                      SumCase{"FromMidMonthToMidMonth", QDate(2025, 1, 15), QDate(2026, 3, 15), None},
                      SumCase{"FromAMonthEndToTheNextStart", QDate(2025, 1, 31), QDate(2025, 2, 1), None},
                      SumCase{"WithinOneMonth", QDate(2025, 6, 2), QDate(2025, 6, 29), None},
                      SumCase{"AMonthWithItsLastDay", None, QDate(2026, 3, 1), QDate(2026, 3, 31)},
                      SumCase{"AYear", None, QDate(2025, 1, 1), QDate(2025, 12, 31)},
                      SumCase{"FromMidMonthToAMonthStart", None, QDate(2025, 1, 15), QDate(2026, 2, 1)},
                      SumCase{"ToTheLastDate", None, QDate(2026, 1, 1), QDate(9999, 12, 31)},
                      SumCase{"BeforeTheLastDate", None, QDate(9999, 12, 31), None},
                      SumCase{"FromMidMonthBeforeTheLastMonth", QDate(2025, 12, 31), QDate(9999, 12, 15), None},
                      SumCase{"Everything", None, None, None},
                      SumCase{"UpToALastDateOnly", None, None, QDate(2026, 6, 30)},
                      SumCase{"AStartOnly", QDate(2025, 6, 1), None, None},
                      SumCase{"ThePeriodTurnedAround", None, QDate(2026, 6, 1), QDate(2025, 6, 1)}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

// Many lines written at once with the triggers set aside: the months up to the day are
// counted again, later ones were never touched; a rollback takes everything back.
TEST_F(MonthTotalsTest, ABulkChangeCountsTheMonthsAgain)
{
    auto db = RequireLedger();
    // One line every 7 days over 400 days from 2025-01-01 gives 58 lines, rotating through the
    // three accounts, with amounts day × 10 - 1500 starting at -1500.
    for (int day = 0; day < 400; day += 7)
        line(*db, accounts[static_cast<std::size_t>(day % 3)], QDate(2025, 1, 1).addDays(day).toString(Qt::ISODate),
             day * 10 - 1500);
    // Counts every trigger in the schema, not only the totals triggers.
    const QString triggers = QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'");
    // The first pass is rolled back and the second committed, so both the undo of a bulk change
    // and its keeping are checked.
    for (const bool keep : {false, true}) {
        TransactionGuard guard(*db);
        MonthTotals::BulkChange bulk(*db);
        // While the BulkChange lives no trigger exists at all, so the writes below leave the
        // totals unchanged.
        EXPECT_EQ(db->queryValue(triggers).toInt64(), 0);
        // exec with no bindings deletes the bulk of the lines at once, and no trigger runs.
        db->exec(QStringLiteral("DELETE FROM Transactions WHERE Date < '2025-09-15'"));
        line(*db, accounts[0], QStringLiteral("2025-09-30 10:00:00"), 77);
        // A date before every other line makes a month that had no total row before.
        line(*db, accounts[1], QStringLiteral("2024-12-31"), -5);
        // finish with the latest changed day brings back all three triggers and leaves the totals
        // matching the lines.
        bulk.finish(QDate(2025, 9, 30));
        EXPECT_EQ(db->queryValue(triggers).toInt64(), 3);
        EXPECT_EQ(test::MonthTotalsMismatch(*db), QString());
        if (keep)
            guard.commit();
    }
    // Holds after both passes: the rolled-back one restored the old totals along with the old
    // lines.
    EXPECT_EQ(test::MonthTotalsMismatch(*db), QString());
    // An ordinary insert after the bulk change runs through the restored triggers.
    line(*db, accounts[2], QStringLiteral("2025-01-02"), 9);
    EXPECT_EQ(test::MonthTotalsMismatch(*db), QString());
    // A BulkChange needs an open transaction; made outside one it throws DbError.
    EXPECT_THROW(MonthTotals::BulkChange outside(*db), DbError);
}
