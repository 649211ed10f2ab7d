// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/Categories.h"

#include "chart/ChartFixture.h"
#include "ledger/CategoryCore.h"
#include "ledger/Database.h"
#include "ledger/IO.h"
#include "support/FatalChild.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <memory>

using namespace tarvo;
using test::Child;

namespace {

// The rows the window lists on the fixture's ledger before a test adds anything, as name | type:
// one category of each type, in the order the type list offers the types.
const QStringList DefaultRows{"ASSETS | Asset",
                              "LIABILITIES | Liability",
                              "EQUITY | Capital",
                              "REVENUE | Revenue",
                              "COST OF GOODS SOLD | Cost Of Goods Sold",
                              "EXPENSES | Expense"};

// Fixture that opens the Categories window over the ChartTest ledger and reaches its widgets by
// object name, driving them as a user would.
class CategoriesWindow : public test::ChartTest {
protected:
    std::unique_ptr<Categories> window;

    void open()
    {
        // Tests change the ledger before calling open when the window must list what they set up;
        // ARowWhoseCategoryIsGoneEndsTheProgram changes it afterwards on purpose.
        window = std::make_unique<Categories>();
        window->show();
    }
    QTableWidget *grid() const { return Child<QTableWidget>(window.get(), "Grid"); }
    QStringList rows() const { return test::GridRows(grid()); }
    // A real mouse click, so the grid's selection changes as it would for a user rather than being
    // set in code.
    void click(int row) { test::ClickRow(grid(), row); }
    void press(const char *button) { Child<QPushButton>(window.get(), button)->click(); }
    QGroupBox *frame() const { return Child<QGroupBox>(window.get(), "EditFrame"); }
    QLineEdit *nameBox() const { return Child<QLineEdit>(window.get(), "NameBox"); }
    QComboBox *typeList() const { return Child<QComboBox>(window.get(), "TypeList"); }
    // Edits the row's category: new name and type, then OK.
    void edit(int row, const QString &name, int type)
    {
        // The row must be selected first: Edit with nothing selected only shows "You must select a
        // category to edit".
        click(row);
        press("EditButton");
        nameBox()->setText(name);
        // Types count from 1 and the list from index 0, so type 2 selects index 1, "Liability".
        typeList()->setCurrentIndex(type - 1);
        press("OKButton");
    }
};

} // namespace

TEST_F(CategoriesWindow, ListsTheCategoriesInReportOrderWithNothingSelected)
{
    open();
    EXPECT_EQ(window->windowTitle(), "Define Categories");
    EXPECT_EQ(grid()->horizontalHeaderItem(0)->text(), "Category Name");
    EXPECT_EQ(grid()->horizontalHeaderItem(1)->text(), "Type");
    EXPECT_EQ(rows(), DefaultRows);
    EXPECT_FALSE(frame()->isVisible());
    // The hidden form's type list already sits on its first entry and offers all six types.
    EXPECT_EQ(typeList()->currentText(), "Asset");
    EXPECT_EQ(typeList()->count(), 6);

    // With nothing selected each button only refuses; Up and Down share one message, so it appears
    // twice.
    for (const char *button : {"EditButton", "DeleteButton", "UpButton", "DownButton"})
        press(button);
    EXPECT_EQ(ui.texts(), QStringList({"You must select a category to edit", "You must select a category to delete",
                                       "You must select a category to move.", "You must select a category to move."}));
}

TEST_F(CategoriesWindow, ANewCategoryGoesLastAmongItsTypeAndTheSelectionIsCleared)
{
    open();
    // A row is selected before New so the test can show that saving clears it.
    click(5);
    press("NewButton");
    EXPECT_TRUE(frame()->isVisible());
    EXPECT_EQ(frame()->title(), "New Category");
    // The surrounding spaces are dropped: the row shows the bare name.
    nameBox()->setText("  RETAINED EARNINGS ");
    // Index 2 is type 3, Capital, so the new category lands after EQUITY, the last Capital row,
    // and before REVENUE.
    typeList()->setCurrentIndex(2);
    press("OKButton");
    EXPECT_FALSE(frame()->isVisible());
    EXPECT_EQ(rows()[3], "RETAINED EARNINGS | Capital");
    EXPECT_EQ(rows()[4], "REVENUE | Revenue");
    EXPECT_TRUE(grid()->selectedItems().isEmpty());
    press("DeleteButton");
    EXPECT_EQ(ui.texts(), QStringList{"You must select a category to delete"});
}

