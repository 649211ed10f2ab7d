// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/ControlCore.h"
#include "ledger/TransactionCore.h"
#include "support/JournalFixture.h"

using namespace tarvo;
using namespace tarvo::test;

namespace {

class EditVoucherTest : public JournalFixture {
protected:
    // A request to save voucher number in place, as an edit rather than a new posting.
    PostRequest editing(int number) const
    {
        PostRequest r = request();
        r.Editing = true;
        r.EditVoucher = number;
        return r;
    }
    // The row IDs, in the order rows() returned them.
    std::vector<int> ids(const std::vector<StoredRow> &stored) const
    {
        std::vector<int> out;
        for (const StoredRow &r : stored)
            out.push_back(r.ID);
        return out;
    }
    // Only the messages recorded with kind "warning", in the order shown.
    QStringList warnings() const
    {
        QStringList out;
        for (const RecordedMessage &m : ui.messages()) {
            if (m.kind == QStringLiteral("warning"))
                out << m.text;
        }
        return out;
    }
};

} // namespace

TEST_F(EditVoucherTest, LoadingGivesThePostedLinesAndHeader)
{
    postVoucher({{cash, -100}, {sales, 60}, {sales, 40}}, QDate(2026, 4, 2));
    // Voucher 1 is loaded into the fixture's lines v, replacing what they held, and its header is
    // returned.
    const std::optional<VoucherHeader> header = journal->LoadVoucher(v, 1);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->Date, QDate(2026, 4, 2));
    EXPECT_EQ(header->Folio, QStringLiteral("GJ-1"));
    ASSERT_EQ(v.LineCount(), 3);
    const std::vector<StoredRow> stored = rows();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(v.Line(i).ID, stored[i].ID);
        EXPECT_EQ(v.Line(i).Account, stored[i].Account);
        EXPECT_EQ(v.Line(i).Amount, stored[i].Amount);
        EXPECT_FALSE(v.Line(i).Changed || v.Line(i).Deleted);
    }
    // The lines balance at load: -100 + 60 + 40 = 0.
    EXPECT_TRUE(v.RunningBalance().isZero());

    // While a line is being changed nothing is loaded.
    ASSERT_TRUE(v.PickRow(0, journal->Resolver()));
    EXPECT_FALSE(journal->LoadVoucher(v, 1));
    EXPECT_EQ(ui.dings(), 1);
    EXPECT_EQ(v.CurrentLine(), 0);
}

TEST_F(EditVoucherTest, AOneRowVoucherCannotBeLoaded)
{
    // A voucher of a single row, added directly because a normal posting needs two lines. Loading
    // it must fail with a warning.
    TransactionRecord single{7, cash, QDate(2026, 5, 1), QStringLiteral("X"), QStringLiteral("alone"), Money(5)};
    ASSERT_TRUE(journal->Transactions().AddTransaction(single));
    EXPECT_FALSE(journal->LoadVoucher(v, 7));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].kind, QStringLiteral("warning"));
    EXPECT_EQ(ui.messages()[0].caption, QStringLiteral("Warning"));
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Couldn't find voucher number 7"));
}

