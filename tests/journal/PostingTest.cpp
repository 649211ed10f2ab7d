// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/ControlCore.h"
#include "ledger/DbError.h"
#include "ledger/LookupCore.h"
#include "ledger/Refusal.h"
#include "ledger/TransactionCore.h"
#include "shell/TextUtil.h"
#include "support/JournalFixture.h"

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Adds nothing to JournalFixture; the parameterized suites below derive from it.
class PostingTest : public JournalFixture {};

// Adds up the amounts of the stored rows, starting from a default Currency; the tests check that a
// balanced voucher sums to zero.
Currency sum(const std::vector<StoredRow> &rows)
{
    Currency total;
    for (const StoredRow &r : rows)
        total += r.Amount;
    return total;
}

} // namespace

// Cash -100 and sales 60 sum to -40, so a line of +40, shown on the credit side, on the difference
// account closes the voucher.
TEST_F(PostingTest, ADifferenceGoesToTheDifferenceAccountWhenTheUserAgrees)
{
    enter(cash, -100, QStringLiteral("till"));
    enter(sales, 60, QStringLiteral("counter sales"));
    PostRequest r = request();
    std::optional<BalancingProposal> shown;
    // Wrapping AskBalancing keeps the proposal for the checks and still puts the question to the
    // scripted ui, which answers Yes.
    r.ApproveBalancing = [&](const BalancingProposal &p) {
        shown = p;
        return AskBalancing();
    };
    ui.answer(Answer::Yes);
    const PostResult result = journal->Finish(v, r);

    ASSERT_EQ(result.Outcome, PostOutcome::Written);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Line.AccountText, QStringLiteral("6999 : Voucher difference"));
    EXPECT_EQ(shown->Line.Credit, QStringLiteral("40.00"));
    EXPECT_EQ(shown->Line.Debit, QString());
    EXPECT_EQ(shown->Line.Description, QStringLiteral("Voucher"));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].kind, QStringLiteral("plain"));
    EXPECT_EQ(ui.messages()[0].caption, QStringLiteral("Balancing"));
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("OK?"));
    // The question comes with one ding.
    EXPECT_EQ(ui.dings(), 1);

    EXPECT_EQ(result.Voucher, 1);
    const std::vector<StoredRow> stored = rows();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_TRUE(sum(stored).isZero());
    // The difference line is added after the entered lines and takes "Voucher" as its description.
    EXPECT_EQ(stored[2].Account, difference);
    EXPECT_EQ(stored[2].Amount, Money(40));
    EXPECT_EQ(stored[2].Description, QStringLiteral("Voucher"));
    for (const StoredRow &row : stored) {
        EXPECT_EQ(row.Voucher, 1);
        EXPECT_EQ(row.Date, QDate(2026, 3, 5));
        EXPECT_EQ(row.Folio, QStringLiteral("GJ-1"));
    }
    // Voucher 1 was taken, so the next number is 2.
    EXPECT_EQ(journal->Control().NextVoucher(false), 2);
    EXPECT_EQ(v.LineCount(), 0) << "a posted voucher is cleared";
}

// Answering No writes nothing and returns the 40 credit as a suggestion; both lines stay, with no
// line current, and the counter stays at 1.
TEST_F(PostingTest, DecliningTheDifferenceWritesNothingAndKeepsTheSuggestion)
{
    enter(cash, -100);
    enter(sales, 60);
    ui.answer(Answer::No);
    const PostResult result = journal->Finish(v, request());

    EXPECT_EQ(result.Outcome, PostOutcome::Returned);
    EXPECT_EQ(result.Suggestion.Side, AmountSide::Credit);
    EXPECT_EQ(result.Suggestion.Text, QStringLiteral("40.00"));
    EXPECT_EQ(v.LineCount(), 2);
    EXPECT_EQ(v.CurrentLine(), -1);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(journal->Control().NextVoucher(false), 1);

    // Finishing again after balancing by hand posts the same voucher.
    enter(rent, 40);
    // With rent 40 added the lines sum to zero, so no question is asked and all three rows are
    // written.
    EXPECT_EQ(journal->Finish(v, request()).Outcome, PostOutcome::Written);
    EXPECT_EQ(rows().size(), 3u);
}

