// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/Voucher.h"

#include "shell/TextUtil.h"
#include "support/ScriptedUserInterface.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace tarvo;

namespace {

// Turns a decimal count of units into a Currency at 10000 raw per unit, so C(-1234.5) is raw
// -12345000. llround rounds instead of truncating, so a product that binary floating point leaves
// just under a whole raw unit still lands on it.
Currency C(double units)
{
    return Currency::fromRaw(static_cast<std::int64_t>(std::llround(units * 10000)));
}

// Builds an entry with the text in the debit box and an empty credit box. The tests show a debit
// entering as a negative amount: a 100.00 debit gives a running balance of -100.
EntryLine debit(int account, const QString &amount, const QString &description = QString())
{
    return {account, QStringLiteral("x"), description, amount, QString()};
}

// Same as debit but with the text in the credit box, which enters as a positive amount.
EntryLine credit(int account, const QString &amount, const QString &description = QString())
{
    return {account, QStringLiteral("x"), description, QString(), amount};
}

class VoucherTest : public ::testing::Test {
protected:
    // Looks an account up in the chart and gives nullopt for an ID that is not there. This is how
    // a line whose account has been removed is produced.
    std::optional<QString> resolve(int id) const
    {
        if (!chart.contains(id))
            return std::nullopt;
        return chart.value(id);
    }
    // The lambda holds this rather than a copy of the chart, so it must not outlive the fixture. A
    // chart edited after the resolver is made, as in the removed-account test, is seen by it.
    AccountResolver resolver() const
    {
        return [this](int id) { return resolve(id); };
    }

    // Collects the texts the voucher shows and hands back queued answers to its questions, such as
    // the delete confirmation.
    test::ScriptedUserInterface ui;
    QMap<int, QString> chart{
        {1, QStringLiteral("1010 : Cash")}, {2, QStringLiteral("4000 : Sales")}, {3, QStringLiteral("6000 : Rent")}};
    Voucher v;
};

} // namespace

// A 100.00 debit leaves -100, so the suggestion is a 100.00 credit. A 1,060.00 credit then leaves
// +960, so the suggestion flips to a 960.00 debit. Entering that balances to zero, after which no
// side or text is suggested.
TEST_F(VoucherTest, SuggestionAndOfferCreditFollowTheRunningBalance)
{
    EXPECT_EQ(v.Enter(debit(1, QStringLiteral("100.00"))).Result, EnterResult::Entered);
    EXPECT_EQ(v.RunningBalance(), C(-100));
    AmountSuggestion s = v.PrepareEntryLine();
    EXPECT_EQ(s.Side, AmountSide::Credit);
    EXPECT_EQ(s.Text, QStringLiteral("100.00"));
    EXPECT_TRUE(v.OfferCredit());

    v.Enter(credit(2, QStringLiteral("1,060.00")));
    s = v.PrepareEntryLine();
    EXPECT_EQ(s.Side, AmountSide::Debit);
    EXPECT_EQ(s.Text, QStringLiteral("960.00"));
    EXPECT_FALSE(v.OfferCredit());

    v.Enter(debit(3, s.Text));
    EXPECT_TRUE(v.RunningBalance().isZero());
    v.SetOfferCredit(true);
    s = v.PrepareEntryLine();
    EXPECT_EQ(s.Side, AmountSide::None);
    EXPECT_TRUE(s.Text.isEmpty());
    EXPECT_TRUE(v.OfferCredit()) << "a balanced voucher leaves the side as it was";
    EXPECT_TRUE(ui.messages().empty());
}

// One row of the amount table: the text of the debit box, the text of the credit box and the
// signed amount expected, in units.
struct AmountCase {
    const char *debit;
    const char *credit;
    double amount;
};

class VoucherAmountTest : public VoucherTest, public ::testing::WithParamInterface<AmountCase> {};

