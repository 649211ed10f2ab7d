// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/EntrySession.h"

#include "ledger/AccountCore.h"
#include "ledger/ControlCore.h"
#include "ledger/TransactionCore.h"
#include "shell/Clock.h"
#include "support/JournalFixture.h"

using namespace tarvo;
using namespace tarvo::test;

namespace {

// The session on the fixture's ledger, with a master account (1100 Deposits over 1100.1
// Term deposit) and the profit and loss account (3900) added to its chart.
class EntrySessionTest : public JournalFixture {
protected:
    void SetUp() override
    {
        JournalFixture::SetUp();
        deposits = addAccount(1100, QStringLiteral("Deposits"), Assets);
        term = addAccount(1100.1f, QStringLiteral("Term deposit"), Assets);
        profitAndLoss = addAccount(3900, QStringLiteral("Profit and Loss"), Equity);
        journal->Control().SetPLAccount(profitAndLoss);
        session.Attach(db);
    }
    // A row written as it stands, so the fiscal year end is left where the test put it.
    void line(const QDate &date)
    {
        TransactionRecord r{1, cash, date, QStringLiteral("F"), QStringLiteral("Line"), Money(1), false, false};
        ASSERT_TRUE(journal->Transactions().AddTransaction(r));
    }
    EntryLine entry(int account, const QString &debit, const QString &credit = QString())
    {
        EntryLine e;
        e.Account = account;
        e.AccountText = *session.AccountText(account);
        e.Debit = debit;
        e.Credit = credit;
        return e;
    }
    const VoucherHeader header{QDate(2026, 3, 5), QStringLiteral("GJ-1"), QStringLiteral("Voucher")};

    EntrySession session;
    int deposits = 0, term = 0, profitAndLoss = 0;
};

} // namespace

// ---- the default date and the fiscal-year roll ---------------------------------------------

struct DateCase {
    const char *name;
    QDate latestLine; // null: no lines
    QDate yearEnd;
    bool useToday;
    QDate today;
    QDate date;        // what the date box starts with
    QDate yearEndThen; // what Control holds afterwards
};

