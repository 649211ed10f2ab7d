// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/CategoryCore.h"

#include "ledger/IO.h"
#include "ledger/Refusal.h"
#include "support/StoreFixture.h"

using namespace tarvo;

namespace {

using Categories = test::StoreTest;

// Name and Sequence of every category in report order.
QStringList reportOrder(CategoryCore &c)
{
    // Leaves c on the "Sequence" index, which later calls on the same object inherit.
    QStringList out;
    c.SetIndex(QStringLiteral("Sequence"));
    for (bool ok = c.FirstRecord(); ok; ok = c.MoveUp())
        out << QStringLiteral("%1 %2").arg(c.Sequence()).arg(c.Name());
    return out;
}

// SaveCategory treats an ID of 0 as a new category and takes its ID from the counter.
CategoryRecord category(int type, const char *name, int id = 0)
{
    CategoryRecord r;
    r.ID = id;
    r.Type = type;
    r.Name = QString::fromLatin1(name);
    return r;
}

} // namespace

TEST_F(Categories, StartOnTheFirstInReportOrder)
{
    // A new store holds six categories. The object starts on the "Sequence" index with the first
    // in report order current: ASSETS, ID 1, type 1.
    CategoryCore c;
    EXPECT_EQ(c.Records(), 6);
    EXPECT_EQ(c.Index(), "Sequence");
    EXPECT_EQ(c.ID(), 1);
    EXPECT_EQ(c.Name(), "ASSETS");
    EXPECT_EQ(c.CategoryType(), 1);
    EXPECT_EQ(c.AssetCount(), 1);
    EXPECT_EQ(c.Accounts(), 0);
    addAccount(1000, QStringLiteral("Cash"), test::Assets);
    addAccount(1010, QStringLiteral("Bank"), test::Assets);
    // Accounts is counted when asked, so accounts added after construction show up.
    EXPECT_EQ(c.Accounts(), 2);
    EXPECT_TRUE(ui.messages().empty());
}

struct PlacementCase {
    const char *name;
    bool fixedAssets; // a second Asset category, "FIXED ASSETS" (ID 7), saved first
    CategoryRecord record;
    int sequence;
    QStringList order;
};

class CategoryPlacement : public test::StoreTest, public ::testing::WithParamInterface<PlacementCase> {};

