// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/Accounts.h"

#include "chart/ChartFixture.h"
#include "ledger/AccountCore.h"
#include "ledger/ControlCore.h"
#include "ledger/TransactionCore.h"
#include "shell/GridUtil.h"
#include "shell/Settings.h"
#include "shell/WidgetUtil.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <memory>

using namespace tarvo;
using test::Child;
using enum test::StandardCategory;

namespace {

// The Accounts window is built with its default arguments here, so these tests use none of the
// print settings or picker from the details tests.
class AccountsWindow : public test::ChartTest {
protected:
    std::unique_ptr<Accounts> window;

    void open()
    {
        window = std::make_unique<Accounts>();
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    QTableWidget *grid() const { return Child<QTableWidget>(window.get(), "Grid"); }
    QStringList rows() const { return test::GridRows(grid()); }
    // A missing number records a failure and returns -1.
    int rowOf(const QString &number) const
    {
        for (int r = 0; r < grid()->rowCount(); ++r)
            if (grid()->item(r, 0)->text() == number)
                return r;
        ADD_FAILURE() << "no row " << number.toStdString();
        return -1;
    }
    void click(const QString &number) { test::ClickRow(grid(), rowOf(number)); }
    void run(const char *entry) { Child<QAction>(window.get(), entry)->trigger(); }
    void press(const char *button) { Child<QPushButton>(window.get(), button)->click(); }
    QGroupBox *frame() const { return Child<QGroupBox>(window.get(), "EditFrame"); }
    QLineEdit *numberBox() const { return Child<QLineEdit>(window.get(), "NumberBox"); }
    QLineEdit *nameBox() const { return Child<QLineEdit>(window.get(), "NameBox"); }
    QComboBox *categoryList() const { return Child<QComboBox>(window.get(), "CategoryList"); }
    // Selects by the category ID stored as item data. An ID not in the list gives index -1, which
    // leaves the box with no current entry.
    void chooseCategory(int id) { categoryList()->setCurrentIndex(categoryList()->findData(id)); }
    // New, the entries, OK.
    void enter(const QString &number, const QString &name, int category, bool reconcilable = false)
    {
        run("mnuEditNew");
        numberBox()->setText(number);
        nameBox()->setText(name);
        chooseCategory(category);
        Child<QCheckBox>(window.get(), "ReconcilableCheck")->setChecked(reconcilable);
        press("OKButton");
    }
};

} // namespace

// Accounts are listed by number with masters labelled "(MASTER)". Row 0 is current, yet nothing is
// selected. Column 0 is 1000 twips wide and the names take the rest.
TEST_F(AccountsWindow, ListsTheChartByNumberAndReSortsByAHeadingClick)
{
    const int bank = addAccount(1000, "Bank", Assets);
    addAccount(1000.1f, "Bank Checking", Assets);
    addAccount(4000, "Sales", Revenue);
    addAccount(1500, "Autos", Assets);
    open();
    EXPECT_EQ(window->windowTitle(), "Accounts");
    EXPECT_TRUE(IsMaster(bank));
    EXPECT_EQ(rows(), QStringList({"1000 | Bank (MASTER) | ASSETS", "1000.1 | Bank Checking | ASSETS",
                                   "1500 | Autos | ASSETS", "4000 | Sales | REVENUE"}));
    EXPECT_EQ(grid()->currentRow(), 0);
    EXPECT_TRUE(grid()->selectedItems().isEmpty());
    EXPECT_EQ(grid()->columnWidth(0), TwipsToPixels(1000, grid()));
    EXPECT_GE(grid()->columnWidth(1), TwipsToPixels(5000, grid())); // the names take what is left

    // Clicking the name heading sorts by name: Autos first, then Bank (MASTER), Bank Checking and
    // Sales. The click at x=5 hits the number heading and restores number order, again with no
    // selection.
    QHeaderView *header = grid()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(rows()[0], "1500 | Autos | ASSETS");
    EXPECT_EQ(rows()[3], "4000 | Sales | REVENUE");
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(rows()[0], "1000 | Bank (MASTER) | ASSETS");
    EXPECT_TRUE(grid()->selectedItems().isEmpty());

    // The category list holds every category, the last one chosen.
    EXPECT_EQ(categoryList()->count(), 6);
    EXPECT_EQ(categoryList()->currentText(), "EXPENSES");
    EXPECT_EQ(categoryList()->itemData(0).toInt(), Assets);
}

TEST_F(AccountsWindow, MenusAndToolbarWithOtherYearsUnavailableForOneYear)
{
    open();
    // Each entry pairs an action's object name with its caption, including the & mnemonics.
    const std::vector<std::pair<const char *, const char *>> entries{
        {"mnuFile", "&File"},
        {"mnuFilePrintNumeric", "Print &Numeric List of Accounts"},
        {"mnuFilePrintAlphabetic", "Print &Alphabetic List of Accounts"},
        {"mnuFileExit", "E&xit"},
        {"mnuEdit", "&Edit"},
        {"mnuEditNew", "&New"},
        {"mnuEditEdit", "&Edit"},
        {"mnuEditDelete", "&Delete"},
        {"mnuView", "&View and Print"},
        {"mnuViewView", "&View This Account's Details For This Year"},
        {"mnuViewPrint", "&Print This Account's Details For This Year"},
        {"mnuViewMultiple", "Print &Multiple Account Details For This Year..."},
        {"mnuViewOtherYearsSingle", "View This Account's Details For Other Years..."},
        {"mnuPrintOtherYearsSingle", "Print This Account's Details For Other Years..."},
        {"mnuPrintOtherYearsMultiple", "Print Multiple Account Details For Other Years..."},
    };
    // With no postings there is only one fiscal year, so only the three other-years entries are
    // disabled.
    const QStringList unavailable{"mnuViewOtherYearsSingle", "mnuPrintOtherYearsSingle", "mnuPrintOtherYearsMultiple"};
    for (const auto &[name, caption] : entries) {
        QAction *action = Child<QAction>(window.get(), name);
        ASSERT_TRUE(action);
        EXPECT_EQ(action->text(), caption) << name;
        EXPECT_EQ(action->isEnabled(), !unavailable.contains(name)) << name;
    }
    auto *toolbar = Child<QToolBar>(window.get(), "Toolbar1");
    QStringList keys;
    for (QAction *action : toolbar->actions())
        keys << action->iconText() + (action->isEnabled() ? "" : " (off)");
    // A disabled button would carry " (off)"; the expected list shows all six enabled.
    EXPECT_EQ(keys, QStringList({"New", "Edit", "Delete", "View", "Print", "Multiple"}));
}

// Return moves focus from number to name to category. After OK the frame hides and its fields
// reset, and the new row's first cell is selected. Edit still asks for a selection, so this
// highlight does not count as choosing an account for Edit.
TEST_F(AccountsWindow, SavingANewAccountShowsItAndClearsTheSelection)
{
    open();
    run("mnuEditNew");
    EXPECT_TRUE(frame()->isVisible());
    EXPECT_EQ(frame()->title(), "New Account");
    EXPECT_TRUE(numberBox()->hasFocus());
    QTest::keyClicks(numberBox(), "1010");
    QTest::keyClick(numberBox(), Qt::Key_Return);
    EXPECT_TRUE(nameBox()->hasFocus());
    QTest::keyClicks(nameBox(), "Cash in Bank");
    QTest::keyClick(nameBox(), Qt::Key_Return);
    EXPECT_TRUE(categoryList()->hasFocus());
    chooseCategory(Assets);
    Child<QCheckBox>(window.get(), "ReconcilableCheck")->setChecked(true);
    press("OKButton");

    EXPECT_EQ(rows(), QStringList{"1010 | Cash in Bank | ASSETS"});
    EXPECT_FALSE(frame()->isVisible());
    EXPECT_EQ(numberBox()->text(), "");
    EXPECT_FALSE(Child<QCheckBox>(window.get(), "ReconcilableCheck")->isChecked());
    EXPECT_TRUE(grid()->item(0, 0)->isSelected());
    run("mnuEditEdit");
    EXPECT_EQ(ui.texts(), QStringList{"You must select an account"});
}

// Each case names a number, a category and the single message it must raise.
struct Refusal {
    const char *name;
    const char *number;
    int category;
    const char *message;
};

class AccountRefusals : public AccountsWindow, public ::testing::WithParamInterface<Refusal> {};

// With 1000 Cash (assets) and 4000 Sales (revenue); a refused save keeps the frame open.
TEST_P(AccountRefusals, KeepTheEntriesForAnotherTry)
{
    addAccount(1000, "Cash", Assets);
    addAccount(4000, "Sales", Revenue);
    open();
    const Refusal r = GetParam();
    enter(r.number, "New One", r.category);
    EXPECT_EQ(ui.texts(), QStringList{r.message});
    EXPECT_EQ(rows().size(), 2);
    EXPECT_TRUE(frame()->isVisible());
    EXPECT_EQ(numberBox()->text(), r.number);
    EXPECT_EQ(nameBox()->text(), "New One");
}

// Below 1000, above 9999.9 and non-numeric text all get this same message.
const char *Range = "Account number must be between 1000 and 9999.9";

// The cases cover: 3000 as an expense placed before revenue 4000, 5000 as an asset placed after
// it, and sub 2000.5 with no 2000 master. The name lambda turns each case's name into its test
// name.
INSTANTIATE_TEST_SUITE_P(
    Rules, AccountRefusals,
    ::testing::Values(Refusal{"BelowRange", "999", Assets, Range}, Refusal{"AboveRange", "10000", Expenses, Range},
                      Refusal{"NoNumber", "cash", Assets, Range},
                      Refusal{"Duplicate", "1000", Assets, "Duplicate Account Number"},
                      Refusal{"ExpenseBeforeRevenue", "3000", Expenses, "Account category is out of sequence"},
                      Refusal{"AssetAfterRevenue", "5000", Assets, "Account category is out of sequence"},
                      Refusal{"SubWithoutMaster", "2000.5", Liabilities,
                              "This sub account has no master account. You must create a master account first."}),
    [](const ::testing::TestParamInfo<Refusal> &info) { return std::string(info.param.name); });

// 9999.9 is the upper bound itself. Saving it also makes 9999 a master.
TEST_F(AccountsWindow, TheHighestSubAccountNumberIsAccepted)
{
    addAccount(9999, "Suspense", Expenses);
    open();
    enter("9999.9", "Suspense Sub", Expenses);
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_EQ(rows(), QStringList({"9999 | Suspense (MASTER) | EXPENSES", "9999.9 | Suspense Sub | EXPENSES"}));
}

// Cash has two postings, so adding sub 1000.1 first asks the exclamation question. A No saves
// nothing, leaves 1000 a plain account and keeps the frame open. A Yes creates the sub-account,
// after which the query on the master's transactions is expected to return 0.
TEST_F(AccountsWindow, AMastersTransactionsMoveToItsFirstSubAccountOnlyOnYes)
{
    const int cash = addAccount(1000, "Cash", Assets);
    Post(cash);
    Post(cash);
    open();

    ui.answer(Answer::No);
    enter("1000.1", "Petty Cash", Assets);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].kind, "exclamation");
    EXPECT_EQ(ui.messages()[0].caption, "Tarvo");
    EXPECT_EQ(
        ui.messages()[0].text,
        "All transactions in this account's master account\nwill be moved to the new sub-account you're creating.");
    EXPECT_EQ(rows(), QStringList{"1000 | Cash | ASSETS"});
    EXPECT_FALSE(IsMaster(cash));
    EXPECT_TRUE(frame()->isVisible());

    ui.answer(Answer::Yes);
    press("OKButton");
    EXPECT_EQ(rows(), QStringList({"1000 | Cash (MASTER) | ASSETS", "1000.1 | Petty Cash | ASSETS"}));
    TransactionCore transactions;
    EXPECT_EQ(transactions.SetSQL("SELECT * FROM [Transactions] WHERE [Account] = " + QString::number(cash)), 0);
}

