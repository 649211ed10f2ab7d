// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/AccountList.h"

#include "ledger/ControlCore.h"
#include "support/JournalFixture.h"
#include "support/ListText.h"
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

// 1010 Cash, 1020 Bank made a master by its sub account 1020.1 Checking, 3900 Profit and
// Loss as the ledger's profit and loss account, and 6100 Advertising.
class Picker : public ::testing::Test {
protected:
    // Members are built in declaration order, and the ledger is built from env, so env must stay
    // declared above ledger.
    TestEnvironment env;
    ScriptedUserInterface ui;
    JournalLedger ledger{env};
    // These hold the account IDs returned by ledger.account, which tests compare with what the
    // picker reports.
    int cash = 0, bank = 0, checking = 0, profitAndLoss = 0, advertising = 0;
    std::unique_ptr<AccountList> picker;

    void SetUp() override
    {
        cash = ledger.account(1010, "Cash", Assets);
        bank = ledger.account(1020, "Bank", Assets);
        checking = ledger.account(1020.1f, "Checking", Assets);
        profitAndLoss = ledger.account(3900, "Profit and Loss", Equity);
        advertising = ledger.account(6100, "Advertising", Expenses);
        ledger.control([&](ControlCore &c) { c.SetPLAccount(profitAndLoss); });
        // The picker is created last, after every account and the profit and loss setting exist.
        picker = std::make_unique<AccountList>();
    }
    // Looks the list up by its object name, so renaming it in the picker breaks these helpers.
    QListWidget *list() const { return picker->findChild<QListWidget *>("AccountList"); }
    QPushButton *button(const char *name) const { return picker->findChild<QPushButton *>(name); }
    // Shows the picker modally, runs the action on it and returns once it is hidden; an
    // action that leaves it open fails the test instead of hanging it.
    void pick(const std::function<void()> &action)
    {
        WhenModalShows([&](QWidget *) {
            action();
            if (picker->isVisible()) {
                ADD_FAILURE() << "the picker stayed open";
                picker->reject();
            }
        });
        // exec() blocks until the hook's action (or the fallback reject) hides the picker.
        picker->exec();
    }
    // Gives the on-screen rectangle of a row, whose centre tests click.
    QRect rectOf(int row) const { return list()->visualItemRect(list()->item(row)); }
};

} // namespace

// Type 0 puts no type filter on the list. The master 1020 and the profit and loss account 3900 are
// left out. Each entry's UserRole data holds the account ID, not its number.
TEST_F(Picker, ListsPostingAccountsOnly)
{
    picker->ReloadAccounts(0);
    EXPECT_EQ(picker->windowTitle(), "Active Accounts");
    EXPECT_EQ(ListEntries(list()), (QStringList{"1010 : Cash", "1020.1 : Checking", "6100 : Advertising"}));
    EXPECT_EQ(list()->item(1)->data(Qt::UserRole).toInt(), checking);
    EXPECT_TRUE(picker->IsFilled());
}

// Each parameter pairs a type filter with the entries expected. The filter giving "3900 : Profit
// and Loss" shows that the profit and loss account is kept out only of the unfiltered list, and
// the filter giving an empty list matches none of the fixture's accounts.
class PickerTypeFilter : public Picker, public ::testing::WithParamInterface<std::pair<int, QStringList>> {};