TEST_F(EditVoucherTest, DeletingOneLineRemovesExactlyThatRow)
{
    // With these two postings, rows() lists voucher 1 as rows 0 to 2 and voucher 2 as rows 3 and
    // 4.
    postVoucher({{cash, -100}, {sales, 60}, {sales, 40}});
    postVoucher({{bank, -5}, {sales, 5}});
    const std::vector<StoredRow> before = rows();
    ASSERT_TRUE(journal->LoadVoucher(v, 1));

    // Deletes the 40 line (row 2, confirmed by the queued Yes), then picks row 1. The entry line
    // below replaces row 1 with Sales 100, so the voucher still balances: -100 + 100.
    ASSERT_TRUE(v.PickRow(2, journal->Resolver()));
    ui.answer(Answer::Yes);
    ASSERT_TRUE(v.DeleteCurrentLine());
    ASSERT_TRUE(v.PickRow(1, journal->Resolver()));
    PostRequest r = editing(1);
    r.Entry = EntryLine{sales, QStringLiteral("4000 : Sales"), QString(), QString(), QStringLiteral("100")};
    const PostResult result = journal->Finish(v, r);

    ASSERT_EQ(result.Outcome, PostOutcome::Written);
    EXPECT_EQ(result.Voucher, 1);
    const std::vector<StoredRow> after = rows();
    // Only row 2's ID is gone. The other rows keep their IDs, so rows were updated in place rather
    // than replaced.
    EXPECT_EQ(ids(after), (std::vector<int>{before[0].ID, before[1].ID, before[3].ID, before[4].ID}));
    EXPECT_EQ(after[1].Amount, Money(100));
    EXPECT_EQ(journal->Control().NextVoucher(false), 3) << "saving an edit issues no number";
    ASSERT_TRUE(result.Reloaded);
    EXPECT_EQ(v.LineCount(), 2) << "the stored voucher is loaded again";
}

TEST_F(EditVoucherTest, HeaderChangesAndReverseRewriteEveryRowKeepingItsFlags)
{
    postVoucher({{cash, -100}, {sales, 60}, {rent, 40}});
    // Marks the first row cleared directly, so the test can check that a rewrite keeps the flag.
    journal->Transactions().SetID(rows()[0].ID);
    journal->Transactions().SetCleared(true);
    ASSERT_TRUE(journal->LoadVoucher(v, 1));

    // Every loaded line is marked changed, so all rows are rewritten. Reverse flips the signs:
    // -100, 60, 40 become 100, -60, -40.
    v.MarkPostedChanged();
    v.Reverse();
    PostRequest r = editing(1);
    r.Header = {QDate(2026, 6, 30), QStringLiteral("GJ-77"), QStringLiteral("Voucher")};
    ASSERT_EQ(journal->Finish(v, r).Outcome, PostOutcome::Written);

    const std::vector<StoredRow> after = rows();
    ASSERT_EQ(after.size(), 3u);
    const std::vector<double> expected = {100, -60, -40};
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].Amount, Money(expected[i]));
        EXPECT_EQ(after[i].Date, QDate(2026, 6, 30));
        EXPECT_EQ(after[i].Folio, QStringLiteral("GJ-77"));
        EXPECT_EQ(after[i].Voucher, 1);
    }
    EXPECT_TRUE(after[0].Cleared);
    // The edit's folio "GJ-77" is written to the rows but does not change the last general folio.
    EXPECT_EQ(journal->Control().LastGeneralFolio(), QStringLiteral("GJ-1")) << "an edit leaves the folios alone";
}

TEST_F(EditVoucherTest, AnEditThatMeetsAVanishedRowWritesNothing)
{
    // Two passes, each with the FatalExit code it must end in. The first only changes lines; the
    // second also deletes the third line and adds a Bank line.
    for (const auto &[deleteLine, code] : {std::pair{false, 18}, std::pair{true, 16}}) {
        // Each pass posts a new voucher, so the lines from the previous pass are cleared first.
        v.Clear();
        const int number = postVoucher({{cash, -100}, {sales, 60}, {rent, 40}});
        const std::vector<StoredRow> before = rowsOf(number);
        ASSERT_TRUE(journal->LoadVoucher(v, number));
        ASSERT_TRUE(v.PickRow(0, journal->Resolver()));
        v.Enter(cash, QStringLiteral("changed"), Money(-90));
        ASSERT_TRUE(v.PickRow(1, journal->Resolver()));
        v.Enter(sales, QStringLiteral("changed"), Money(50));
        if (deleteLine) {
            ASSERT_TRUE(v.PickRow(2, journal->Resolver()));
            ui.answer(Answer::Yes);
            ASSERT_TRUE(v.DeleteCurrentLine());
            v.Enter(bank, QStringLiteral("added"), Money(40));
        } else {
            v.MarkPostedChanged();
        }
        // The third row is deleted behind the journal's back, so the edit meets a row that no
        // longer exists.
        db->execute(QStringLiteral("DELETE FROM [Transactions] WHERE [ID] = ?"), {before[2].ID});
        try {
            journal->Finish(v, editing(number));
            // Finish must not return: reaching this line fails the test.
            FAIL() << "no fatal exit";
        } catch (const FatalExit &e) {
            EXPECT_EQ(e.code, code);
        }
        const std::vector<StoredRow> after = rowsOf(number);
        // The two remaining rows still hold -100 and 60 with an empty description, so the rewrites
        // of rows 0 and 1 were rolled back.
        ASSERT_EQ(after.size(), 2u);
        EXPECT_EQ(after[0].Amount, Money(-100)) << "the rewrite before the failure was undone";
        EXPECT_EQ(after[0].Description, QString());
        EXPECT_EQ(after[1].Amount, Money(60));
    }
}