// A zero-amount line is the balancing entry: -100 + 0 + 60 leaves 40 on the rent line, which keeps
// its place (row 1) and its description, and no line is added.
TEST_F(PostingTest, TheBalancingEntryTakesTheDifferenceInPlace)
{
    enter(cash, -100);
    enter(rent, 0, QStringLiteral("the rest"));
    enter(sales, 60);
    ui.answer(Answer::Yes);
    ASSERT_EQ(journal->Finish(v, request()).Outcome, PostOutcome::Written);
    const std::vector<StoredRow> stored = rows();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[1].Account, rent);
    EXPECT_EQ(stored[1].Amount, Money(40));
    EXPECT_EQ(stored[1].Description, QStringLiteral("the rest"));
    EXPECT_TRUE(sum(stored).isZero());
}

TEST_F(PostingTest, WithoutADifferenceAccountAnUnbalancedVoucherIsRefused)
{
    // Both values are treated as having no difference account; the voucher and the ui are cleared
    // on each pass, so each pass's checks count only that pass.
    for (const int account : {0, 999}) {
        journal->Control().SetVoucherDifferenceAccount(account);
        v.Clear();
        enter(cash, -100);
        enter(sales, 60);
        ui.clear();
        EXPECT_EQ(journal->Finish(v, request()).Outcome, PostOutcome::Refused);
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].kind, QStringLiteral("critical"));
        EXPECT_EQ(ui.messages()[0].text, NoDifferenceAccountText);
        EXPECT_EQ(v.LineCount(), 2);
        EXPECT_TRUE(rows().empty());
    }
}

TEST_F(PostingTest, ABalancingEntryWhoseAccountIsGoneEndsTheProgram)
{
    enter(cash, -100);
    enter(rent, 0);
    // The row for the rent account entered as the balancing entry is removed behind the journal's
    // back.
    db->execute(QStringLiteral("DELETE FROM [Accounts] WHERE [ID] = ?"), {rent});
    try {
        // Finish throws FatalExit instead of returning a result, and the test expects code 17;
        // nothing is written.
        journal->Finish(v, request());
        FAIL() << "no fatal exit";
    } catch (const FatalExit &e) {
        EXPECT_EQ(e.code, 17);
    }
    EXPECT_TRUE(rows().empty());
}

TEST_F(PostingTest, AVoucherWithoutAnAmountIsDiscarded)
{
    // Only a balancing entry; then a line entered and deleted.
    enter(cash, 0);
    EXPECT_EQ(journal->Finish(v, request()).Outcome, PostOutcome::Discarded);
    EXPECT_EQ(ui.dings(), 1);
    EXPECT_TRUE(ui.messages().empty()) << "no question";
    EXPECT_EQ(v.LineCount(), 0);

    enter(cash, -5);
    // PickRow makes row 0 current so DeleteCurrentLine removes it, after the Yes answer to its
    // confirmation.
    ASSERT_TRUE(v.PickRow(0, journal->Resolver()));
    ui.answer(Answer::Yes);
    ASSERT_TRUE(v.DeleteCurrentLine());
    EXPECT_EQ(journal->Finish(v, request()).Outcome, PostOutcome::Discarded);
    EXPECT_TRUE(rows().empty());
    // Neither discard takes a voucher number, so the counter is still at 1.
    EXPECT_EQ(journal->Control().NextVoucher(false), 1);
}

TEST_F(PostingTest, TheEntryLineIsTakenInFirst)
{
    enter(cash, -25);
    PostRequest r = request();
    // Without an account text the entry line is only a suggestion and stays out.
    r.Entry = EntryLine{sales, QStringLiteral(" "), QString(), QString(), QStringLiteral("25.00")};
    ui.answer(Answer::No);
    EXPECT_EQ(journal->Finish(v, r).Outcome, PostOutcome::Returned);
    EXPECT_EQ(v.LineCount(), 1);

    // With an account text the entry line is taken in, balances the voucher, and is written as the
    // second row with its own description.
    r.Entry =
        EntryLine{sales, QStringLiteral("4000 : Sales"), QStringLiteral("sold"), QString(), QStringLiteral("25.00")};
    ASSERT_EQ(journal->Finish(v, r).Outcome, PostOutcome::Written);
    ASSERT_EQ(rows().size(), 2u);
    EXPECT_EQ(rows()[1].Description, QStringLiteral("sold"));
}