TEST_F(AccountsWindow, EditingShowsTheAccountAndRenumbersAMastersSubAccounts)
{
    const int cash = addAccount(1000, "Cash", Assets, true);
    addAccount(1000.1f, "Petty Cash", Assets);
    addAccount(1000.25f, "Till", Assets);
    open();
    click("1000.1");
    run("mnuEditEdit");
    EXPECT_EQ(frame()->title(), "Editing");
    EXPECT_EQ(numberBox()->text(), "1000.1");
    EXPECT_EQ(nameBox()->text(), "Petty Cash");
    EXPECT_EQ(categoryList()->currentData().toInt(), Assets);
    EXPECT_FALSE(Child<QCheckBox>(window.get(), "ReconcilableCheck")->isChecked());
    press("CancelButton");

    click("1000");
    run("mnuEditEdit");
    EXPECT_EQ(nameBox()->text(), "Cash");
    EXPECT_TRUE(Child<QCheckBox>(window.get(), "ReconcilableCheck")->isChecked());
    numberBox()->setText("1100");
    press("OKButton");
    EXPECT_EQ(rows(), QStringList({"1100 | Cash (MASTER) | ASSETS", "1100.1 | Petty Cash | ASSETS",
                                   "1100.25 | Till | ASSETS"}));
    EXPECT_TRUE(IsMaster(cash));
}