TEST_F(EditVoucherTest, PagingPassesGapsWithAWarningEach)
{
    for (int i = 0; i < 5; ++i)
        postVoucher({{cash, -(i + 1.0)}, {sales, i + 1.0}});
    db->execute(QStringLiteral("DELETE FROM [Transactions] WHERE [Voucher] IN (3, 5)"));

    std::optional<ShownVoucher> shown = journal->PageVoucher(v, 3, +1);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Voucher, 4);
    EXPECT_TRUE(shown->Header);
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("Couldn't find voucher number 3")});
    EXPECT_EQ(v.Line(1).Amount, Money(4));

    ui.clear();
    // Paging up from 5 finds nothing above, so voucher 4 is shown with two warnings.
    shown = journal->PageVoucher(v, 5, +1);
    EXPECT_EQ(shown->Voucher, 4);
    EXPECT_EQ(warnings(), (QStringList{QStringLiteral("Couldn't find voucher number 5"),
                                       QStringLiteral("No vouchers above this one")}));

    ui.clear();
    shown = journal->PageVoucher(v, 3, -1);
    EXPECT_EQ(shown->Voucher, 2);
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("Couldn't find voucher number 3")});

    ui.clear();
    // Paging down from 0 finds nothing below, so voucher 1 is shown.
    shown = journal->PageVoucher(v, 0, -1);
    EXPECT_EQ(shown->Voucher, 1);
    EXPECT_EQ(warnings(), (QStringList{QStringLiteral("Couldn't find voucher number 0"),
                                       QStringLiteral("No vouchers below this one")}));

    ui.clear();
    // A picked line blocks paging with a ding and no warning.
    ASSERT_TRUE(v.PickRow(0, journal->Resolver()));
    EXPECT_FALSE(journal->PageVoucher(v, 2, +1));
    EXPECT_EQ(ui.dings(), 1);
    EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(EditVoucherTest, PagingEndsWhenNoVoucherCanBeLoaded)
{
    postVoucher({{cash, -1}, {sales, 1}});
    postVoucher({{cash, -2}, {sales, 2}});
    ASSERT_TRUE(journal->LoadVoucher(v, 2));
    // The highest voucher has lost a row, and the other one is gone.
    db->execute(QStringLiteral("DELETE FROM [Transactions] WHERE [Voucher] = 1 OR [ID] = ?"), {rows()[3].ID});
    const std::optional<ShownVoucher> shown = journal->PageVoucher(v, 2, +1);
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->Header);
    // With nothing loadable in either direction, the result has no header and the lines are
    // emptied.
    EXPECT_EQ(v.LineCount(), 0) << "nothing of voucher 2 stays on screen under another number";
    EXPECT_TRUE(warnings().contains(QStringLiteral("No vouchers above this one")));
    EXPECT_TRUE(warnings().contains(QStringLiteral("No vouchers below this one")));
}

// The text typed, the voucher that must be shown, and how many dings must sound.
struct ChooseCase {
    const char *typed;
    int shown;
    int dings;
};

class ChooseVoucherTest : public EditVoucherTest, public ::testing::WithParamInterface<ChooseCase> {};