struct CounterCase {
    const char *name;
    JournalMode mode;
    bool deposit;
    const char *folio;
    int lastCheck;
    // Getter of the folio column that should hold the folio afterwards; nullptr for a check, where
    // no folio column changes.
    QString (ControlCore::*folioColumn)() const;
};

class PostingCounterTest : public PostingTest, public ::testing::WithParamInterface<CounterCase> {};

// Only the numeric folio "1005" advances the check counter; the other cases expect it to stay at
// 1000.
TEST_P(PostingCounterTest, TheJournalsCountersAdvance)
{
    const CounterCase &c = GetParam();
    enter(bank, -10);
    enter(sales, 10);
    PostRequest r = request(c.mode, QString::fromUtf8(c.folio));
    r.Deposit = c.deposit;
    ASSERT_EQ(journal->Finish(v, r).Outcome, PostOutcome::Written);

    ControlCore &control = journal->Control();
    EXPECT_EQ(control.NextVoucher(false), 2);
    EXPECT_EQ(control.LastCheckNumber(), c.lastCheck);
    // Every getter except c.folioColumn must still return an empty text, so a post touches only
    // its own journal's column.
    const std::vector<QString (ControlCore::*)() const> folios = {
        &ControlCore::LastGeneralFolio, &ControlCore::LastCashFolio, &ControlCore::LastCreditCardFolio,
        &ControlCore::LastSalesFolio, &ControlCore::LastDepositFolio};
    for (const auto folio : folios)
        EXPECT_EQ((control.*folio)(), folio == c.folioColumn ? QString::fromUtf8(c.folio) : QString());
    for (const StoredRow &row : rows())
        EXPECT_EQ(row.Folio, QString::fromUtf8(c.folio));
}