TEST_F(CategoriesWindow, ACategoryWithAccountsCanBeRenamedButNotRetypedOrDeleted)
{
    // Both accounts go into category 1, ASSETS, the grid's first row.
    addAccount(1000, "Cash", 1);
    addAccount(1100, "Bank", 1);
    open();

    click(0);
    press("DeleteButton");
    // Type 2 differs from the ASSETS type 1, so this save is refused; the rename alone would be
    // allowed.
    edit(0, "CURRENT ASSETS", 2);
    EXPECT_EQ(ui.texts(), QStringList({"2 accounts are associated with this category. You cannot delete the category "
                                       "while it has associated accounts.",
                                       "2 accounts are associated with this category. You cannot change the "
                                       "category type while the category has associated accounts."}));
    // Still editing, with the entries kept.
    EXPECT_TRUE(frame()->isVisible());
    EXPECT_EQ(frame()->title(), "Editing");
    EXPECT_EQ(nameBox()->text(), "CURRENT ASSETS");

    // Index 0 puts the type back to Asset, after which the same rename is saved.
    typeList()->setCurrentIndex(0);
    press("OKButton");
    EXPECT_EQ(rows()[0], "CURRENT ASSETS | Asset");
    EXPECT_FALSE(frame()->isVisible());
    // The account with ID 1 still belongs to category 1: the rename left its link alone.
    EXPECT_EQ(CategoryOf(1), 1);
}

TEST_F(CategoriesWindow, AnEmptyCategoryCanBeRetyped)
{
    open();
    // EQUITY has no accounts, so its change to type 2 is saved; it sits last in the Liability run,
    // right after LIABILITIES.
    edit(2, "EQUITY", 2);
    EXPECT_EQ(rows()[1], "LIABILITIES | Liability");
    EXPECT_EQ(rows()[2], "EQUITY | Liability");
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_F(CategoriesWindow, DeletingAsksAndNoStillReloadsAndClearsTheSelection)
{
    open();
    click(4);
    ui.answer(Answer::No);
    press("DeleteButton");
    EXPECT_EQ(rows(), DefaultRows);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].caption, "Checking");
    EXPECT_EQ(ui.messages()[0].text, "Are you sure?");
    // Up refuses for want of a selection, showing that answering No still cleared it.
    press("UpButton");
    EXPECT_EQ(ui.texts().last(), "You must select a category to move.");

    click(4);
    ui.answer(Answer::Yes);
    press("DeleteButton");
    EXPECT_FALSE(rows().contains("COST OF GOODS SOLD | Cost Of Goods Sold"));
    EXPECT_EQ(rows().size(), 5);
}

TEST_F(CategoriesWindow, TheLastCategoryIsNotDeleted)
{
    {
        // Five deletes from the first record remove all but EXPENSES; the scope ends this store
        // before the window opens.
        CategoryCore categories;
        categories.FirstRecord();
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(categories.DeleteRecord());
    }
    open();
    ASSERT_EQ(rows(), QStringList{"EXPENSES | Expense"});
    click(0);
    ui.answer(Answer::Yes);
    press("DeleteButton");
    // The first message is the "Are you sure?" question answered Yes; the second is the refusal.
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[1].caption, "Sorry");
    EXPECT_EQ(ui.messages()[1].text, "Can't delete the last category!");
    EXPECT_EQ(rows(), QStringList{"EXPENSES | Expense"});
}

TEST_F(CategoriesWindow, RenamingTheFirstOfThreeAssetCategoriesPlacesItThird)
{
    AddCategory("FIXED ASSETS", 1);
    AddCategory("OTHER ASSETS", 1);
    open();
    ASSERT_EQ(rows().mid(0, 3), QStringList({"ASSETS | Asset", "FIXED ASSETS | Asset", "OTHER ASSETS | Asset"}));
    // A saved edit moves the category to the end of its type's run even when the type is
    // unchanged, so CURRENT ASSETS follows the two added assets.
    edit(0, "CURRENT ASSETS", 1);
    EXPECT_EQ(rows().mid(0, 4), QStringList({"FIXED ASSETS | Asset", "OTHER ASSETS | Asset", "CURRENT ASSETS | Asset",
                                             "LIABILITIES | Liability"}));
}

// One move: the row clicked, the button pressed, the message expected and the row it should change
// places with.
struct MoveCase {
    const char *name;
    int row;
    const char *button;
    const char *message; // empty: no refusal
    int swappedWith;     // -1: the grid stays as it was
};

class CategoryMoves : public CategoriesWindow, public ::testing::WithParamInterface<MoveCase> {};