TEST_P(ChooseVoucherTest, ANumberTypedShowsTheNearestSensibleVoucher)
{
    // Vouchers 1 (brought forward), 2, 3 and 4; 4 and 6 deleted, next number 7.
    for (int i = 0; i < 6; ++i)
        postVoucher({{cash, -(i + 1.0)}, {sales, i + 1.0}});
    // Vouchers 1, 2, 3 and 5 remain, and voucher 1 is then marked as brought forward through
    // Prior.
    db->execute(QStringLiteral("DELETE FROM [Transactions] WHERE [Voucher] IN (4, 6)"));
    db->execute(QStringLiteral("UPDATE [Transactions] SET [Prior] = 1 WHERE [Voucher] = 1"));

    const ShownVoucher shown = journal->ChooseVoucher(v, QString::fromUtf8(GetParam().typed));
    EXPECT_EQ(shown.Voucher, GetParam().shown);
    ASSERT_TRUE(shown.Header);
    EXPECT_EQ(v.Line(1).Amount, Money(GetParam().shown));
    EXPECT_EQ(ui.dings(), GetParam().dings);
}

// "3" shows 3 with no ding. "0", "" and the deleted "4" show 5 with one ding. "9" and "7" show 5
// with two dings. The brought-forward "1" shows 2 with one ding. "5x" shows 5 with no ding.
INSTANTIATE_TEST_SUITE_P(Numbers, ChooseVoucherTest,
                         ::testing::Values(ChooseCase{"3", 3, 0}, ChooseCase{"0", 5, 1}, ChooseCase{"", 5, 1},
                                           ChooseCase{"9", 5, 2}, ChooseCase{"7", 5, 2}, ChooseCase{"4", 5, 1},
                                           ChooseCase{"1", 2, 1}, ChooseCase{"5x", 5, 0}));

TEST_F(EditVoucherTest, DeleteVoucherAsksThenRemovesEveryRowAndShowsTheNextOne)
{
    postVoucher({{cash, -1}, {sales, 1}});
    // Voucher 2 has three lines, so the ledger holds 2 + 3 + 2 = 7 rows.
    postVoucher({{cash, -2}, {sales, 1}, {rent, 1}});
    postVoucher({{cash, -3}, {sales, 3}});
    ASSERT_TRUE(journal->LoadVoucher(v, 2));

    // A No answer deletes nothing and flags no line, and a later Finish still leaves all seven
    // rows.
    ui.answer(Answer::No);
    EXPECT_FALSE(journal->DeleteVoucher(v, editing(2), 2));
    EXPECT_EQ(v.LineCount(), 3);
    for (const VoucherLine &line : v.Lines())
        EXPECT_FALSE(line.Deleted);
    ASSERT_EQ(journal->Finish(v, editing(2)).Outcome, PostOutcome::Written);
    EXPECT_EQ(rows().size(), 7u) << "a later Finish deletes nothing";

    ui.clear();
    ui.answer(Answer::Yes);
    // A Yes answer removes voucher 2's three rows, leaving 4. The search then moves past the
    // now-missing 2 to show 3, and the next number stays 4.
    const std::optional<ShownVoucher> shown = journal->DeleteVoucher(v, editing(2), 2);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(rowsOf(2).empty());
    EXPECT_EQ(rows().size(), 4u);
    EXPECT_EQ(shown->Voucher, 3);
    EXPECT_EQ(v.Line(0).Amount, Money(-3));
    EXPECT_TRUE(warnings().contains(QStringLiteral("Couldn't find voucher number 2")));
    EXPECT_EQ(journal->Control().NextVoucher(false), 4);

    // At the top the search turns back to the voucher below.
    ui.clear();
    ui.answer(Answer::Yes);
    // Deleting 3, the highest voucher, finds nothing above, and 2 is already gone, so voucher 1 is
    // shown.
    EXPECT_EQ(journal->DeleteVoucher(v, editing(3), 3)->Voucher, 1);
}
