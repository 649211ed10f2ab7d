// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/AccountList.h"
#include "journal/LookupConsole.h"
#include "ledger/ControlCore.h"
#include "ledger/LookupCore.h"
#include "support/JournalFixture.h"
#include "support/ModalHelper.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Texts of every row in display order, whether or not they are selected.
QStringList entries(const QListWidget *list)
{
    QStringList out;
    for (int row = 0; row < list->count(); ++row)
        out << list->item(row)->text();
    return out;
}

// Texts of the selected rows only; the current row counts only if it is also selected.
QStringList marked(const QListWidget *list)
{
    QStringList out;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected())
            out << list->item(row)->text();
    return out;
}

// 1010 Cash, 1020 Bank made a master by its sub account 1020.1 Checking, 3900 Profit and
// Loss as the ledger's profit and loss account, and 6100 Advertising.
class Picker : public ::testing::Test {
protected:
    // Declaration order matters: the ledger is made in env's folder, so env comes first.
    TestEnvironment env;
    ScriptedUserInterface ui;
    JournalLedger ledger{env};
    // Account ids returned by the store; they are set in SetUp, so each test sees its own ledger's
    // ids.
    int cash = 0, bank = 0, checking = 0, profitAndLoss = 0, advertising = 0;
    std::unique_ptr<AccountList> picker;

    void SetUp() override
    {
        // AccountListFilled lives outside the fixture, so it is reset here; otherwise a fill from
        // an earlier test would let ListsPostingAccountsOnly pass without its own fill.
        AccountListFilled = false;
        cash = ledger.account(1010, "Cash", Assets);
        bank = ledger.account(1020, "Bank", Assets);
        // The sub account 1020.1 makes 1020 a master, and a master is left out of every list the
        // tests check.
        checking = ledger.account(1020.1f, "Checking", Assets);
        profitAndLoss = ledger.account(3900, "Profit and Loss", Equity);
        advertising = ledger.account(6100, "Advertising", Expenses);
        // Setting 3900 as the profit and loss account keeps it out of the unfiltered list, while
        // the type 3 filter still lists it.
        ledger.control([&](ControlCore &c) { c.SetPLAccount(profitAndLoss); });
        picker = std::make_unique<AccountList>();
    }
    QListWidget *list() const { return picker->findChild<QListWidget *>("AccountList"); }
    QPushButton *button(const char *name) const { return picker->findChild<QPushButton *>(name); }
    // Shows the picker modally, runs the action on it and returns once it is hidden; an
    // action that leaves it open fails the test instead of hanging it.
    void pick(const std::function<void()> &action)
    {
        // The callback is registered before exec, because exec blocks until the dialog closes; the
        // action runs inside the modal loop.
        WhenModalShows([&](QWidget *) {
            action();
            if (picker->isVisible()) {
                ADD_FAILURE() << "the picker stayed open";
                // Rejecting ends exec, so an action that forgets to close the picker fails the
                // test instead of leaving it waiting forever.
                picker->reject();
            }
        });
        picker->exec();
    }
    // Item rectangles are in viewport coordinates, so the clicks below are sent to the viewport
    // and not to the list.
    QRect rectOf(int row) const { return list()->visualItemRect(list()->item(row)); }
};

} // namespace

TEST_F(Picker, ListsPostingAccountsOnly)
{
    // Type 0 lists every type; the master 1020 and the profit and loss account 3900 are left out,
    // and each row's UserRole holds the account id.
    picker->ReloadAccounts(0);
    EXPECT_EQ(picker->windowTitle(), "Active Accounts");
    EXPECT_EQ(entries(list()), (QStringList{"1010 : Cash", "1020.1 : Checking", "6100 : Advertising"}));
    EXPECT_EQ(list()->item(1)->data(Qt::UserRole).toInt(), checking);
    EXPECT_TRUE(AccountListFilled);
}

class PickerTypeFilter : public Picker, public ::testing::WithParamInterface<std::pair<int, QStringList>> {};

// The parameter pairs an account type with the entries expected for it.
TEST_P(PickerTypeFilter, ListsThatTypeWithoutMasters)
{
    picker->ReloadAccounts(GetParam().first);
    EXPECT_EQ(entries(list()), GetParam().second);
}

// No liability account is made, so type 2 gives an empty list; type 3 lists the profit and loss
// account that type 0 omits.
INSTANTIATE_TEST_SUITE_P(Types, PickerTypeFilter,
                         ::testing::Values(std::make_pair(1, QStringList{"1010 : Cash", "1020.1 : Checking"}),
                                           std::make_pair(3, QStringList{"3900 : Profit and Loss"}),
                                           std::make_pair(2, QStringList{})));