INSTANTIATE_TEST_SUITE_P(
    Journals, PostingCounterTest,
    ::testing::Values(
        CounterCase{"General", JournalMode::General, false, "GJ-009", 1000, &ControlCore::LastGeneralFolio},
        CounterCase{"Check", JournalMode::CheckRegister, false, "1005", 1005, nullptr},
        CounterCase{"CheckNotANumber", JournalMode::CheckRegister, false, "A-7", 1000, nullptr},
        CounterCase{"Deposit", JournalMode::CheckRegister, true, "DEPOSIT", 1000, &ControlCore::LastDepositFolio},
        CounterCase{"Cash", JournalMode::Cash, false, "CJ-3", 1000, &ControlCore::LastCashFolio},
        CounterCase{"CreditCard", JournalMode::CreditCard, false, "CC-4", 1000, &ControlCore::LastCreditCardFolio},
        CounterCase{"Sales", JournalMode::Sales, false, "SJ-5", 1000, &ControlCore::LastSalesFolio}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CheckNumberTest, OnlyANonZeroNumberIsACheckNumber)
{
    // Spaces are trimmed and a negative number is accepted; empty, zero, text, partly numeric,
    // out-of-int-range and "nan" folios all give nullopt.
    EXPECT_EQ(CheckNumberOf(QStringLiteral(" 1006 ")), 1006);
    EXPECT_EQ(CheckNumberOf(QStringLiteral("-3")), -3);
    for (const char *folio : {"", "0", "DEPOSIT", "12abc", "99999999999", "nan"})
        EXPECT_EQ(CheckNumberOf(QString::fromUtf8(folio)), std::nullopt) << folio;
}

// "Office rent" is remembered before the loop. With auto complete off, nothing is added; with it
// on, "Stationery" is added once, although two lines carry it.
TEST_F(PostingTest, AutoCompleteRemembersEachNewDescriptionOnce)
{
    journal->Lookup().Add(QStringLiteral("Office rent"));
    for (const bool on : {false, true}) {
        journal->Control().SetAutoComplete(on);
        enter(rent, -10, QStringLiteral("Stationery"));
        enter(rent, -20, QStringLiteral("Stationery"));
        enter(rent, -30, QStringLiteral("Office rent"));
        enter(cash, 60, QStringLiteral("Office"));
        ASSERT_EQ(journal->Finish(v, request()).Outcome, PostOutcome::Written);
        // "Office" begins a remembered description, so it counts as known.
        EXPECT_EQ(remembered(), on ? (QStringList{QStringLiteral("Office rent"), QStringLiteral("Stationery")})
                                   : QStringList{QStringLiteral("Office rent")});
    }
}

struct YearEndCase {
    QDate date;
    QDate yearEnd;
};

class PostingYearEndTest : public PostingTest, public ::testing::WithParamInterface<YearEndCase> {};

// A date on the year end leaves it; one day later moves it one year; a date at the end of the
// following year also moves it only once.
TEST_P(PostingYearEndTest, ALineAfterTheYearEndMovesItOnOnce)
{
    postVoucher({{cash, -1}, {sales, 1}}, GetParam().date);
    EXPECT_EQ(journal->Control().FiscalYearEnds(), GetParam().yearEnd);
}

INSTANTIATE_TEST_SUITE_P(Dates, PostingYearEndTest,
                         ::testing::Values(YearEndCase{QDate(2026, 12, 31), QDate(2026, 12, 31)},
                                           YearEndCase{QDate(2027, 1, 1), QDate(2027, 12, 31)},
                                           YearEndCase{QDate(2027, 12, 31), QDate(2027, 12, 31)}));

// ---------------------------------------------------------------- the posting rules

namespace {

// One voucher run through both Finish and Write, with the refusal text expected from each.
struct RuleCase {
    const char *name;
    QDate date;
    QString folio;
    QString description;           // every line's and the voucher's
    std::vector<Currency> amounts; // new lines on cash, the last on sales
    QString refusal;               // empty: written
};

class PostingRuleTest : public PostingTest, public ::testing::WithParamInterface<RuleCase> {};

// Expected refusal texts, compared word for word with what the ui shows and what Refusal carries.
const QString TooLate =
    QStringLiteral("A voucher can't be dated after 12/31/2027, one year after the fiscal year end (12/31/2026).");
const QString TooEarly = QStringLiteral("A voucher can't be dated before 1/1/1900.");

// Balanced -5 and 5 lines with the standard folio and description, so only the date decides the
// outcome.
RuleCase ruleCase(const char *name, QDate date, QString refusal)
{
    return {name, date, QStringLiteral("GJ-1"), QStringLiteral("Rent"), {Money(-5), Money(5)}, std::move(refusal)};
}

} // namespace

// The same answer whoever posts: Finish (the window, tarvo-cli) tells the user and writes
// nothing; Write (the sample ledgers, imports) throws the same text. The fiscal year end
// moves by one year at most.
TEST_P(PostingRuleTest, HoldsEveryWayIn)
{
    const RuleCase &c = GetParam();
    // A fresh voucher is built for each call, so Finish and Write see the same input; every line
    // but the last is on cash, the last is on sales, and id 0 marks a new line.
    const auto build = [&] {
        std::vector<VoucherLine> lines;
        for (std::size_t i = 0; i < c.amounts.size(); ++i)
            lines.push_back({0, i + 1 < c.amounts.size() ? cash : sales, c.description, c.amounts[i]});
        Voucher voucher;
        voucher.Load(lines); // as an import would build it: new lines, amounts as given
        return voucher;
    };
    PostRequest r = request(JournalMode::General, c.folio, c.date);
    r.Header.Description = c.description;

    // When accepted, Finish writes one voucher and Write a second, so the rows number 2 *
    // amounts.size(), which is 4 for a pair.
    Voucher finished = build();
    const PostResult result = journal->Finish(finished, r);
    Voucher written = build();
    if (c.refusal.isEmpty()) {
        EXPECT_EQ(result.Outcome, PostOutcome::Written);
        EXPECT_TRUE(ui.messages().empty()) << ui.texts().join(" | ").toStdString();
        EXPECT_NO_THROW(journal->Write(written, r));
        EXPECT_EQ(rows().size(), 2 * c.amounts.size());
        return;
    }
    // On a refusal Finish shows the text once and keeps the voucher; Write throws Refusal with the
    // same text, and neither writes, takes a number or moves the year end.
    EXPECT_EQ(result.Outcome, PostOutcome::Refused);
    EXPECT_EQ(ui.texts(), QStringList{c.refusal});
    EXPECT_EQ(finished.LineCount(), static_cast<int>(c.amounts.size())) << "the voucher stays for correcting";
    try {
        journal->Write(written, r);
        ADD_FAILURE() << "written";
    } catch (const Refusal &refusal) {
        EXPECT_EQ(refusal.text(), c.refusal);
    }
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(journal->Control().NextVoucher(false), 1);
    EXPECT_EQ(journal->Control().FiscalYearEnds(), QDate(2026, 12, 31));
}

INSTANTIATE_TEST_SUITE_P(
    Rules, PostingRuleTest,
    ::testing::Values(
        ruleCase("FirstDay", QDate(1900, 1, 1), QString()),
        ruleCase("BeforeNineteenHundred", QDate(1899, 12, 31), TooEarly),
        ruleCase("AYearAfterTheYearEnd", QDate(2027, 12, 31), QString()),
        ruleCase("MoreThanAYearAfter", QDate(2028, 1, 1), TooLate),
        ruleCase("AThousandYearsOn", QDate(3020, 2, 3), TooLate),
        RuleCase{"WholeCents", QDate(2026, 3, 5), "GJ-1", "Rent", {Money(-12.34), Money(12.34)}, {}},
        RuleCase{
            "FinerThanACent", QDate(2026, 3, 5), "GJ-1", "Rent", {Money(-12.3456), Money(12.3456)}, WholeCentsText},
        RuleCase{"BelowACent", QDate(2026, 3, 5), "GJ-1", "Rent", {Money(-0.004), Money(0.004)}, WholeCentsText},
        RuleCase{"TabInTheFolio", QDate(2026, 3, 5), "GJ\t1", "Rent", {Money(-1), Money(1)}, ControlCharacterText},
        RuleCase{"NewlineInTheDescription",
                 QDate(2026, 3, 5),
                 "GJ-1",
                 "Rent\nMarch",
                 {Money(-1), Money(1)},
                 ControlCharacterText},
        RuleCase{"EscapeInTheDescription",
                 QDate(2026, 3, 5),
                 "GJ-1",
                 "Rent\x1b[2J",
                 {Money(-1), Money(1)},
                 ControlCharacterText}),
    [](const auto &info) { return std::string(info.param.name); });

// Older ledgers may hold amounts finer than a cent: they are shown and kept as they are,
// and their voucher can still be corrected and reversed.
TEST_F(PostingTest, AnOlderLedgersFinerAmountsStayAsTheyAre)
{
    // The stored -123456 loads as -12.3456, so the ledger's amounts carry four decimal places.
    db->execute(QStringLiteral("INSERT INTO Transactions (Voucher, Account, Date, Folio, Description, Amount) VALUES "
                               "(1, ?1, '2026-03-01', 'OLD', 'Till', -123456), (1, ?2, '2026-03-01', 'OLD', 'Till', "
                               "123456)"),
                {cash, sales});
    ASSERT_TRUE(journal->LoadVoucher(v, 1));
    EXPECT_EQ(v.Line(0).Amount, Money(-12.3456));
    v.MarkPostedChanged(); // the date box was left
    // Reversing flips the signs, and editing voucher 1 rewrites it: the first row becomes +12.3456
    // on the new date, with no whole-cents refusal.
    v.Reverse();
    PostRequest r = request(JournalMode::General, QStringLiteral("OLD"), QDate(2026, 3, 2));
    r.Editing = true;
    r.EditVoucher = 1;
    EXPECT_EQ(journal->Finish(v, r).Outcome, PostOutcome::Written);
    const std::vector<StoredRow> stored = rows();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].Amount, Money(12.3456));
    EXPECT_EQ(stored[0].Date, QDate(2026, 3, 2));
    EXPECT_TRUE(ui.messages().empty()) << ui.texts().join(" | ").toStdString();
}