// Rows: 0 ASSETS, 1 FIXED ASSETS, 2 LIABILITIES, 3 LONG TERM, 4 EQUITY, ...
TEST_P(CategoryMoves, StayWithinTheRunOfTheirType)
{
    // Each added category goes last among its type, giving the rows listed above.
    AddCategory("FIXED ASSETS", 1);
    AddCategory("LONG TERM", 2);
    open();
    const QStringList before = rows();
    const MoveCase c = GetParam();
    click(c.row);
    press(c.button);

    // Example: UpWithinType swaps rows 1 and 0, so FIXED ASSETS is expected above ASSETS.
    QStringList expected = before;
    if (c.swappedWith >= 0)
        expected.swapItemsAt(c.row, c.swappedWith);
    EXPECT_EQ(rows(), expected);
    // An empty message means the press must show no text at all.
    EXPECT_EQ(ui.texts(), c.message[0] ? QStringList{c.message} : QStringList());
    // After a move that happened nothing is selected any more; after a refusal the row still is.
    ui.clear();
    // Pressing the same button again tells whether the selection survived: only a move that
    // happened clears it, and then the second press asks for a selection.
    press(c.button);
    const bool reloaded = c.swappedWith >= 0;
    EXPECT_EQ(!ui.texts().isEmpty() && ui.texts().last() == "You must select a category to move.", reloaded);
}

const char *OutOfType = "You can't move a category out of its type sequence.";

// Moves within a type swap; crossing into the neighbouring type is refused; Up on the first row
// does nothing and says nothing. Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Moves, CategoryMoves,
                         ::testing::Values(MoveCase{"UpWithinType", 1, "UpButton", "", 0},
                                           MoveCase{"DownWithinType", 2, "DownButton", "", 3},
                                           MoveCase{"FirstLiabilityUpPastTheAssets", 2, "UpButton", OutOfType, -1},
                                           MoveCase{"LastAssetDownPastTheLiabilities", 1, "DownButton", OutOfType, -1},
                                           MoveCase{"FirstRowUp", 0, "UpButton", "", -1}),
                         [](const ::testing::TestParamInfo<MoveCase> &info) { return std::string(info.param.name); });

// The two categories of a move change places together: a write the ledger refuses half way
// is one message and the order as it was, not a crash and two categories in one place.
TEST_F(CategoriesWindow, AMoveTheLedgerRefusesHalfWayLeavesTheOrder)
{
    AddCategory("FIXED ASSETS", 1);
    open();
    const QStringList before = rows();
    // The temporary trigger aborts any update that sets a category's Sequence to 1, so the swap
    // fails at whichever of its two writes gives that value.
    RequireLedger()->exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE OF Sequence ON main.Categories "
                                         "WHEN NEW.Sequence = 1 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    click(1);
    press("UpButton");
    ASSERT_EQ(ui.messages().size(), 1u) << ui.texts().join(" | ").toStdString();
    // The refusal comes back as one critical message ending with the trigger's text.
    EXPECT_EQ(ui.messages()[0].kind, "critical");
    EXPECT_TRUE(ui.messages()[0].text.endsWith(" : refused")) << ui.messages()[0].text.toStdString();
    EXPECT_EQ(rows(), before);
    // Six standard categories plus FIXED ASSETS make seven, and seven distinct Sequence values
    // mean no two categories ended up in one place.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT Sequence) FROM Categories")), 7);
}

TEST_F(CategoriesWindow, TheLastRowDoesNotMoveDown)
{
    open();
    click(5);
    press("DownButton");
    EXPECT_EQ(rows(), DefaultRows);
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_F(CategoriesWindow, NewWhileEditingAndEditWhileAddingOnlyDing)
{
    open();
    click(1);
    press("EditButton");
    // New while editing only rings the bell: the edit form keeps its title and name.
    press("NewButton");
    EXPECT_EQ(ui.dings(), 1);
    EXPECT_EQ(frame()->title(), "Editing");
    EXPECT_EQ(nameBox()->text(), "LIABILITIES");

    press("CancelButton");
    EXPECT_FALSE(frame()->isVisible());
    EXPECT_EQ(nameBox()->text(), "");
    press("NewButton");
    // Edit while adding likewise only rings, leaving the New Category form and showing no text.
    press("EditButton");
    EXPECT_EQ(ui.dings(), 2);
    EXPECT_EQ(frame()->title(), "New Category");
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_F(CategoriesWindow, ARowWhoseCategoryIsGoneEndsTheProgram)
{
    open();
    {
        CategoryCore categories;
        // Category 5 is removed after the grid was filled, so the grid still lists it.
        categories.SetID(5);
        ASSERT_TRUE(categories.DeleteRecord());
    }
    // Clicking that row is expected to end the program with "Couldn't find a category".
    test::ExpectFatalExitInChild(
        ui, [&] { click(4); }, 2, "Couldn't find a category");
}

TEST_F(CategoriesWindow, ClickingARowAbandonsTheEditAndDeleteWaitsWhileEditing)
{
    open();
    click(1);
    press("EditButton");
    press("DeleteButton");
    EXPECT_TRUE(ui.messages().empty());
    // Clicking another row drops the edit and hides the form; the next Edit then works on the
    // newly clicked row.
    click(3);
    EXPECT_FALSE(frame()->isVisible());
    press("EditButton");
    EXPECT_EQ(nameBox()->text(), "REVENUE");
}