// A right click re-sorts: by name Advertising comes before Cash and Checking, and a second right
// click goes back to number order.
TEST_F(Picker, ARightClickSwitchesBetweenNameAndNumberOrder)
{
    picker->ReloadAccounts(0);
    QTest::mouseClick(list()->viewport(), Qt::RightButton, {}, rectOf(0).center());
    EXPECT_EQ(entries(list()), (QStringList{"6100 : Advertising", "1010 : Cash", "1020.1 : Checking"}));
    QTest::mouseClick(list()->viewport(), Qt::RightButton, {}, rectOf(0).center());
    EXPECT_EQ(entries(list()), (QStringList{"1010 : Cash", "1020.1 : Checking", "6100 : Advertising"}));
}

TEST_F(Picker, ShowingHighlightsTheGivenAccountOrTheFirst)
{
    // An id of 0 matches no row, so row 0 becomes current without being selected; OK without a
    // click then leaves Account at 0.
    picker->SetAccount(0);
    pick([&] {
        EXPECT_EQ(list()->currentRow(), 0);
        EXPECT_TRUE(marked(list()).isEmpty());
        button("OKButton")->click();
    });
    EXPECT_EQ(picker->Account(), 0); // OK without a click keeps what the caller gave
    // An id that is in the list makes its row current when the picker shows.
    picker->SetAccount(advertising);
    pick([&] {
        EXPECT_EQ(list()->currentItem()->text(), "6100 : Advertising");
        button("CancelButton")->click();
    });
}

// The left click sets Account at once, before any button is pressed; Cancel does not bring back
// cash, and no row is left selected.
TEST_F(Picker, AClickPicksAndCancelKeepsThePickWithoutMarks)
{
    picker->SetAccount(cash);
    pick([&] {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rectOf(2).center());
        EXPECT_EQ(picker->Account(), advertising);
        button("CancelButton")->click();
    });
    EXPECT_EQ(picker->Account(), advertising);
    EXPECT_TRUE(marked(list()).isEmpty());
}

// The first click makes row 1 current; the double click picks checking and closes, so pick returns
// without its failure.
TEST_F(Picker, ADoubleClickPicksAndCloses)
{
    pick([&] {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rectOf(1).center());
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, rectOf(1).center());
    });
    EXPECT_EQ(picker->Account(), checking);
}

// A key on row 0 does nothing. NoUpdate moves the current row to 2 without selecting it, and the
// next key picks advertising and closes.
TEST_F(Picker, ATypedKeyPicksTheCurrentEntryUnlessItIsTheFirst)
{
    picker->SetAccount(0);
    pick([&] {
        QTest::keyClick(list(), Qt::Key_X);
        EXPECT_TRUE(picker->isVisible()); // the first entry: nothing happens
        list()->setCurrentRow(2, QItemSelectionModel::NoUpdate);
        QTest::keyClick(list(), Qt::Key_X);
    });
    EXPECT_EQ(picker->Account(), advertising);
}

// The button stays hidden until ShowSelectAll(true); SelectedAccounts returns the ids in list
// order (cash, checking, advertising).
TEST_F(Picker, SelectAllIsOfferedOnlyWhenAskedAndMarksEveryEntry)
{
    picker->ReloadAccounts(0);
    EXPECT_TRUE(button("SelectAllButton")->isHidden());
    picker->ShowSelectAll(true);
    pick([&] {
        EXPECT_FALSE(button("SelectAllButton")->isHidden());
        button("SelectAllButton")->click();
        EXPECT_EQ(marked(list()).size(), 3);
        button("OKButton")->click();
    });
    EXPECT_EQ(picker->SelectedAccounts(), (QList<int>{cash, checking, advertising}));
}

// An account added after the fill is not shown when the picker opens (3 rows); only an explicit
// ReloadAccounts brings it in (4 rows).
TEST_F(Picker, ReloadAccountsSeesAccountsAddedMeanwhile)
{
    picker->ReloadAccounts(0);
    ledger.account(1030, "Savings", Assets);
    pick([&] { button("OKButton")->click(); });
    EXPECT_EQ(entries(list()).size(), 3); // filled once, not rebuilt on showing
    picker->ReloadAccounts(0);
    EXPECT_EQ(entries(list()).size(), 4);
}

// No fixture and no accounts here: the picker opens empty, OK keeps the caller's 7, and nothing is
// reported to the user.
TEST(PickerOnAnEmptyLedger, IsEmptyAndOkKeepsTheCallersAccount)
{
    TestEnvironment env;
    ScriptedUserInterface ui;
    JournalLedger ledger(env);
    AccountList picker;
    picker.SetAccount(7);
    // Registered before exec, which blocks; the click closes the dialog from inside its modal
    // loop.
    WhenModalShows([&](QWidget *) { picker.findChild<QPushButton *>("OKButton")->click(); });
    picker.exec();
    EXPECT_EQ(picker.findChild<QListWidget *>("AccountList")->count(), 0);
    EXPECT_EQ(picker.Account(), 7);
    // The joined texts are printed only when the check fails, to show what was reported.
    EXPECT_TRUE(ui.messages().empty()) << ui.texts().join('|').toStdString();
}