// The cases show that a non-blank debit box wins over the credit box: " 1,234.50 " with credit "7"
// gives -1234.5. Parentheses and a minus sign both flip the sign, a box of spaces counts as empty,
// and two empty boxes give zero.
TEST_P(VoucherAmountTest, TheBoxesGiveTheSignedAmount)
{
    const AmountCase &c = GetParam();
    const Entered e =
        v.Enter({1, QStringLiteral("1010 : Cash"), QString(), QString::fromUtf8(c.debit), QString::fromUtf8(c.credit)});
    ASSERT_EQ(e.Result, EnterResult::Entered);
    EXPECT_EQ(v.Line(0).Amount, C(c.amount));
    // A zero line becomes the balancing entry, index 0 here. Any other amount leaves no balancing
    // line, shown as -1.
    EXPECT_EQ(v.BalancingLine(), c.amount == 0 ? 0 : -1);
    EXPECT_EQ(v.RunningBalance(), C(c.amount));
}

INSTANTIATE_TEST_SUITE_P(Boxes, VoucherAmountTest,
                         ::testing::Values(AmountCase{"100", "", -100}, AmountCase{"", "100", 100},
                                           AmountCase{"", "(25.00)", -25}, AmountCase{"(25.00)", "", 25},
                                           AmountCase{" 1,234.50 ", "7", -1234.5}, AmountCase{"  ", "0.12", 0.12},
                                           AmountCase{"-3", "", 3}, AmountCase{"", "", 0}));

// Only one line can be the zero balancing entry at a time, and a second zero is refused without
// adding a line. The place comes free again when that line gets an amount or is deleted.
TEST_F(VoucherTest, OneBalancingEntryAtATime)
{
    v.Enter(debit(1, QStringLiteral("40")));
    EXPECT_EQ(v.Enter(credit(2, QString())).Result, EnterResult::Entered);
    EXPECT_EQ(v.BalancingLine(), 1);

    // Text made only of spaces counts as blank, so this is a second zero line.
    const Entered second = v.Enter(credit(3, QStringLiteral("  ")));
    EXPECT_EQ(second.Result, EnterResult::BalancingTaken);
    EXPECT_EQ(ui.texts(), QStringList{BalancingTakenText});
    EXPECT_EQ(v.LineCount(), 2);

    // Changing the balancing entry to zero again keeps it; an amount frees the place.
    ASSERT_TRUE(v.PickRow(1, resolver()));
    EXPECT_EQ(v.Enter(credit(3, QString())).Result, EnterResult::Entered);
    EXPECT_EQ(v.BalancingLine(), 1);
    ASSERT_TRUE(v.PickRow(1, resolver()));
    v.Enter(credit(3, QStringLiteral("40")));
    EXPECT_EQ(v.BalancingLine(), -1);
    EXPECT_EQ(v.Enter(debit(2, QString())).Result, EnterResult::Entered);
    EXPECT_EQ(v.BalancingLine(), 2);

    // A deleted balancing entry gives the place back, so the difference never lands on a
    // line that is not posted.
    ASSERT_TRUE(v.PickRow(2, resolver()));
    // Queues the answer to the confirmation that DeleteCurrentLine asks for before deleting.
    ui.answer(Answer::Yes);
    ASSERT_TRUE(v.DeleteCurrentLine());
    EXPECT_EQ(v.BalancingLine(), -1);
    EXPECT_EQ(v.Enter(debit(1, QString())).Result, EnterResult::Entered);
    // The new line is index 3, not 2, because the deleted line keeps its slot in the list.
    EXPECT_EQ(v.BalancingLine(), 3);
}

// One refused entry: the gtest case name, the entry, the result expected and the one message
// expected.
struct RefusalCase {
    const char *name;
    EntryLine entry;
    EnterResult result;
    QString message;
};

class VoucherRefusalTest : public VoucherTest, public ::testing::WithParamInterface<RefusalCase> {};

// The 5 debit gives a starting balance of -5. Clearing the recorded texts makes the refusal's
// message the only one counted.
TEST_P(VoucherRefusalTest, ARefusedLineChangesNothing)
{
    v.Enter(debit(1, QStringLiteral("5")));
    ui.clear();
    EXPECT_EQ(v.Enter(GetParam().entry).Result, GetParam().result);
    EXPECT_EQ(ui.texts(), QStringList{GetParam().message});
    EXPECT_EQ(v.LineCount(), 1);
    EXPECT_EQ(v.RunningBalance(), C(-5));
    EXPECT_EQ(v.BalancingLine(), -1);
}