// Fees has one posting, so stepping its category is refused with the count in the message, and the
// box returns to EXPENSES. Rent is a master without postings and may change.
TEST_F(AccountsWindow, TheCategoryOfAnAccountWithTransactionsCannotChangeButAMastersCan)
{
    const int fees = addAccount(5000, "Fees", Expenses);
    addAccount(6000, "Rent", Expenses);
    addAccount(6000.1f, "Office Rent", Expenses);
    Post(fees);
    open();

    click("5000");
    run("mnuEditEdit");
    // The user steps the list from EXPENSES up to COST OF GOODS SOLD.
    QTest::keyClick(categoryList(), Qt::Key_Up);
    EXPECT_EQ(ui.texts(), QStringList{"1 transactions are associated with this account. Can't change the category "
                                      "while there are associated transactions."});
    EXPECT_EQ(categoryList()->currentData().toInt(), Expenses);

    ui.clear();
    click("6000");
    run("mnuEditEdit");
    QTest::keyClick(categoryList(), Qt::Key_Up);
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_EQ(categoryList()->currentText(), "COST OF GOODS SOLD");
}

// While New's frame is open, a second New, Edit and Delete each only ding: 3 dings, and the title
// stays "New Account". Clicking a row closes the frame. After Edit, New and Delete ding again,
// bringing the count to 5, and no message is ever shown.
TEST_F(AccountsWindow, NewAndEditAndDeleteWhileTheFrameIsOpenOnlyDing)
{
    addAccount(1000, "Cash", Assets);
    open();
    run("mnuEditNew");
    run("mnuEditNew");
    run("mnuEditEdit");
    run("mnuEditDelete");
    EXPECT_EQ(ui.dings(), 3);
    EXPECT_EQ(frame()->title(), "New Account");
    click("1000");
    EXPECT_FALSE(frame()->isVisible());
    run("mnuEditEdit");
    run("mnuEditNew");
    run("mnuEditDelete");
    EXPECT_EQ(ui.dings(), 5);
    EXPECT_EQ(frame()->title(), "Editing");
    EXPECT_TRUE(ui.texts().isEmpty());
}