namespace {

// Four remembered descriptions and the console open on them.
class Console : public ::testing::Test {
protected:
    // Built in declaration order: env first, then ui, then the ledger in env's folder.
    TestEnvironment env;
    ScriptedUserInterface ui;
    JournalLedger ledger{env};
    std::unique_ptr<LookupConsole> console;
    // Incremented once per refilled signal from the console.
    int refills = 0;

    void SetUp() override
    {
        {
            LookupCore lookup;
            for (const char *text : {"Office rent", "Office supplies", "Bank fees", "Postage"})
                ASSERT_TRUE(lookup.Add(text));
        }
        console = std::make_unique<LookupConsole>();
        // Kept off so that only the unique_ptr deletes the console.
        console->setAttribute(Qt::WA_DeleteOnClose, false);
        QObject::connect(console.get(), &LookupConsole::refilled, [this] { ++refills; });
        console->show();
    }
    QListWidget *list() const { return console->findChild<QListWidget *>("NameList"); }
    QLineEdit *nameBox() const { return console->findChild<QLineEdit *>("NameBox"); }
    QPushButton *button(const char *name) const { return console->findChild<QPushButton *>(name); }
    // Walks the store directly, from FirstRecord, until NextRecord gives an empty text.
    static QStringList stored()
    {
        LookupCore lookup;
        QStringList out;
        if (lookup.FirstRecord())
            for (QString t = lookup.NextRecord(); !t.isEmpty(); t = lookup.NextRecord())
                out << t;
        return out;
    }
};

} // namespace

TEST_F(Console, ListsTheRememberedDescriptions)
{
    EXPECT_EQ(console->windowTitle(), "Edit Auto Complete List");
    EXPECT_FALSE(console->isModal());
    EXPECT_EQ(entries(list()), (QStringList{"Bank fees", "Office rent", "Office supplies", "Postage"}));
    EXPECT_EQ(button("AddButton")->text(), "&Add");
    EXPECT_EQ(button("DeleteButton")->text(), "&Delete");
    EXPECT_EQ(button("DeleteAllButton")->text(), "Dele&te All");
}

// "  Fuel " is stored trimmed, the console stays open, and the box is emptied.
TEST_F(Console, EnterInTheBoxAddsAndEmptiesIt)
{
    QTest::keyClicks(nameBox(), "  Fuel ");
    QTest::keyClick(nameBox(), Qt::Key_Return);
    EXPECT_TRUE(console->isVisible());
    EXPECT_EQ(refills, 1);
    EXPECT_TRUE(entries(list()).contains("Fuel"));
    EXPECT_EQ(nameBox()->text(), "");
}

// A description that differs from a stored one only in case is refused without a refill.
TEST_F(Console, ARefusedDescriptionLeavesTheListAndEmptiesTheBox)
{
    nameBox()->setText("office RENT");
    button("AddButton")->click();
    EXPECT_EQ(refills, 0);
    EXPECT_EQ(entries(list()).size(), 4);
    EXPECT_EQ(nameBox()->text(), "");
}

// Three selected rows are deleted from the list and the store with one refill.
TEST_F(Console, DeletesEverySelectedDescriptionWithOneRefill)
{
    for (int row : {0, 2, 3})
        list()->item(row)->setSelected(true);
    button("DeleteButton")->click();
    EXPECT_EQ(refills, 1);
    EXPECT_EQ(entries(list()), QStringList{"Office rent"});
    EXPECT_EQ(stored(), QStringList{"Office rent"});
}

TEST_F(Console, DeleteWithNothingSelectedDoesNothing)
{
    button("DeleteButton")->click();
    EXPECT_EQ(refills, 0);
    EXPECT_EQ(stored().size(), 4);
}

TEST_F(Console, ADoubleClickDeletesTheSelection)
{
    // Clicking row 3 first selects it, so the double click deletes Postage.
    const QPoint row = list()->visualItemRect(list()->item(3)).center();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, row);
    EXPECT_EQ(stored(), (QStringList{"Bank fees", "Office rent", "Office supplies"}));
}

class ConsoleDeleteAll : public Console, public ::testing::WithParamInterface<bool> {};

// The answer is scripted before the click; only Yes empties the store and the list.
TEST_P(ConsoleDeleteAll, AsksFirst)
{
    const bool yes = GetParam();
    ui.answer(yes ? Answer::Yes : Answer::No);
    button("DeleteAllButton")->click();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].caption, "Checking");
    EXPECT_EQ(ui.messages()[0].text, "Are you sure?");
    EXPECT_EQ(stored().size(), yes ? 0 : 4);
    EXPECT_EQ(list()->count(), yes ? 0 : 4);
}

INSTANTIATE_TEST_SUITE_P(Answers, ConsoleDeleteAll, ::testing::Bool());