// Currency holds a raw int64 at 10000 per unit, so its range ends near ±922,337,203,685,477.58.
// 1e15 units is past that on its own. A 922337203685477 debit fits, but it takes the -5 balance to
// -922337203685482, which is past the end, so both give TooLarge. The lowest raw value carries
// four decimals and is refused as not whole cents.
INSTANTIATE_TEST_SUITE_P(
    Entry, VoucherRefusalTest,
    ::testing::Values(
        RefusalCase{"NoAccount", credit(0, QString()), EnterResult::NoAccount, MustSelectAccountText},
        // Without an account the line could never be shown or posted, so an amount does not help.
        RefusalCase{"NoAccountWithAmount", credit(0, QStringLiteral("5")), EnterResult::NoAccount,
                    MustSelectAccountText},
        RefusalCase{"AmountBeyondCurrency", credit(2, QStringLiteral("1000000000000000")), EnterResult::TooLarge,
                    AmountTooLargeText},
        RefusalCase{"BalanceBeyondCurrency", debit(2, QStringLiteral("922337203685477")), EnterResult::TooLarge,
                    AmountTooLargeText},
        // Amounts are read strictly: a text that is not a number never becomes the balancing
        // entry, and money is entered in cents.
        RefusalCase{"Letters", credit(2, QStringLiteral("none")), EnterResult::NotAnAmount, NotAnAmountText},
        RefusalCase{"Exponent", debit(2, QStringLiteral("1e20")), EnterResult::NotAnAmount, NotAnAmountText},
        RefusalCase{"FourDecimals", credit(2, QStringLiteral("12.3456")), EnterResult::NotAnAmount, WholeCentsText},
        RefusalCase{"LowestValue", credit(2, QStringLiteral("-922337203685477.5808")), EnterResult::NotAnAmount,
                    WholeCentsText},
        RefusalCase{"ControlCharacter", credit(2, QStringLiteral("5"), QStringLiteral("rent\tdue")),
                    EnterResult::ControlCharacter, ControlCharacterText},
        RefusalCase{"LongDescription", credit(2, QStringLiteral("5"), QString(41, QLatin1Char('d'))),
                    EnterResult::DescriptionTooLong, DescriptionTooLongText}),
    [](const auto &info) { return std::string(info.param.name); });

// Entering MaxVoucherLines alternating amounts starting with -1 gives an odd count (the test name
// says 32767). That leaves one more -1 than +1, so the balance is -1.
TEST_F(VoucherTest, AVoucherHoldsAtMost32767Lines)
{
    for (int i = 0; i < MaxVoucherLines; ++i)
        ASSERT_EQ(v.Enter(1, QString(), C(i % 2 ? 1 : -1)).Result, EnterResult::Entered);
    EXPECT_EQ(v.Enter(credit(2, QStringLiteral("1"))).Result, EnterResult::TooManyLines);
    EXPECT_EQ(ui.texts(), QStringList{TooManyLinesText});
    EXPECT_EQ(v.LineCount(), MaxVoucherLines);
    // Balance refuses with -1 because it would need a new line for the difference and the voucher
    // is full.
    EXPECT_EQ(v.Balance(3, QString()), -1) << "no room for a difference line";

    // A line being changed is still fine at the bound.
    ASSERT_TRUE(v.PickRow(0, resolver()));
    // Replacing a picked line adds no line, so the bound does not apply. Row 0 goes from -1 to +2,
    // moving the balance from -1 to 2.
    EXPECT_EQ(v.Enter(credit(2, QStringLiteral("2"))).Result, EnterResult::Entered);
    EXPECT_EQ(v.RunningBalance(), C(2));
}

