// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Tarvo.h"
#include "chart/ChartFixture.h"
#include "ledger/ControlCore.h"
#include "shell/Settings.h"
#include "support/ModalHelper.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <memory>

using namespace tarvo;
using test::Child;
using enum test::StandardCategory;

namespace {

// The menu actions that open the chart windows. The first test checks that each is disabled
// without a ledger and enabled with one.
const char *ChartEntries[] = {"mnuFileAccounts", "mnuFileSetupCategories", "mnuFileSetupDefaults"};

// Each test arranges the ledger first, using the base fixture's path, addAccount and ui, and only
// then builds the main window with start(). That way the settings and accounts written before it
// are what load() reads.
class ChartFromMainWindow : public test::ChartTest {
protected:
    std::unique_ptr<Tarvo> window;

    // Builds a fresh main window and loads it. A second call replaces the earlier window, because
    // the unique_ptr is reassigned.
    void start()
    {
        window = std::make_unique<Tarvo>();
        ASSERT_TRUE(window->load());
    }
    // Finds a named QAction among the main window's children. Tests use it both to trigger
    // commands and to read their enabled or visible state.
    QAction *entry(const char *name) const { return Child<QAction>(window.get(), name); }
    // The entries of the main window's account picker.
    QStringList pickerEntries() const
    {
        // Reads the picker's rows in display order as "number : name" text, the form the
        // expectations compare against.
        auto *list = Child<QListWidget>(window.get(), "AccountList");
        QStringList entries;
        for (int i = 0; i < list->count(); ++i)
            entries << list->item(i)->text();
        return entries;
    }
};

} // namespace

TEST_F(ChartFromMainWindow, TheChartWindowsNeedALedger)
{
    // An empty current-database setting makes the window load with no ledger.
    Settings::SetCurrentDatabase(QString());
    start();
    for (const char *name : ChartEntries)
        EXPECT_FALSE(entry(name)->isEnabled()) << name;
    // The first window is destroyed before the setting changes, so the second start() builds a
    // window that loads the ledger at path.
    window.reset();

    Settings::SetCurrentDatabase(path);
    start();
    for (const char *name : ChartEntries)
        EXPECT_TRUE(entry(name)->isEnabled()) << name;
}

TEST_F(ChartFromMainWindow, ClosingAccountsReloadsThePicker)
{
    addAccount(1000, "Cash", Assets);
    start();
    // The handler is registered before the trigger that opens the Accounts window, and it runs
    // once that modal shows. It adds account 6000 and closes the window, so the trigger can
    // return.
    test::WhenModalShows([](QWidget *accounts) {
        EXPECT_EQ(accounts->windowTitle(), "Accounts");
        Child<QAction>(accounts, "mnuEditNew")->trigger();
        Child<QLineEdit>(accounts, "NumberBox")->setText("6000");
        Child<QLineEdit>(accounts, "NameBox")->setText("Rent");
        Child<QPushButton>(accounts, "OKButton")->click();
        accounts->close();
    });
    entry("mnuFileAccounts")->trigger();
    // Once the modal has closed, the picker holds the earlier account and the new one in number
    // order.
    EXPECT_EQ(pickerEntries(), QStringList({"1000 : Cash", "6000 : Rent"}));
}

TEST_F(ChartFromMainWindow, CategoriesOpensOnTheLedger)
{
    start();
    int rows = 0;
    test::WhenModalShows([&rows](QWidget *categories) {
        EXPECT_EQ(categories->windowTitle(), "Define Categories");
        // The row count is read inside the handler, while the categories window is still open.
        rows = Child<QTableWidget>(categories, "Grid")->rowCount();
        categories->close();
    });
    entry("mnuFileSetupCategories")->trigger();
    EXPECT_EQ(rows, 6);
}

TEST_F(ChartFromMainWindow, EmptyingTheCheckRegisterDefaultTakesAwayTheCheckRegister)
{
    const int bank = addAccount(1000, "Bank", Assets);
    const int profitAndLoss = addAccount(3900, "Profit and Loss", Equity);
    {
        // The braces end this ControlCore's lifetime before start() loads the window.
        ControlCore control;
        control.SetCheckRegisterAccount(bank);
        control.SetPLAccount(profitAndLoss);
    }
    start();
    // With a check register account set, the Checks journal action is shown.
    EXPECT_TRUE(entry("mnuJournalChecks")->isVisible());

    // The profit and loss default goes too: the picker, which left it out, then offers it.
    test::WhenModalShows([](QWidget *defaults) {
        EXPECT_EQ(defaults->windowTitle(), "Set Defaults");
        Child<QLineEdit>(defaults, "CheckRegisterNumberBox")->clear();
        Child<QLineEdit>(defaults, "PLNumberBox")->clear();
        defaults->close();
    });
    entry("mnuFileSetupDefaults")->trigger();
    // The emptied box stores 0 as the check register account, which a fresh ControlCore reads
    // back.
    EXPECT_EQ(ControlCore().CheckRegisterAccount(), 0);
    EXPECT_FALSE(entry("mnuJournalChecks")->isVisible());
    EXPECT_EQ(pickerEntries(), QStringList({"1000 : Bank", "3900 : Profit and Loss"}));
}

TEST_F(ChartFromMainWindow, DeletingTheCreditCardAccountTakesAwayItsJournal)
{
    const int card = addAccount(2000, "Visa", Liabilities);
    ControlCore().SetCreditCardJournalAccount(card);
    start();
    // The credit card journal is made current first, so the test can watch the state label fall
    // back to GENERAL JOURNAL after the deletion.
    entry("mnuJournalCredit")->trigger();
    EXPECT_EQ(Child<QLabel>(window.get(), "StateBox")->text(), "CREDIT CARD JOURNAL");

    test::WhenModalShows([this](QWidget *accounts) {
        // Row 0 is the only account, Visa. The Yes answer is queued before Delete, so the
        // confirmation that Delete asks gets its reply.
        test::ClickRow(Child<QTableWidget>(accounts, "Grid"), 0);
        ui.answer(Answer::Yes);
        Child<QAction>(accounts, "mnuEditDelete")->trigger();
        accounts->close();
    });
    entry("mnuFileAccounts")->trigger();
    EXPECT_EQ(ControlCore().CreditCardJournalAccount(), 0);
    EXPECT_FALSE(entry("mnuJournalCredit")->isVisible());
    EXPECT_EQ(Child<QLabel>(window.get(), "StateBox")->text(), "GENERAL JOURNAL");
    // However it is reached, the journal no longer names the account that is gone.
    entry("mnuJournalCredit")->trigger();
    // ui.texts() holds every message shown so far. Only the delete question is there, so
    // triggering the journal again showed nothing more.
    EXPECT_EQ(ui.texts(), QStringList{"Are you sure?\n2000 : Visa"});
}
