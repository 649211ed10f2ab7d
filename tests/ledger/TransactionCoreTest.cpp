// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/TransactionCore.h"

#include "ledger/DbError.h"
#include "ledger/IO.h"
#include "support/StoreFixture.h"

#include <QRegularExpression>

using namespace tarvo;
using test::Money;

namespace {

// Fixture over the shared store test base: post(account, date, amount, voucher, prior) writes one
// line, and each TransactionCore made in a test reads the lines posted before it; ui collects the
// messages the code shows.
class TransactionStore : public test::StoreTest {
protected:
    // Voucher 1 and 2 brought forward (Prior) from 2025, vouchers 3 to 5 in 2026.
    void postYear()
    {
        // Lines get IDs 1 to 12 in posting order. Account 7 takes the credit side of every
        // voucher, so its lines sum to -100 - 5 - 10 - 20 - 40.5 - 80 = -255.5, the Everything sum
        // below.
        post(7, QDate(2025, 6, 1), Money("-100"), 1, true);
        post(8, QDate(2025, 6, 1), Money("100"), 1, true);
        post(7, QDate(2025, 12, 31), Money("-5"), 2, true);
        post(8, QDate(2025, 12, 31), Money("5"), 2, true);
        post(7, QDate(2026, 2, 28), Money("-10"), 3);
        post(8, QDate(2026, 2, 28), Money("10"), 3);
        post(7, QDate(2026, 3, 1), Money("-20"), 4);
        // The only line of account 9 (ID 8), which the account-order walk later reaches right
        // after account 8's last line.
        post(9, QDate(2026, 3, 1), Money("20"), 4);
        post(7, QDate(2026, 3, 31), Money("-40.5"), 5);
        post(8, QDate(2026, 3, 31), Money("40.5"), 5);
        // Voucher 6 on 1 April gives the latest active date and the highest voucher checked below.
        post(7, QDate(2026, 4, 1), Money("-80"), 6);
        post(8, QDate(2026, 4, 1), Money("80"), 6);
    }

    // Lists the voucher of each selected line in step order; it moves the current line, which ends
    // on the last line because a failing MoveUp leaves it there.
    std::vector<int> walkVouchers(TransactionCore &t)
    {
        std::vector<int> out;
        for (bool ok = t.FirstRecord(); ok; ok = t.MoveUp())
            out.push_back(t.Voucher());
        return out;
    }
};

} // namespace

TEST_F(TransactionStore, EmptyLedgerGivesTheEmptyResultValues)
{
    // No postYear here, so the store has no transaction lines.
    TransactionCore t;
    EXPECT_EQ(t.Records(), 0);
    EXPECT_EQ(t.ID(), 0);
    // These are the fixed results for no lines at all, not values taken from any data.
    EXPECT_EQ(t.BottomCurrentVoucher(), 2958465);
    EXPECT_EQ(t.HighestVoucher(QDate()), 0);
    EXPECT_EQ(t.HighestVoucher(QDate(2026, 1, 1)), 0);
    EXPECT_EQ(t.LowestVoucher(QDate(2026, 1, 1)), 0);
    // With nothing posted the earliest-date query answers with the far end of the calendar and the
    // latest-date query with the near end.
    EXPECT_EQ(t.EarliestActiveDate(), QDate(9999, 12, 31));
    EXPECT_EQ(t.LatestActiveDate(), QDate(1899, 12, 30));
    EXPECT_EQ(t.CountVouchersBetween(QDate(2026, 1, 1), QDate(2026, 12, 31)), 0);
    // Null dates put no limit on the sums, which come back as a zero Currency.
    EXPECT_EQ(t.SumAccount(1, QDate(), QDate(), QDate()), Currency());
    EXPECT_EQ(t.SumClearedAccount(1, QDate()), Currency());
    // SelectVoucher returns the number of lines selected, here none.
    EXPECT_EQ(t.SelectVoucher(1), 0);
    EXPECT_TRUE(ui.messages().empty());

    EXPECT_FALSE(t.MoveUp()); // silently
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_FALSE(t.FirstRecord());
    EXPECT_FALSE(t.MoveDown());
    EXPECT_EQ(t.Voucher(), 0);
    // DeleteRecord fails here without a message of its own: the three texts checked below come
    // from FirstRecord, MoveDown and Voucher, as the later check after an empty selection shows
    // for Voucher.
    EXPECT_FALSE(t.DeleteRecord(true));
    ASSERT_EQ(ui.messages().size(), 3u);
    for (const auto &m : ui.messages()) {
        EXPECT_EQ(m.kind, "critical");
        EXPECT_EQ(m.caption, "Tarvo");
    }
    EXPECT_EQ(ui.texts(), (QStringList{"There are no transaction records.", "There are no transaction records.",
                                       "No current transaction record"}));
}