TEST_F(VoucherTest, TheGridShowsTheLiveLinesAndRowsMapToThem)
{
    v.Enter(debit(1, QStringLiteral("1234.5"), QStringLiteral("first")));
    v.Enter(credit(2, QStringLiteral("1000"), QStringLiteral("second")));
    v.Enter(credit(3, QString(), QStringLiteral("third")));
    ASSERT_TRUE(v.PickRow(0, resolver()));
    ui.answer(Answer::Yes);
    ASSERT_TRUE(v.DeleteCurrentLine());

    const std::vector<GridRow> rows = v.RefreshGrid(resolver());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Line, 1);
    EXPECT_EQ(rows[0].Account, QStringLiteral("4000 : Sales"));
    EXPECT_EQ(rows[0].Description, QStringLiteral("second"));
    EXPECT_EQ(rows[0].Debit, QString());
    // Credits are shown with a thousands separator and two decimals.
    EXPECT_EQ(rows[0].Credit, QStringLiteral("1,000.00"));
    EXPECT_EQ(rows[1].Line, 2);
    EXPECT_TRUE(rows[1].Debit.isEmpty() && rows[1].Credit.isEmpty()) << "the balancing entry shows no amount";
    EXPECT_EQ(v.RunningBalance(), C(1000));

    // LineForRow skips deleted lines when mapping a grid row to a line index, and gives -1 for a
    // row past the end.
    EXPECT_EQ(v.LineForRow(1), 2) << "the second row is the third line once the first is deleted";
    EXPECT_EQ(v.LineForRow(2), -1);
    const std::optional<EntryLine> picked = v.PickRow(1, resolver());
    ASSERT_TRUE(picked);
    EXPECT_EQ(v.CurrentLine(), 2);
    EXPECT_EQ(picked->AccountText, QStringLiteral("6000 : Rent"));
    EXPECT_EQ(picked->Description, QStringLiteral("third"));
    EXPECT_EQ(picked->Debit, QString());
    // Picking the balancing entry puts 0.00 in its credit box, although the grid shows its amounts
    // blank.
    EXPECT_EQ(picked->Credit, QStringLiteral("0.00"));

    v.PrepareEntryLine();
    // A row past the end cannot be picked, and there is no current line afterwards.
    EXPECT_FALSE(v.PickRow(5, resolver()));
    EXPECT_EQ(v.CurrentLine(), -1);
}

// With the account gone from the chart, the resolver gives nullopt. The test support turns each
// fatal exit into a FatalExit carrying the exit code, 14 from RefreshGrid and 15 from PickRow, so
// the test can go on.
TEST_F(VoucherTest, ALineWhoseAccountIsGoneEndsTheProgram)
{
    v.Enter(debit(1, QStringLiteral("5")));
    chart.remove(1);
    try {
        v.RefreshGrid(resolver());
        FAIL() << "no fatal exit";
    } catch (const test::FatalExit &e) {
        EXPECT_EQ(e.code, 14);
    }
    try {
        v.PickRow(0, resolver());
        FAIL() << "no fatal exit";
    } catch (const test::FatalExit &e) {
        EXPECT_EQ(e.code, 15);
    }
}

TEST_F(VoucherTest, DeletingALineAsksFirst)
{
    v.Enter(debit(1, QStringLiteral("5")));
    v.Enter(credit(2, QStringLiteral("3")));
    // Nothing is asked or deleted while no line is picked.
    EXPECT_FALSE(v.DeleteCurrentLine()) << "no line picked";
    ASSERT_TRUE(v.PickRow(1, resolver()));
    ui.answer(Answer::No);
    EXPECT_FALSE(v.DeleteCurrentLine());
    // A No answer keeps both the line and the selection.
    EXPECT_FALSE(v.Line(1).Deleted);
    EXPECT_EQ(v.CurrentLine(), 1);
    ui.answer(Answer::Yes);
    EXPECT_TRUE(v.DeleteCurrentLine());
    // Deleting flags the line instead of removing it, so Line(1) is still there. The selection is
    // cleared and the 3 credit leaves the balance.
    EXPECT_TRUE(v.Line(1).Deleted);
    EXPECT_EQ(v.CurrentLine(), -1);
    EXPECT_EQ(v.RunningBalance(), C(-5));
    // There are two messages, one for each confirmation asked; the first is checked for its
    // caption and text.
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[0].caption, QStringLiteral("Checking"));
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Are you sure?"));
}