// The forty accounts run from 1000 to 1390 in steps of 10. The bounds on the visible row count
// ensure row 35 lies below the first screen.
TEST_F(AccountsWindow, ASavedAccountBeyondTheFirstScreenBecomesTheBottomRow)
{
    for (int i = 0; i < 40; ++i)
        addAccount(1000 + 10 * i, QString("Account %1").arg(i), Assets);
    open();
    const int visible = grid()->viewport()->height() / grid()->verticalHeader()->defaultSectionSize();
    ASSERT_GE(visible, 18);
    ASSERT_LT(visible, 35);

    // 1345 sorts right after 1340 (row 34), so it lands at row 35. A scroll value of row - visible
    // + 1 makes it the last fully visible row.
    enter("1345", "New", Assets);
    const int row = rowOf("1345");
    EXPECT_EQ(row, 35);
    EXPECT_EQ(grid()->verticalScrollBar()->value(), row - visible + 1);
    EXPECT_EQ(grid()->rowAt(grid()->viewport()->height() - 1), row);
    EXPECT_TRUE(grid()->item(row, 1)->isSelected());

    // 1005 goes to row 1, which is already on screen at the top, so the scroll resets to 0.
    enter("1005", "Near the top", Assets);
    EXPECT_EQ(grid()->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(grid()->item(1, 0)->isSelected());
}

// The store holds the rule for each default; the window shows its refusal or deletes.
TEST_F(AccountsWindow, ADefaultAccountIsKeptButTheCreditCardAccountMayGo)
{
    // The sales default blocks deletion, while the credit card journal default does not.
    const int sales = addAccount(4000, "Sales", Revenue);
    const int card = addAccount(2000, "Visa", Liabilities);
    {
        ControlCore control;
        control.SetSalesAccount(sales);
        control.SetCreditCardJournalAccount(card);
    }
    open();
    click("4000");
    run("mnuEditDelete");
    EXPECT_EQ(ui.texts(), QStringList{"Can't delete the default Sales Account"});
    EXPECT_EQ(rows().size(), 2);

    ui.clear();
    click("2000");
    ui.answer(Answer::Yes);
    run("mnuEditDelete");
    // The question says which account it is about.
    EXPECT_EQ(ui.texts(), QStringList{"Are you sure?\n2000 : Visa"});
    EXPECT_EQ(ui.messages()[0].caption, "Checking");
    EXPECT_EQ(rows(), QStringList{"4000 | Sales | REVENUE"});
    // Its journal is no longer offered, rather than naming an account that is gone.
    EXPECT_EQ(ControlCore().CreditCardJournalAccount(), 0);
}

// After a refusal or a No the list stays as it was, so the row under the pointer is still
// the account the user aimed at.
TEST_F(AccountsWindow, ARefusedDeleteKeepsTheChoiceAndTheScrollPosition)
{
    for (int n = 0; n < 40; ++n)
        addAccount(1000 + 10 * n, QStringLiteral("Account %1").arg(n), Assets);
    // Only account 1300 gets a posting, so deleting it is refused without any question.
    Post(static_cast<int>(scalar(QStringLiteral("SELECT ID FROM Accounts WHERE Number = 1300"))));
    open();
    ScrollToTop(grid(), 20);
    click("1300");
    const int scrolled = grid()->verticalScrollBar()->value();
    const QPoint pointer = grid()->visualItemRect(grid()->item(rowOf("1300"), 0)).center();
    const QString refused = "1 transactions are associated with this account. Can't delete the account while there "
                            "are associated transactions.";
    // Both passes see the same refusal, so the loop only checks that repeating it moves neither
    // the scroll nor the selection; the answers are never asked for.
    for (Answer answer : {Answer::No, Answer::No}) {
        (void)answer;
        run("mnuEditDelete");
        EXPECT_EQ(ui.texts(), QStringList{refused});
        ui.clear();
        EXPECT_EQ(grid()->verticalScrollBar()->value(), scrolled);
        EXPECT_EQ(grid()->itemAt(pointer)->text(), "1300");
        EXPECT_TRUE(grid()->itemAt(pointer)->isSelected());
    }
    // A No keeps them too.
    click("1290");
    ui.answer(Answer::No);
    run("mnuEditDelete");
    EXPECT_EQ(ui.texts(), QStringList{"Are you sure?\n1290 : Account 29"});
    EXPECT_EQ(grid()->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(rows().size(), 40);
    ui.clear();
    ui.answer(Answer::Yes);
    // The Yes repeats the question and removes the row.
    run("mnuEditDelete");
    EXPECT_EQ(ui.texts(), QStringList{"Are you sure?\n1290 : Account 29"});
    EXPECT_EQ(rows().size(), 39);
}

TEST_F(AccountsWindow, DeletingTheLastSubAccountReleasesTheMasterAndKeepsThePlace)
{
    const int cash = addAccount(1000, "Cash", Assets);
    addAccount(1000.1f, "Petty Cash", Assets);
    const int rent = addAccount(6000, "Rent", Expenses);
    Post(rent);
    open();

    // In order: a posting blocks 6000, a sub-account blocks 1000, and then the last sub-account
    // can go.
    click("6000");
    run("mnuEditDelete");
    EXPECT_EQ(ui.texts(), QStringList{"1 transactions are associated with this account. Can't delete the account "
                                      "while there are associated transactions."});
    ui.clear();
    click("1000");
    run("mnuEditDelete");
    EXPECT_EQ(ui.texts(), QStringList{"There are 1 sub accounts associated with this account. Can't delete the "
                                      "account while it has sub accounts."});
    ui.clear();
    click("1000.1");
    ui.answer(Answer::Yes);
    run("mnuEditDelete");
    EXPECT_EQ(rows(), QStringList({"1000 | Cash | ASSETS", "6000 | Rent | EXPENSES"}));
    EXPECT_FALSE(IsMaster(cash));
    // The row the deleted account stood in is highlighted, but nothing is selected.
    EXPECT_TRUE(grid()->item(1, 0)->isSelected());
    ui.clear();
    run("mnuEditDelete");
    EXPECT_EQ(ui.texts(), QStringList{"You must select an account"});
}

TEST_F(AccountsWindow, ARowWhoseAccountIsGoneLeavesTheSelectionAsItWas)
{
    addAccount(1000, "Cash", Assets);
    const int rent = addAccount(6000, "Rent", Expenses);
    open();
    click("1000");
    {
        // Rent is deleted straight through the store behind the window's back, with a Yes queued
        // before DeleteRecord runs.
        AccountCore accounts;
        accounts.SetID(rent);
        ui.answer(Answer::Yes);
        ASSERT_TRUE(accounts.DeleteRecord());
    }
    // The stale 6000 row no longer maps to an account, so the earlier choice, Cash, stays chosen
    // and Edit shows it.
    click("6000");
    run("mnuEditEdit");
    EXPECT_EQ(nameBox()->text(), "Cash");
}

TEST_F(AccountsWindow, ExitClosesTheWindow)
{
    open();
    run("mnuFileExit");
    EXPECT_FALSE(window->isVisible());
}

class AccountsLayout : public AccountsWindow {};

TEST_F(AccountsLayout, TheLargeLayoutPutsEveryControlAtItsPlace)
{
    // The BigScreen setting must be saved before open(), because the layout is chosen when the
    // window is built.
    Settings::Save(Settings::SettingsSection, "BigScreen", "True");
    open();
    // Every expected position is given in twips and converted for this window, so the checks hold
    // at any screen density.
    const auto tw = [this](int twips) { return TwipsToPixels(twips, window.get()); };
    const auto at = [&](int left, int top, int width, int height) {
        return QRect(tw(left), tw(top), tw(width), tw(height));
    };
    EXPECT_EQ(grid()->geometry(), at(135, 435, 9330, 6555));
    EXPECT_EQ(frame()->geometry(), at(135, 6975, 9315, 1365));
    EXPECT_EQ(numberBox()->pos(), QPoint(tw(450), tw(480)));
    EXPECT_EQ(numberBox()->width(), tw(870));
    EXPECT_EQ(nameBox()->geometry().topLeft(), QPoint(tw(1500), tw(480)));
    EXPECT_EQ(nameBox()->width(), tw(4740));
    EXPECT_EQ(categoryList()->geometry().topLeft(), QPoint(tw(6480), tw(480)));
    EXPECT_EQ(Child<QPushButton>(window.get(), "OKButton")->pos(), QPoint(tw(3817), tw(870)));
    EXPECT_EQ(Child<QPushButton>(window.get(), "CancelButton")->pos(), QPoint(tw(4882), tw(870)));
    EXPECT_EQ(Child<QCheckBox>(window.get(), "ReconcilableCheck")->pos(), QPoint(tw(450), tw(930)));
    EXPECT_EQ(Child<QToolBar>(window.get(), "Toolbar1")->geometry().top(), 0);
    // The large grid shows 26 whole rows and still fits a 1366 by 768 screen.
    EXPECT_EQ(grid()->viewport()->height() / grid()->verticalHeader()->defaultSectionSize(), 26);
    EXPECT_LE(window->frameGeometry().width(), 1366);
    EXPECT_LE(window->frameGeometry().height(), 768);
}

TEST_F(AccountsLayout, TheNormalLayoutShowsEighteenRows)
{
    open();
    // The normal layout must show at least 18 whole rows within a 768-pixel height.
    EXPECT_GE(grid()->viewport()->height() / grid()->verticalHeader()->defaultSectionSize(), 18);
    EXPECT_LE(window->frameGeometry().height(), 768);
}

// The window can be widened and maximised; the names take the extra width.
TEST_F(AccountsWindow, AWiderWindowWidensTheNames)
{
    addAccount(1000, "Bank", Assets);
    open();
    // The window offers a maximise button.
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    const int name = grid()->columnWidth(1), category = grid()->columnWidth(2);
    window->resize(window->width() + 300, window->height() + 100);
    // The short wait lets the resize and the column stretch take effect. Of the 300 extra pixels,
    // at least 250 go to the name column, and the category column stays as it was.
    QTest::qWait(50);
    EXPECT_GE(grid()->columnWidth(1), name + 250);
    EXPECT_EQ(grid()->columnWidth(2), category);
}