// A saved category goes last among its own type and before every greater type, even when
// only its name changed.
TEST_P(CategoryPlacement, SavedCategoryEndsTheRunOfItsType)
{
    // The six seeded categories start at Sequence 1 to 6. A second Asset category saved first
    // takes ID 7 and Sequence 2.
    const PlacementCase &p = GetParam();
    CategoryCore c;
    if (p.fixedAssets) {
        CategoryRecord fixed = category(1, "FIXED ASSETS");
        ASSERT_TRUE(c.SaveCategory(fixed));
        EXPECT_EQ(fixed.ID, 7);
    }
    const int nextID = ControlCore().NextCategoryID(false);
    CategoryRecord record = p.record;
    ASSERT_TRUE(c.SaveCategory(record));
    // A new type 3 follows EQUITY at 4. Renaming ID 1 moves it to 3, behind FIXED ASSETS, and
    // leaves 1 unused. Retyping ID 7 to 4 puts it at 6, after REVENUE, and leaves 2 unused.
    // Numbers are shifted to make room but gaps are not closed up.
    EXPECT_EQ(record.Sequence, p.sequence);
    EXPECT_EQ(c.ID(), record.ID); // the written row is current
    EXPECT_EQ(c.Sequence(), p.sequence);
    EXPECT_EQ(reportOrder(c), p.order);
    // Only a new category takes an ID from the counter.
    EXPECT_EQ(ControlCore().NextCategoryID(false), p.record.ID == 0 ? nextID + 1 : nextID);
    EXPECT_TRUE(ui.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CategoryPlacement,
    ::testing::Values(PlacementCase{"NewCapital",
                                    false,
                                    category(3, "RETAINED EARNINGS"),
                                    4,
                                    {"1 ASSETS", "2 LIABILITIES", "3 EQUITY", "4 RETAINED EARNINGS", "5 REVENUE",
                                     "6 COST OF GOODS SOLD", "7 EXPENSES"}},
                      PlacementCase{"NewExpense",
                                    true,
                                    category(6, "OVERHEADS"),
                                    8,
                                    {"1 ASSETS", "2 FIXED ASSETS", "3 LIABILITIES", "4 EQUITY", "5 REVENUE",
                                     "6 COST OF GOODS SOLD", "7 EXPENSES", "8 OVERHEADS"}},
                      PlacementCase{"RenamedFirstAsset",
                                    true,
                                    category(1, "CURRENT ASSETS", 1),
                                    3,
                                    {"2 FIXED ASSETS", "3 CURRENT ASSETS", "4 LIABILITIES", "5 EQUITY", "6 REVENUE",
                                     "7 COST OF GOODS SOLD", "8 EXPENSES"}},
                      PlacementCase{"RetypedToRevenue",
                                    true,
                                    category(4, "OTHER INCOME", 7),
                                    6,
                                    {"1 ASSETS", "3 LIABILITIES", "4 EQUITY", "5 REVENUE", "6 OTHER INCOME",
                                     "7 COST OF GOODS SOLD", "8 EXPENSES"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Categories, SavingAVanishedCategoryIsFatal)
{
    CategoryCore c;
    // Removing EXPENSES behind the object's back means the save of ID 6 finds no row.
    RequireLedger()->execute(QStringLiteral("DELETE FROM Categories WHERE ID = 6"));
    CategoryRecord r = category(6, "EXPENSES", 6);
    try {
        c.SaveCategory(r);
        FAIL() << "no fatal exit";
    } catch (const test::FatalExit &e) {
        // The test support raises FatalExit with the code and text in place of ending the process.
        EXPECT_EQ(e.code, 12);
        EXPECT_EQ(e.text, "Couldn't find a category");
    }
    // Nothing of the save stays: the other categories keep their places.
    EXPECT_EQ(reportOrder(c),
              (QStringList{"1 ASSETS", "2 LIABILITIES", "3 EQUITY", "4 REVENUE", "5 COST OF GOODS SOLD"}));
}

TEST_F(Categories, SteppingStopsAtTheEnds)
{
    CategoryCore c;
    // At the first category MoveDown fails and keeps it current, and MoveUp at the last does the
    // same. So MoveUp goes forward in report order.
    EXPECT_FALSE(c.MoveDown());
    EXPECT_EQ(c.Name(), "ASSETS");
    ASSERT_TRUE(c.LastRecord());
    EXPECT_EQ(c.Name(), "EXPENSES");
    EXPECT_FALSE(c.MoveUp());
    EXPECT_EQ(c.Name(), "EXPENSES");
    EXPECT_TRUE(c.MoveDown());
    EXPECT_EQ(c.Name(), "COST OF GOODS SOLD");
    EXPECT_TRUE(ui.messages().empty());

    // With the table emptied, MoveUp and FirstRecord each show the no-records notice once and
    // leave no current category.
    RequireLedger()->execute(QStringLiteral("DELETE FROM Categories"));
    EXPECT_FALSE(c.MoveUp());
    EXPECT_FALSE(c.FirstRecord());
    EXPECT_EQ(c.ID(), 0);
    EXPECT_EQ(ui.texts(), (QStringList{"There are no Category records.", "There are no Category records."}));
}

TEST_F(Categories, CurrentByIDAcrossIndexes)
{
    {
        CategoryCore c;
        CategoryRecord fixed = category(1, "FIXED ASSETS");
        // The scope ends the saving object before a fresh one reads the new row.
        ASSERT_TRUE(c.SaveCategory(fixed)); // ID 7, Sequence 2
    }
    CategoryCore c;
    // SetID finds the row by ID but keeps the "Sequence" index, so the next step follows report
    // order.
    c.SetID(7);
    EXPECT_EQ(c.Name(), "FIXED ASSETS");
    EXPECT_EQ(c.Index(), "Sequence");
    ASSERT_TRUE(c.MoveUp()); // report order: LIABILITIES follows
    EXPECT_EQ(c.ID(), 2);
    // Switching index keeps the current category.
    c.SetIndex(QStringLiteral("ID"));
    EXPECT_EQ(c.ID(), 2);
    // "Name" is not accepted: the index stays "ID" and nothing is shown.
    c.SetIndex(QStringLiteral("Name")); // not an index of the categories
    EXPECT_EQ(c.Index(), "ID");
    ASSERT_TRUE(c.MoveUp());
    EXPECT_EQ(c.ID(), 3);
    // SetSequence writes the current row without moving off it.
    c.SetSequence(9);
    EXPECT_EQ(c.ID(), 3);
    EXPECT_EQ(c.Sequence(), 9);

    // An unknown ID leaves no current category without a notice. The three getters and the
    // SetSequence that follow each show one.
    c.SetID(42);
    EXPECT_EQ(c.ID(), 0); // silently
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(c.Name(), "");
    EXPECT_EQ(c.Sequence(), 0);
    EXPECT_EQ(c.CategoryType(), 0);
    c.SetSequence(1);
    EXPECT_EQ(ui.texts(), QStringList(4, QStringLiteral("No current Category record")));
    // With no current category there is nothing to delete, so DeleteRecord returns false.
    EXPECT_FALSE(c.DeleteRecord());
}

TEST_F(Categories, DeletingMovesOnAndKeepsTheLastCategory)
{
    CategoryCore c;
    c.SetID(3);
    // Deleting EQUITY makes the next in report order, REVENUE, current. Deleting the last category
    // makes the new last one current.
    ASSERT_TRUE(c.DeleteRecord());
    EXPECT_EQ(c.Name(), "REVENUE");
    ASSERT_TRUE(c.LastRecord());
    ASSERT_TRUE(c.DeleteRecord());
    EXPECT_EQ(c.Name(), "COST OF GOODS SOLD"); // past the end: the new last one
    EXPECT_EQ(c.Records(), 4);
    while (c.Records() > 1)
        ASSERT_TRUE(c.DeleteRecord());
    // Deleting the last category is refused with a Refusal exception carrying a Sorry box, not
    // through the user interface, and that category stays current.
    try {
        c.DeleteRecord();
        ADD_FAILURE() << "the last category was deleted";
    } catch (const Refusal &refusal) {
        EXPECT_EQ(refusal.box(), Refusal::Box::Sorry);
        EXPECT_EQ(refusal.text(), "Can't delete the last category!");
    }
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(c.Records(), 1);
    EXPECT_NE(c.ID(), 0);
}
