// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/LookupConsole.h"

#include "ledger/LookupCore.h"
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

// Four remembered descriptions and the console open on them.
class Console : public ::testing::Test {
protected:
    // Members are built in declaration order, so env must come before ledger, which is made in
    // env's folder.
    TestEnvironment env;
    ScriptedUserInterface ui;
    JournalLedger ledger{env};
    std::unique_ptr<LookupConsole> console;
    // Counts the console's refilled signals, one per rebuild of its list.
    int refills = 0;

    void SetUp() override
    {
        {
            LookupCore lookup;
            for (const char *text : {"Office rent", "Office supplies", "Bank fees", "Postage"})
                ASSERT_TRUE(lookup.Add(text));
        }
        console = std::make_unique<LookupConsole>();
        // The unique_ptr owns the console; with WA_DeleteOnClose left on, closing it would delete
        // it, and the unique_ptr would then delete it a second time.
        console->setAttribute(Qt::WA_DeleteOnClose, false);
        QObject::connect(console.get(), &LookupConsole::refilled, [this] { ++refills; });
        console->show();
    }
    QListWidget *list() const { return console->findChild<QListWidget *>("NameList"); }
    QLineEdit *nameBox() const { return console->findChild<QLineEdit *>("NameBox"); }
    QPushButton *button(const char *name) const { return console->findChild<QPushButton *>(name); }
    // Reads what the lookup store holds, apart from the list, by calling FirstRecord and then
    // NextRecord until it returns an empty text.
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
    // The descriptions were added as rent, supplies, fees, postage, but are listed in alphabetical
    // order.
    EXPECT_EQ(ListEntries(list()), (QStringList{"Bank fees", "Office rent", "Office supplies", "Postage"}));
    EXPECT_EQ(button("AddButton")->text(), "&Add");
    EXPECT_EQ(button("DeleteButton")->text(), "&Delete");
    EXPECT_EQ(button("DeleteAllButton")->text(), "Dele&te All");
}

// The spaces around "  Fuel " are trimmed before it is stored, and Return adds without closing the
// console.
TEST_F(Console, EnterInTheBoxAddsAndEmptiesIt)
{
    QTest::keyClicks(nameBox(), "  Fuel ");
    QTest::keyClick(nameBox(), Qt::Key_Return);
    EXPECT_TRUE(console->isVisible());
    EXPECT_EQ(refills, 1);
    EXPECT_TRUE(ListEntries(list()).contains("Fuel"));
    EXPECT_EQ(nameBox()->text(), "");
}

// "office RENT" differs from the stored "Office rent" only in case and is refused: there is no
// refill and four entries stay, but the box is still emptied.
TEST_F(Console, ARefusedDescriptionLeavesTheListAndEmptiesTheBox)
{
    nameBox()->setText("office RENT");
    button("AddButton")->click();
    EXPECT_EQ(refills, 0);
    EXPECT_EQ(ListEntries(list()).size(), 4);
    EXPECT_EQ(nameBox()->text(), "");
}

// Rows 0, 2 and 3 are removed with a single refill, not one per row, and the list and the store
// both keep only row 1.
TEST_F(Console, DeletesEverySelectedDescriptionWithOneRefill)
{
    for (int row : {0, 2, 3})
        list()->item(row)->setSelected(true);
    button("DeleteButton")->click();
    EXPECT_EQ(refills, 1);
    EXPECT_EQ(ListEntries(list()), QStringList{"Office rent"});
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
    // The first click selects row 3 (Postage); the double click on the same row then deletes that
    // selection.
    const QPoint row = list()->visualItemRect(list()->item(3)).center();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, row);
    EXPECT_EQ(stored(), (QStringList{"Bank fees", "Office rent", "Office supplies"}));
}

class ConsoleDeleteAll : public Console, public ::testing::WithParamInterface<bool> {};

TEST_P(ConsoleDeleteAll, AsksFirst)
{
    // The scripted answer is set before the click, because the confirmation is asked during the
    // click.
    const bool yes = GetParam();
    ui.answer(yes ? Answer::Yes : Answer::No);
    button("DeleteAllButton")->click();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].caption, "Checking");
    EXPECT_EQ(ui.messages()[0].text, "Are you sure?");
    // Yes empties both the store and the list; No leaves all four.
    EXPECT_EQ(stored().size(), yes ? 0 : 4);
    EXPECT_EQ(list()->count(), yes ? 0 : 4);
}

// Bool runs the suite once with false and once with true.
INSTANTIATE_TEST_SUITE_P(Answers, ConsoleDeleteAll, ::testing::Bool());