TEST_F(PostingTest, TooLongTextsAreRefusedBeforeAnythingIsWritten)
{
    enter(cash, -1);
    enter(sales, 1);
    // A 16-character folio and then a 41-character description are each refused with their own
    // text; nothing is written and both lines stay.
    EXPECT_EQ(journal->Finish(v, request(JournalMode::General, QString(16, QLatin1Char('F')))).Outcome,
              PostOutcome::Refused);
    EXPECT_EQ(ui.texts(), QStringList{FolioTooLongText});
    v.SetDescriptions(QString(41, QLatin1Char('d')));
    ui.clear();
    EXPECT_EQ(journal->Finish(v, request()).Outcome, PostOutcome::Refused);
    EXPECT_EQ(ui.texts(), QStringList{DescriptionTooLongText});
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(v.LineCount(), 2);
}

// ---------------------------------------------------------------- atomic writes

namespace {

struct FailureCase {
    const char *name;
    // Each trigger aborts one kind of write, partway through a post.
    const char *trigger; // SQLite text of a temporary trigger that refuses a write
};

class PostingFailureTest : public PostingTest, public ::testing::WithParamInterface<FailureCase> {};

} // namespace

TEST_P(PostingFailureTest, ARefusalPartWayWritesNothing)
{
    // A first voucher is posted before the trigger exists, so there are stored rows and remembered
    // descriptions to compare against.
    journal->Control().SetAutoComplete(true);
    postVoucher({{cash, -7}, {sales, 7}});
    const std::vector<StoredRow> before = rows();
    const QStringList rememberedBefore = remembered();
    db->exec(QString::fromUtf8(GetParam().trigger));

    // The third line's "boom" fires ThirdRow, and the new "last" fires RememberedDescription
    // through auto complete; the date is after the year end, so YearEnd fires, and the Cash
    // journal updates its folio column.
    enter(cash, -100, QStringLiteral("first"));
    enter(rent, 30, QStringLiteral("second"));
    enter(bank, 20, QStringLiteral("boom"));
    enter(sales, 50, QStringLiteral("last"));
    // The DbError comes out of Finish instead of being turned into a result or a message.
    try {
        journal->Finish(v, request(JournalMode::Cash, QStringLiteral("CJ-9"), QDate(2027, 2, 1)));
        ADD_FAILURE() << "the refused write was not reported";
    } catch (const DbError &error) {
        EXPECT_TRUE(error.description().contains(QStringLiteral("refused"))) << error.what();
    }
    // The one message is the command's to show.
    EXPECT_TRUE(ui.messages().empty()) << ui.texts().join(QLatin1Char('|')).toStdString();

    // Every write of the failed post is undone: rows, remembered descriptions, the voucher
    // counter, the cash folio and the year end are all as before, and the voucher keeps its 4
    // lines.
    EXPECT_EQ(rows().size(), before.size());
    EXPECT_EQ(remembered(), rememberedBefore);
    ControlCore &control = journal->Control();
    EXPECT_EQ(control.NextVoucher(false), 2);
    EXPECT_EQ(control.LastCashFolio(), QString());
    EXPECT_EQ(control.FiscalYearEnds(), QDate(2026, 12, 31));
    EXPECT_EQ(v.LineCount(), 4) << "the voucher stays for another try";

    // With the trigger dropped, the same request writes the kept voucher as number 2 with all four
    // rows.
    db->exec(QStringLiteral("DROP TRIGGER refuse"));
    ui.clear();
    ASSERT_EQ(journal->Finish(v, request(JournalMode::Cash, QStringLiteral("CJ-9"), QDate(2027, 2, 1))).Outcome,
              PostOutcome::Written);
    EXPECT_EQ(rowsOf(2).size(), 4u);
    EXPECT_EQ(control.LastCashFolio(), QStringLiteral("CJ-9"));
}

INSTANTIATE_TEST_SUITE_P(
    Writes, PostingFailureTest,
    ::testing::Values(
        FailureCase{"ThirdRow", "CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.Transactions "
                                "WHEN NEW.Description = 'boom' BEGIN SELECT RAISE(ABORT, 'refused'); END"},
        FailureCase{"RememberedDescription", "CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.Lookup "
                                             "WHEN NEW.Name = 'last' BEGIN SELECT RAISE(ABORT, 'refused'); END"},
        FailureCase{"Counter", "CREATE TEMP TRIGGER refuse BEFORE UPDATE OF NextVoucher ON main.Control "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"},
        FailureCase{"YearEnd", "CREATE TEMP TRIGGER refuse BEFORE UPDATE OF FiscalYearEnds ON main.Control "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"}),
    [](const auto &info) { return std::string(info.param.name); });