TEST_F(TransactionStore, VoucherAndDateBoundsSkipBroughtForwardLinesWhereTheyShould)
{
    postYear();
    TransactionCore t;
    // The lowest voucher that is not brought forward: vouchers 1 and 2 are Prior, so 3.
    EXPECT_EQ(t.BottomCurrentVoucher(), 3);
    EXPECT_EQ(t.HighestVoucher(QDate()), 6);
    // With a date, vouchers on later dates are left out: 5 and 6 come after 1 March, so 4.
    EXPECT_EQ(t.HighestVoucher(QDate(2026, 3, 1)), 4);
    EXPECT_EQ(t.LowestVoucher(QDate(2026, 3, 1)), 4);
    // The lowest voucher counts lines on or after the date, brought-forward ones included: from 1
    // January 2025 that is voucher 1.
    EXPECT_EQ(t.LowestVoucher(QDate(2025, 1, 1)), 1);
    // Both active dates skip Prior lines, so the 2025 lines play no part.
    EXPECT_EQ(t.EarliestActiveDate(), QDate(2026, 2, 28));
    EXPECT_EQ(t.LatestActiveDate(), QDate(2026, 4, 1));
    EXPECT_EQ(t.LatestActiveYear(), 2026);
    // Both ends count: vouchers 4 (1 March) and 5 (31 March).
    EXPECT_EQ(t.CountVouchersBetween(QDate(2026, 3, 1), QDate(2026, 3, 31)), 2);
    // Distinct accounts in those vouchers: 7 and 9 in voucher 4, 7 and 8 in voucher 5, so three.
    EXPECT_EQ(t.CountAccountsBetween(QDate(2026, 3, 1), QDate(2026, 3, 31)), 3);
    // Brought-forward vouchers cannot be selected.
    EXPECT_EQ(t.SelectVoucher(2), 0);
    // Returns the line count and makes the voucher's first line, ID 7 of account 7, current;
    // SelectTransactionsBetween below leaves the last line current instead.
    EXPECT_EQ(t.SelectVoucher(4), 2);
    EXPECT_EQ(t.Voucher(), 4);
    EXPECT_EQ(t.Account(), 7);
}

// One SumAccount case: the dates passed as its ur, first and last arguments, and the expected sum
// of account 7 as text for Money.
struct SumCase {
    const char *name;
    QDate ur, first, last;
    const char *expected;
};

// Parameterised form of the fixture, so each case can call postYear.
class SumAccountDates : public TransactionStore, public ::testing::WithParamInterface<SumCase> {};

TEST_P(SumAccountDates, SumsTheLinesOfTheGivenDates)
{
    postYear();
    TransactionCore t;
    const SumCase &c = GetParam();
    EXPECT_EQ(t.SumAccount(7, c.ur, c.first, c.last), Money(c.expected));
}