TEST_P(PickerTypeFilter, ListsThatTypeWithoutMasters)
{
    picker->ReloadAccounts(GetParam().first);
    EXPECT_EQ(ListEntries(list()), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Types, PickerTypeFilter,
                         ::testing::Values(std::make_pair(1, QStringList{"1010 : Cash", "1020.1 : Checking"}),
                                           std::make_pair(3, QStringList{"3900 : Profit and Loss"}),
                                           std::make_pair(2, QStringList{})));

// The first right click orders by name (Advertising, Cash, Checking); a second one returns to
// number order.
TEST_F(Picker, ARightClickSwitchesBetweenNameAndNumberOrder)
{
    picker->ReloadAccounts(0);
    QTest::mouseClick(list()->viewport(), Qt::RightButton, {}, rectOf(0).center());
    EXPECT_EQ(ListEntries(list()), (QStringList{"6100 : Advertising", "1010 : Cash", "1020.1 : Checking"}));
    QTest::mouseClick(list()->viewport(), Qt::RightButton, {}, rectOf(0).center());
    EXPECT_EQ(ListEntries(list()), (QStringList{"1010 : Cash", "1020.1 : Checking", "6100 : Advertising"}));
}

// With account 0, the first row is current but nothing is marked, and OK without a click leaves
// Account() at 0.
TEST_F(Picker, ShowingHighlightsTheGivenAccountOrTheFirst)
{
    picker->SetAccount(0);
    pick([&] {
        EXPECT_EQ(list()->currentRow(), 0);
        EXPECT_TRUE(MarkedEntries(list()).isEmpty());
        button("OKButton")->click();
    });
    EXPECT_EQ(picker->Account(), 0); // OK without a click keeps what the caller gave
    picker->SetAccount(advertising);
    pick([&] {
        EXPECT_EQ(list()->currentItem()->text(), "6100 : Advertising");
        button("CancelButton")->click();
    });
}

// A single click changes Account() at once, and Cancel does not undo it; it only leaves the list
// unmarked.
TEST_F(Picker, AClickPicksAndCancelKeepsThePickWithoutMarks)
{
    picker->SetAccount(cash);
    pick([&] {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rectOf(2).center());
        EXPECT_EQ(picker->Account(), advertising);
        button("CancelButton")->click();
    });
    EXPECT_EQ(picker->Account(), advertising);
    EXPECT_TRUE(MarkedEntries(list()).isEmpty());
}

// The double click must close the picker itself, or pick() reports that it stayed open.
TEST_F(Picker, ADoubleClickPicksAndCloses)
{
    pick([&] {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rectOf(1).center());
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, rectOf(1).center());
    });
    EXPECT_EQ(picker->Account(), checking);
}

// NoUpdate moves the current row without selecting it. The key then picks Advertising from row 2
// and closes the picker.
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

// The hidden button only shows after ShowSelectAll(true). SelectedAccounts returns IDs in list
// order.
TEST_F(Picker, SelectAllIsOfferedOnlyWhenAskedAndMarksEveryEntry)
{
    picker->ReloadAccounts(0);
    EXPECT_TRUE(button("SelectAllButton")->isHidden());
    picker->ShowSelectAll(true);
    pick([&] {
        EXPECT_FALSE(button("SelectAllButton")->isHidden());
        button("SelectAllButton")->click();
        EXPECT_EQ(MarkedEntries(list()).size(), 3);
        button("OKButton")->click();
    });
    EXPECT_EQ(picker->SelectedAccounts(), (QList<int>{cash, checking, advertising}));
}

TEST_F(Picker, ReloadAccountsSeesAccountsAddedMeanwhile)
{
    picker->ReloadAccounts(0);
    ledger.account(1030, "Savings", Assets);
    pick([&] { button("OKButton")->click(); });
    EXPECT_EQ(ListEntries(list()).size(), 3); // filled once, not rebuilt on showing
    picker->ReloadAccounts(0);
    EXPECT_EQ(ListEntries(list()).size(), 4);
}

// With no accounts the list is empty, and OK leaves the caller's 7 in place without raising any
// message.
TEST(PickerOnAnEmptyLedger, IsEmptyAndOkKeepsTheCallersAccount)
{
    TestEnvironment env;
    ScriptedUserInterface ui;
    JournalLedger ledger(env);
    AccountList picker;
    picker.SetAccount(7);
    WhenModalShows([&](QWidget *) { picker.findChild<QPushButton *>("OKButton")->click(); });
    picker.exec();
    EXPECT_EQ(picker.findChild<QListWidget *>("AccountList")->count(), 0);
    EXPECT_EQ(picker.Account(), 7);
    EXPECT_TRUE(ui.messages().empty()) << ui.texts().join('|').toStdString();
}