// Load replaces all lines with posted ones; the third Load leaves two lines. A line entered
// afterwards is new and is never marked changed by these calls.
TEST_F(VoucherTest, PostedLinesAreMarkedChangedByEveryEdit)
{
    v.Load({{7, 1, QStringLiteral("rent"), C(-50)}, {8, 3, QStringLiteral("rent"), C(50)}});
    v.Enter(debit(2, QStringLiteral("1")));
    const auto changed = [&] {
        std::vector<bool> out;
        for (const VoucherLine &l : v.Lines())
            out.push_back(l.Changed);
        return out;
    };
    EXPECT_EQ(changed(), (std::vector<bool>{false, false, false}));

    v.SetDescriptions(QStringLiteral("May rent"));
    // SetDescriptions writes every line's description but flags only the loaded lines as changed.
    EXPECT_EQ(changed(), (std::vector<bool>{true, true, false}));
    for (const VoucherLine &l : v.Lines())
        EXPECT_EQ(l.Description, QStringLiteral("May rent"));

    v.Load({{7, 1, QString(), C(-50)}, {8, 3, QString(), C(50)}});
    v.Enter(debit(2, QStringLiteral("1")));
    v.MarkPostedChanged();
    EXPECT_EQ(changed(), (std::vector<bool>{true, true, false}));

    v.Load({{7, 1, QString(), C(-50)}, {8, 3, QString(), C(50)}});
    ASSERT_TRUE(v.PickRow(1, resolver()));
    // MarkCurrentChanged flags only the picked line.
    v.MarkCurrentChanged();
    EXPECT_EQ(changed(), (std::vector<bool>{false, true}));
    // With row 1 picked, Enter replaces its amount: 50 becomes 60, so the balance is -50 + 60 =
    // 10.
    v.Enter(credit(3, QStringLiteral("60")));
    EXPECT_EQ(v.Line(1).Amount, C(60));
    EXPECT_EQ(v.RunningBalance(), C(10));
}

// Before Reverse the amounts are -50, 20, 30 and the -4 debit, a balance of -4. Reverse negates
// each amount and flags every line, the new one too, leaving +4, and a positive balance calls for
// a debit.
TEST_F(VoucherTest, ReverseTurnsEveryLineToTheOtherSide)
{
    v.Load({{7, 1, QString(), C(-50)}, {8, 3, QString(), C(20)}, {9, 2, QString(), C(30)}});
    v.Enter(debit(2, QStringLiteral("4")));
    v.Reverse();
    std::vector<double> amounts;
    for (const VoucherLine &l : v.Lines()) {
        amounts.push_back(l.Amount.toDouble());
        EXPECT_TRUE(l.Changed);
    }
    EXPECT_EQ(amounts, (std::vector<double>{50, -20, -30, 4}));
    EXPECT_EQ(v.RunningBalance(), C(4));
    EXPECT_EQ(v.PrepareEntryLine().Side, AmountSide::Debit);
}

TEST_F(VoucherTest, BalanceGivesTheDifferenceToTheBalancingEntryOrANewLine)
{
    v.Enter(debit(1, QStringLiteral("100")));
    v.Enter(credit(2, QStringLiteral("60")));
    EXPECT_EQ(v.Balance(3, QStringLiteral("difference")), 2);
    EXPECT_EQ(v.Line(2).Amount, C(40));
    EXPECT_EQ(v.Line(2).Account, 3);
    EXPECT_TRUE(v.RunningBalance().isZero());

    v.Clear();
    v.Enter(debit(1, QStringLiteral("100")));
    v.Enter(credit(3, QString(), QStringLiteral("rest")));
    v.Enter(credit(2, QStringLiteral("60")));
    EXPECT_EQ(v.Balance(3, QStringLiteral("rest")), 1);
    EXPECT_EQ(v.LineCount(), 3);
    EXPECT_EQ(v.Line(1).Amount, C(40));
    EXPECT_EQ(v.BalancingLine(), -1);
    EXPECT_TRUE(v.RunningBalance().isZero());
}