// Worked for account 7: before 1 March gives -100 - 5 - 10 = -115; with 1 January 2026 as ur only
// -10 remains; the March period is -20 - 40.5 = -60.5; last alone at 31 December 2025 gives -100 -
// 5 = -105. The final argument names each generated test after its case.
INSTANTIATE_TEST_SUITE_P(
    Combinations, SumAccountDates,
    ::testing::Values(SumCase{"Everything", QDate(), QDate(), QDate(), "-255.5"},
                      // Before the period: 28 February in, 1 March out.
                      SumCase{"BeforeFirst", QDate(), QDate(2026, 3, 1), QDate(), "-115"},
                      SumCase{"FromYearStartToBeforeFirst", QDate(2026, 1, 1), QDate(2026, 3, 1), QDate(), "-10"},
                      // The period includes both of its days; a start date plays no part then.
                      SumCase{"Period", QDate(), QDate(2026, 3, 1), QDate(2026, 3, 31), "-60.5"},
                      SumCase{"PeriodWithStart", QDate(2025, 1, 1), QDate(2026, 3, 1), QDate(2026, 3, 31), "-60.5"},
                      SumCase{"ZeroDatesAreNotGiven", QDate(1899, 12, 30), QDate(1899, 12, 30), QDate(1899, 12, 30),
                              "-255.5"},
                      SumCase{"OnlyLast", QDate(), QDate(), QDate(2025, 12, 31), "-105"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TransactionStore, ClearedAndSubAccountSums)
{
    postYear();
    {
        // Sets Cleared on account 7's lines up to 1 March: IDs 1, 3, 5 and 7, worth -100, -5, -10
        // and -20.
        TransactionCore t;
        for (bool ok = t.FirstRecord(); ok; ok = t.MoveUp()) {
            if (t.Account() == 7 && t.TransactionDate() <= QDate(2026, 3, 1))
                t.SetCleared(true);
        }
    }
    // A new object reads the sums, so the flags must have reached the store and not only the
    // object that set them.
    TransactionCore t;
    // All four cleared lines: -135.
    EXPECT_EQ(t.SumClearedAccount(7, QDate()), Money("-135"));
    // The 1 March line drops out at 28 February, giving -115, so the date is an inclusive upper
    // bound.
    EXPECT_EQ(t.SumClearedAccount(7, QDate(2026, 2, 28)), Money("-115"));
    // Account 8 has no cleared line, which gives a zero Currency.
    EXPECT_EQ(t.SumClearedAccount(8, QDate()), Currency());

    const int master = addAccount(1000, QStringLiteral("Bank"), test::Assets);
    addAccount(1000.1f, QStringLiteral("Current"), test::Assets);
    addAccount(1000.2f, QStringLiteral("Savings"), test::Assets);
    // Raw values: each YTDBalance becomes ID times 10000, each MonthBalance raw 1.
    RequireLedger()->execute(QStringLiteral("UPDATE Accounts SET YTDBalance = ID * 10000, MonthBalance = 1"));
    // Only the two sub accounts count, not the master: 1 + 1 = raw 2.
    EXPECT_EQ(t.SumSubAccounts(master, QStringLiteral("MonthBalance")), Currency::fromRaw(2));
    // The sub accounts have IDs 2 and 3: (2 + 3) × 10000 raw is 5 units, and with the master's ID
    // 1 it would be 6.
    EXPECT_EQ(t.SumSubAccounts(master, QStringLiteral("YTDBalance")), Money("5"));
    // An unknown master has no sub accounts and sums to zero.
    EXPECT_EQ(t.SumSubAccounts(999, QStringLiteral("YTDBalance")), Currency());
}

TEST_F(TransactionStore, SelectionsChooseTheirCurrentLineAndStepWithinTheSelection)
{
    postYear();
    TransactionCore t;
    // All twelve lines; the table starts with its first line current.
    EXPECT_EQ(t.Records(), 12);
    EXPECT_EQ(t.ID(), 1); // the first line at creation

    // Vouchers 3 to 5 have six lines between the two dates, both ends included.
    EXPECT_EQ(t.SelectTransactionsBetween(QDate(2026, 2, 28), QDate(2026, 3, 31)), 6);
    EXPECT_EQ(t.Voucher(), 5); // the last line is current
    EXPECT_EQ(t.Account(), 8);
    // Stepping starts at the first selected line, whichever line was current.
    EXPECT_EQ(walkVouchers(t), (std::vector<int>{3, 3, 4, 4, 5, 5}));
    EXPECT_FALSE(t.MoveUp()); // past the end: the last line stays current
    EXPECT_EQ(t.ID(), 10);

    // SetSQL returns the row count, here account 8's five lines, and makes the first row of the
    // query current, not the last.
    EXPECT_EQ(t.SetSQL(QStringLiteral("SELECT * FROM [Transactions] WHERE [Account] = 8 ORDER BY [Date] DESC;")), 5);
    EXPECT_EQ(t.TransactionDate(), QDate(2026, 4, 1)); // the first line is current
    EXPECT_EQ(t.Amount(), Money("80"));
    EXPECT_TRUE(t.MoveDown() == false); // before the beginning: the first line stays current
    EXPECT_EQ(t.TransactionDate(), QDate(2026, 4, 1));
    // Next in descending date order comes the 31 March line, posted with an empty folio and the
    // description Line.
    EXPECT_TRUE(t.MoveUp());
    EXPECT_EQ(t.Folio(), "");
    EXPECT_EQ(t.Description(), "Line");

    // An empty result leaves no current line, so ID reads 0.
    EXPECT_EQ(t.SetSQL(QStringLiteral("SELECT * FROM [Transactions] WHERE [Account] = 99;")), 0);
    EXPECT_EQ(t.ID(), 0);
    // Clears earlier messages so only the one from Voucher is checked.
    ui.clear();
    EXPECT_EQ(t.Voucher(), 0);
    EXPECT_EQ(ui.texts(), QStringList{"No current transaction record"});
}

TEST_F(TransactionStore, IndexAndIDWritesReturnToTableModeAndKeepTheCurrentLine)
{
    postYear();
    TransactionCore t;
    // A fresh object is in table mode with the ID index.
    EXPECT_EQ(t.Index(), "ID");
    // Selecting a voucher switches to query mode, where Index reads empty and shows the message
    // checked below.
    t.SelectVoucher(5);
    ui.clear();
    EXPECT_EQ(t.Index(), "");
    EXPECT_EQ(ui.texts(), QStringList{"SQL is set in TransactionCore"});

    t.SetIndex(QStringLiteral("Date")); // back to the table, its first line current
    EXPECT_EQ(t.Index(), "Date");
    // ID 1 shares its date, 1 June 2025, with ID 2 and comes first.
    EXPECT_EQ(t.ID(), 1);

    t.SetID(12); // the last line of account 8
    EXPECT_EQ(t.ID(), 12);
    // Moving by ID keeps the chosen index.
    EXPECT_EQ(t.Index(), "Date");
    t.SetIndex(QStringLiteral("Account"));
    // Changing index within table mode keeps the current line, unlike leaving query mode.
    EXPECT_EQ(t.ID(), 12);
    t.SetIndex(QStringLiteral("Nonsense")); // ignored
    EXPECT_EQ(t.Index(), "Account");
    ASSERT_TRUE(t.MoveUp()); // in account order the one line of account 9 follows
    // Account 8's lines run up to ID 12, and account 9's single line, ID 8, follows it.
    EXPECT_EQ(t.ID(), 8);
    EXPECT_EQ(t.Account(), 9);

    // From query mode, SetID with an ID that does not exist returns to the ID index with no
    // current line.
    t.SelectVoucher(3);
    t.SetID(9999);
    EXPECT_EQ(t.Index(), "ID");
    EXPECT_EQ(t.ID(), 0);
}

TEST_F(TransactionStore, FindVoucherPositionsOnTheVouchersFirstLine)
{
    postYear();
    post(9, QDate(2026, 3, 1), Money("0"), 4); // a third line of voucher 4, posted last
    TransactionCore t;
    t.SelectTransactionsBetween(QDate(2026, 1, 1), QDate(2026, 12, 31));
    // Works from the date selection too: it goes back to the table with the Voucher index and the
    // voucher's first line current.
    ASSERT_TRUE(t.FindVoucher(4));
    EXPECT_EQ(t.Index(), "Voucher");
    EXPECT_EQ(t.ID(), 7);
    // Within the voucher the lines follow one another by ID: 7, 8, then 13.
    EXPECT_TRUE(t.MoveUp());
    EXPECT_TRUE(t.MoveUp());
    EXPECT_EQ(t.ID(), 13);
    // A voucher that is not there returns false and leaves the current line as it was.
    EXPECT_FALSE(t.FindVoucher(42));
    EXPECT_EQ(t.ID(), 13);
}

TEST_F(TransactionStore, UpdateKeepsVoucherAndFlags)
{
    postYear();
    TransactionCore t;
    // ID 3 is the brought-forward line of voucher 2, account 7.
    t.SetID(3);
    t.SetCleared(true);
    EXPECT_TRUE(t.Prior());
    TransactionRecord r;
    // The voucher given here is not written; the line keeps voucher 2.
    r.Voucher = 77;
    r.Account = 12;
    r.Date = QDate(2026, 5, 5);
    r.Folio = QStringLiteral("CHK 1001");
    r.Description = QStringLiteral("Changed");
    r.Amount = Money("-1.2345");
    // Writes account, date, folio, description and amount; voucher, Cleared and Prior stay as they
    // were.
    ASSERT_TRUE(t.UpdateTransaction(r));

    // A second object at the same ID sees all of it, the amount's four decimal places included.
    TransactionCore other;
    other.SetID(3);
    EXPECT_EQ(other.Voucher(), 2);
    EXPECT_TRUE(other.Cleared());
    EXPECT_TRUE(other.Prior());
    EXPECT_EQ(other.Account(), 12);
    EXPECT_EQ(other.TransactionDate(), QDate(2026, 5, 5));
    EXPECT_EQ(other.Folio(), "CHK 1001");
    EXPECT_EQ(other.Description(), "Changed");
    EXPECT_EQ(other.Amount(), Money("-1.2345"));

    // Changing Prior through one object shows at once through the other, so the value is read from
    // the store each time.
    other.SetPrior(false);
    EXPECT_FALSE(t.Prior());
    // ID 0 leaves no current line: the failed update and SetCleared each show the same message.
    other.SetID(0);
    ui.clear();
    EXPECT_FALSE(other.UpdateTransaction(r));
    other.SetCleared(false);
    EXPECT_EQ(ui.texts(), (QStringList{"No current transaction record", "No current transaction record"}));
}

TEST_F(TransactionStore, EngineErrorsOfAWritePassToTheCallerAndWriteNothing)
{
    TransactionCore t;
    TransactionRecord r;
    r.Voucher = 1;
    r.Account = 1;
    r.Date = QDate(2026, 1, 2);
    // One character more than the Description column takes; the engine rejects it, while 40 below
    // is accepted.
    r.Description = QString(41, QLatin1Char('x'));
    // The error is thrown to the caller and no line is added.
    EXPECT_THROW(t.AddTransaction(r), DbError);
    EXPECT_EQ(t.Records(), 0);

    r.Description = QString(40, QLatin1Char('x'));
    ASSERT_TRUE(t.AddTransaction(r));
    EXPECT_EQ(t.Description(), r.Description);
    // Folio takes at most 15 characters; 16 breaks a constraint.
    r.Folio = QString(16, QLatin1Char('f'));
    // try and catch instead of EXPECT_THROW, so the error's kind can be checked.
    try {
        t.UpdateTransaction(r);
        ADD_FAILURE() << "a folio of 16 characters was written";
    } catch (const DbError &error) {
        EXPECT_EQ(error.kind(), ErrorKind::Constraint);
    }
    // The failed update left the stored folio empty.
    EXPECT_EQ(t.Folio(), "");
    // The store shows nothing itself: the command decides what the user sees.
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(TransactionStore, AddedLinesBecomeCurrentInTableAndQueryMode)
{
    postYear();
    TransactionCore t;
    TransactionRecord r;
    r.Voucher = 9;
    r.Account = 7;
    r.Date = QDate(2026, 6, 1);
    r.Amount = Money("3");
    // Added in table mode, the new line gets ID 13 and becomes current.
    ASSERT_TRUE(t.AddTransaction(r));
    EXPECT_EQ(t.ID(), 13);
    // Query mode holding only voucher 9's line.
    EXPECT_EQ(t.SelectVoucher(9), 1);
    r.Amount = Money("-3");
    // Added in query mode, the line joins the selection and becomes current.
    ASSERT_TRUE(t.AddTransaction(r));
    EXPECT_EQ(t.ID(), 14);
    EXPECT_EQ(t.Records(), 2);
    EXPECT_TRUE(t.MoveDown());
    EXPECT_EQ(t.ID(), 13);
}

TEST_F(TransactionStore, DeletingMovesOnToTheNextLine)
{
    postYear();
    TransactionCore t;
    // Voucher 5's lines are IDs 9 and 10, and ID 9 is current.
    EXPECT_EQ(t.SelectVoucher(5), 2);
    // With true the next line, ID 10, becomes current.
    ASSERT_TRUE(t.DeleteRecord(true));
    EXPECT_EQ(t.ID(), 10);
    ASSERT_TRUE(t.DeleteRecord(true)); // the last one: nothing remains
    EXPECT_EQ(t.ID(), 0);
    // No current line, so nothing is deleted.
    EXPECT_FALSE(t.DeleteRecord(true));

    t.SetIndex(QStringLiteral("ID"));
    t.SetID(12); // the last line of the table
    ASSERT_TRUE(t.DeleteRecord(true));
    EXPECT_EQ(t.ID(), 11); // past the end: the last line
    // With false, ID 11 is deleted and no line becomes current, though lines remain.
    ASSERT_TRUE(t.DeleteRecord(false));
    EXPECT_EQ(t.ID(), 0);
    // Twelve lines less IDs 9, 10, 11 and 12.
    EXPECT_EQ(t.Records(), 8);
}