class DefaultDateTest : public EntrySessionTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(DefaultDateTest, FollowsTheLinesAndRollsTheYearEnd)
{
    const DateCase &c = GetParam();
    Clock::Set(QDateTime(c.today, QTime(9, 0)));
    journal->Control().SetFiscalYearEnds(c.yearEnd);
    journal->Control().SetUseTodaysDate(c.useToday);
    if (c.latestLine.isValid())
        line(c.latestLine);
    EXPECT_EQ(session.DefaultDate(), c.date);
    EXPECT_EQ(journal->Control().FiscalYearEnds(), c.yearEndThen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultDateTest,
    ::testing::Values(
        DateCase{"NoLinesIsToday", {}, {2026, 12, 31}, false, {2026, 6, 15}, {2026, 6, 15}, {2026, 12, 31}},
        DateCase{"TheLatestLine", {2026, 4, 2}, {2026, 12, 31}, false, {2026, 6, 15}, {2026, 4, 2}, {2026, 12, 31}},
        // A year end more than a year ahead of the lines comes back into their year.
        DateCase{
            "YearEndBackToTheLines", {2024, 3, 1}, {2026, 12, 31}, false, {2026, 6, 15}, {2024, 3, 1}, {2024, 12, 31}},
        // A line beyond the year end moves it on by a year.
        DateCase{
            "YearEndOnPastALine", {2027, 2, 1}, {2026, 12, 31}, false, {2026, 6, 15}, {2027, 2, 1}, {2027, 12, 31}},
        DateCase{"TodayWhenAsked", {2026, 4, 2}, {2026, 12, 31}, true, {2026, 6, 15}, {2026, 6, 15}, {2026, 12, 31}},
        DateCase{"TodayPastTheYearEndIsTheYearEnd",
                 {2026, 11, 30},
                 {2026, 12, 31},
                 true,
                 {2027, 3, 1},
                 {2026, 12, 31},
                 {2026, 12, 31}},
        // A year ending on 29 February rolls into the next month in a common year.
        DateCase{"LeapDayRolls", {2025, 1, 10}, {2028, 2, 29}, false, {2026, 6, 15}, {2025, 1, 10}, {2025, 3, 1}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(EntrySessionWithoutLedger, StartsOnToday)
{
    TestEnvironment env;
    Clock::Set(QDateTime(QDate(2026, 8, 9), QTime(10, 0)));
    EntrySession session;
    EXPECT_EQ(session.DefaultDate(), QDate(2026, 8, 9));
    EXPECT_FALSE(session.EnterJournal(JournalMode::General));
}

// ---- the one account rule in lookup and paging -------------------------------------------

struct LookupCase {
    const char *typed;
    const char *shown; // nullptr: no account
};

class AccountLookupTest : public EntrySessionTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(AccountLookupTest, NeverLandsOnAnAccountALineMayNotTake)
{
    const std::optional<ShownAccount> shown = session.LookUpAccount(QString::fromUtf8(GetParam().typed));
    if (!GetParam().shown) {
        EXPECT_FALSE(shown);
        EXPECT_EQ(session.EntryAccount(), 0);
        return;
    }
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Text, GetParam().shown);
    EXPECT_EQ(session.EntryAccount(), shown->Account);
}

INSTANTIATE_TEST_SUITE_P(Texts, AccountLookupTest,
                         ::testing::Values(LookupCase{"1010", "1010 : Cash"}, LookupCase{"1015", "1020 : Bank"},
                                           LookupCase{"1100", "1100.1 : Term deposit"},
                                           LookupCase{"3900", "4000 : Sales"}, LookupCase{"Ren", "6000 : Rent"},
                                           LookupCase{"9000", "6999 : Voucher difference"}, LookupCase{"  ", nullptr}));

TEST_F(EntrySessionTest, PagingPassesOverMastersAndTheProfitAndLossAccount)
{
    ASSERT_TRUE(session.TakeAccount(bank));
    QStringList up;
    while (const std::optional<ShownAccount> next = session.PageAccount(true))
        up << next->Text;
    EXPECT_EQ(up, (QStringList{"1100.1 : Term deposit", "4000 : Sales", "6000 : Rent", "6999 : Voucher difference"}));
    ASSERT_TRUE(session.TakeAccount(sales));
    ASSERT_EQ(session.PageAccount(false).value_or(ShownAccount{}).Account, term);
    EXPECT_EQ(session.EntryAccount(), term);
}

// ---- Finish -------------------------------------------------------------------------------

TEST_F(EntrySessionTest, FinishSaysWhetherTheEntryLineWasTaken)
{
    journal->Control().SetVoucherDifferenceAccount(0);
    // A complete entry line is entered, though the voucher is then refused for its difference.
    FinishResult result = session.Finish(header, entry(cash, QStringLiteral("10")));
    EXPECT_EQ(result.Post.Outcome, PostOutcome::Refused);
    EXPECT_TRUE(result.EntryTaken);
    EXPECT_EQ(session.Lines().LineCount(), 1);
    // An entry line with an account but no amount is left in the boxes.
    result = session.Finish(header, entry(sales, QString()));
    EXPECT_EQ(result.Post.Outcome, PostOutcome::Refused);
    EXPECT_FALSE(result.EntryTaken);
    EXPECT_EQ(ui.texts(), QStringList(2, NoDifferenceAccountText));

    // A line picked for changing is replaced in every case.
    ASSERT_TRUE(session.PickRow(0));
    result = session.Finish(header, entry(cash, QStringLiteral("7")));
    EXPECT_TRUE(result.EntryTaken);
    EXPECT_EQ(session.Lines().Line(0).Amount, Money(-7));

    // Balanced by the entry line: written, the voucher cleared.
    result = session.Finish(header, entry(sales, QString(), QStringLiteral("7")));
    EXPECT_EQ(result.Post.Outcome, PostOutcome::Written);
    EXPECT_EQ(session.Lines().LineCount(), 0);
    EXPECT_EQ(rows().size(), 2u);
}

TEST_F(EntrySessionTest, ALineOnAnAccountThatBecameAMasterIsNotWritten)
{
    ASSERT_EQ(session.Enter(entry(rent, QStringLiteral("20"))).Result, EnterResult::Entered);
    // Meanwhile the Accounts window gives rent a sub account.
    addAccount(6000.1f, QStringLiteral("Shop rent"), Expenses);
    const FinishResult result = session.Finish(header, entry(cash, QString(), QStringLiteral("20")));
    EXPECT_EQ(result.Post.Outcome, PostOutcome::Failed);
    EXPECT_EQ(result.Failure, "Account 6000 is a master account; post to its sub accounts");
    EXPECT_TRUE(result.EntryTaken);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(journal->Control().NextVoucher(false), 1);
    EXPECT_EQ(session.Lines().LineCount(), 2) << "the voucher stays to be put right";
}

TEST_F(EntrySessionTest, ACheckRegisterDepositCountsOnItsAccountAndEndsWithThePosting)
{
    journal->Control().SetCheckRegisterAccount(bank);
    const int checkNumber = journal->Control().LastCheckNumber();
    const std::optional<JournalPreset> preset = session.EnterJournal(JournalMode::CheckRegister);
    ASSERT_TRUE(preset);
    EXPECT_EQ(preset->Balance, Currency());
    EXPECT_EQ(session.MakeDeposit(), QStringLiteral("DEPOSIT"));
    EXPECT_FALSE(session.MakeDeposit()) << "a deposit already";
    ASSERT_EQ(session.Enter(entry(bank, QStringLiteral("50"))).Result, EnterResult::Entered);
    EXPECT_EQ(session.JournalBalance(), Money(-50));
    const VoucherHeader deposit{QDate(2026, 3, 5), QStringLiteral("DEPOSIT"), QStringLiteral("Takings")};
    EXPECT_EQ(session.Finish(deposit, entry(sales, QString(), QStringLiteral("50"))).Post.Outcome,
              PostOutcome::Written);
    EXPECT_FALSE(session.Deposit());
    EXPECT_EQ(journal->Control().LastDepositFolio(), QStringLiteral("DEPOSIT"));
    EXPECT_EQ(journal->Control().LastCheckNumber(), checkNumber);
}
