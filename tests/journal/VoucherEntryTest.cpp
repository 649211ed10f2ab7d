// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/AccountList.h"
#include "ledger/IO.h"
#include "ledger/LookupCore.h"
#include "shell/DatePicker.h"
#include "shell/Formats.h"
#include "shell/Settings.h"
#include "shell/TextUtil.h"
#include "support/ModalHelper.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

namespace tarvo::test {

namespace {

// The main window on the journal ledger, active, so that the keyboard and the focus behave
// as they do for a user: keys go to the control that has the focus.
class EntryWindow : public LedgerWindow {
protected:
    // The options run on the control settings before start(), so the window starts with them; the
    // window is made active because key clicks go to the focused widget; ui.clear() drops messages
    // raised while starting.
    void open(const std::function<void(ControlCore &)> &options = {})
    {
        chart();
        if (options)
            ledger.control(options);
        start();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ui.clear();
    }

    QLineEdit *box(const char *name) const { return child<QLineEdit>(name); }
    QTableWidget *grid() const { return child<QTableWidget>("Grid"); }

    // The control that has the keyboard, by its name (the date picker for the edit inside it).
    QString focused() const
    {
        QWidget *w = QApplication::focusWidget();
        // The date picker's inner edit holds the focus, so it is reported under the picker's name.
        if (w && w->parentWidget() && w->parentWidget()->objectName() == QLatin1String("DateBox"))
            w = w->parentWidget();
        return w ? w->objectName() : QString();
    }
    void focus(const char *name) const
    {
        // Tests that expect the window to send the focus elsewhere call setFocus themselves, as
        // this check would fail there.
        child(name)->setFocus();
        EXPECT_EQ(focused(), name);
    }
    // Keys go to whichever widget has the focus at the time, which may move between the characters
    // typed.
    void type(const QString &text) const { QTest::keyClicks(QApplication::focusWidget(), text); }
    void key(Qt::Key k) const { QTest::keyClick(QApplication::focusWidget(), k); }
    void enter() const { key(Qt::Key_Return); }
    // Types into the focused box, replacing its text, and presses Enter.
    void fill(const QString &text) const
    {
        // Only a QLineEdit can be filled; selectAll makes the typed text replace whatever the box
        // held, for instance a suggested amount.
        auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_TRUE(edit) << focused().toStdString();
        edit->selectAll();
        type(text);
        enter();
    }
    void click(const char *name) const { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    void doubleClickRow(int row) const
    {
        // The centre of the row's first cell is clicked.
        const QPoint cell = grid()->visualItemRect(grid()->item(row, 0)).center();
        // A double click follows a click, as the mouse sends them.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cell);
    }

    // A row of the grid as its four cells.
    QStringList gridRow(int row) const
    {
        // A cell without an item reads as an empty string, so every row gives four texts.
        QStringList cells;
        for (int c = 0; c < 4; ++c)
            cells << (grid()->item(row, c) ? grid()->item(row, c)->text() : QString());
        return cells;
    }
    std::vector<StoredRow> stored() const { return StoredRows(*OpenLedger()); }
    // Starts from a default Currency, which the tests compare against as the zero balance.
    Currency sumOf(const std::vector<StoredRow> &rows) const
    {
        Currency sum;
        for (const StoredRow &r : rows)
            sum += r.Amount;
        return sum;
    }
    // A new ControlCore for each read, so no value is carried over from an earlier read.
    template <typename T> T fromControl(T (ControlCore::*get)() const) const
    {
        ControlCore control;
        return (control.*get)();
    }
    // Reads with false, which leaves the number untaken, so repeated calls give the same value.
    int nextVoucher() const
    {
        ControlCore control;
        return control.NextVoucher(false);
    }

    // One line typed from the account box: the account, Enter, the amount, Enter.
    void line(const QString &account, const QString &amount)
    {
        focus("AccountBox");
        fill(account);
        fill(amount);
    }
    // A debit of 10.00 on cash, its credit on sales, and Enter in the empty account box.
    void finishCashSale()
    {
        line("1010", "10");
        focus("AccountBox");
        fill("4000");
        enter();
        focus("AccountBox");
        enter();
    }
};

// ---- the keyboard flow --------------------------------------------------------------

TEST_F(EntryWindow, ADebitSuggestsTheCreditAndEnterInTheEmptyAccountBoxPosts)
{
    open();
    focus("DateBox");
    enter();
    // Enter in the date box moves on to the heading description.
    EXPECT_EQ(focused(), "HeadingDescriptionBox");
    type("Owner pays in");
    enter();
    // The heading description is copied into the line's description box.
    EXPECT_EQ(box("CurrentDescriptionBox")->text(), "Owner pays in");
    EXPECT_EQ(focused(), "FolioBox");
    enter();
    EXPECT_EQ(focused(), "AccountBox");
    fill("1010");
    EXPECT_EQ(box("AccountBox")->text(), "1010 : Cash on Hand");
    EXPECT_EQ(focused(), "DebitBox");
    // The debit of 100 is entered and the cursor returns to the account box.
    fill("100");

    EXPECT_EQ(gridRow(0), (QStringList{"1010 : Cash on Hand", "Owner pays in", "100.00", ""}));
    // A debit makes the running balance negative: 100.00 in debits gives -100.
    EXPECT_EQ(session().Lines().RunningBalance(), Money(-100));
    EXPECT_EQ(focused(), "AccountBox");
    // The next line is offered the credit that would balance the voucher.
    EXPECT_EQ(box("CreditBox")->text(), "100.00");
    EXPECT_TRUE(box("DebitBox")->text().isEmpty());
    fill("3000");
    EXPECT_EQ(focused(), "CreditBox");
    // The offered amount is selected, so typing a different one replaces it.
    EXPECT_EQ(box("CreditBox")->selectedText(), "100.00");
    enter();
    EXPECT_EQ(gridRow(1), (QStringList{"3000 : Owner's Capital", "Owner pays in", "", "100.00"}));

    EXPECT_EQ(focused(), "AccountBox");
    enter(); // the empty account box finishes the voucher
    const std::vector<StoredRow> rows = stored();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Account, cash);
    EXPECT_EQ(rows[1].Account, capital);
    // The folio is kept on the stored rows although Enter passed over it unchanged.
    EXPECT_EQ(rows[1].Folio, "GJ-7");
    EXPECT_TRUE(ui.messages().empty()) << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(grid()->rowCount(), 0);
    // After posting, the grid is empty, the voucher number moves on to 2, the folio is kept and
    // the cursor goes back to the date.
    EXPECT_EQ(box("VoucherNumberBox")->text(), "2");
    EXPECT_EQ(box("FolioBox")->text(), "GJ-7");
    EXPECT_EQ(focused(), "DateBox");
}

// The fields are the journal's menu entry, the Enter Description Box setting, whether Deposit is
// clicked, and the box the focus lands in after Enter in the heading, folio, account and line
// description boxes.
struct FlowCase {
    const char *journal;
    bool describe; // Enter Transaction Description Box
    bool deposit;
    const char *afterHeading;
    const char *afterFolio;
    const char *afterAccount;
    const char *afterDescription;
};

class KeyboardFlow : public EntryWindow, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(KeyboardFlow, EnterMovesToTheJournalsNextBox)
{
    const FlowCase c = GetParam();
    // The setting is made before the window starts.
    open([&](ControlCore &control) { control.SetEnterDescriptionBox(c.describe); });
    entry(c.journal)->trigger();
    if (c.deposit)
        click("DepositButton");
    focus("HeadingDescriptionBox");
    enter();
    EXPECT_EQ(focused(), c.afterHeading);
    focus("FolioBox");
    enter();
    EXPECT_EQ(focused(), c.afterFolio);
    focus("AccountBox");
    // The account box may already hold an account the journal presets, so 1010 is typed only when
    // it is empty.
    if (box("AccountBox")->text().isEmpty())
        type("1010");
    enter();
    EXPECT_EQ(focused(), c.afterAccount);
    focus("CurrentDescriptionBox");
    enter();
    EXPECT_EQ(focused(), c.afterDescription);
}

// The general journal goes from the account box to DebitBox, or to the line description first when
// the setting is on; the checks, cash and credit journals go to CreditBox, the sales journal to
// DebitBox, and Deposit turns the checks journal to DebitBox.
INSTANTIATE_TEST_SUITE_P(
    Journals, KeyboardFlow,
    ::testing::Values(FlowCase{"mnuJournalGeneral", false, false, "FolioBox", "AccountBox", "DebitBox", "DebitBox"},
                      FlowCase{"mnuJournalGeneral", true, false, "FolioBox", "AccountBox", "CurrentDescriptionBox",
                               "DebitBox"},
                      FlowCase{"mnuJournalChecks", false, false, "CreditBox", "CreditBox", "CreditBox", "CreditBox"},
                      FlowCase{"mnuJournalChecks", false, true, "DebitBox", "CreditBox", "DebitBox", "DebitBox"},
                      FlowCase{"mnuJournalChecks", true, false, "CurrentDescriptionBox", "CreditBox",
                               "CurrentDescriptionBox", "CreditBox"},
                      FlowCase{"mnuJournalCash", false, false, "CreditBox", "CreditBox", "CreditBox", "CreditBox"},
                      FlowCase{"mnuJournalCredit", true, false, "CurrentDescriptionBox", "CreditBox",
                               "CurrentDescriptionBox", "CreditBox"},
                      FlowCase{"mnuJournalSales", false, false, "DebitBox", "DebitBox", "DebitBox", "DebitBox"},
                      FlowCase{"mnuJournalSales", true, false, "CurrentDescriptionBox", "DebitBox",
                               "CurrentDescriptionBox", "DebitBox"}));

TEST_F(EntryWindow, CashJournalWithoutACreditToOfferKeepsTheCursorInTheDescription)
{
    open();
    entry("mnuJournalCash")->trigger();
    line("1010", "30"); // a debit leaves the credit on offer...
    focus("AccountBox");
    fill("4000");
    fill("30"); // ...and the credit that balances it takes it away
    // The flow table sends Enter in the cash journal's heading to CreditBox; with no credit on
    // offer, the cursor stays put.
    focus("HeadingDescriptionBox");
    enter();
    EXPECT_EQ(focused(), "HeadingDescriptionBox");
}

struct AmountCase {
    const char *name;
    const char *debit;
    const char *credit;
    const char *shownDebit;
    const char *shownCredit;
    bool balancing;
};

class AmountBoxes : public EntryWindow, public ::testing::WithParamInterface<AmountCase> {};

// setText fills both boxes without typing, so the clearing of the other side that typing causes
// does not happen.
TEST_P(AmountBoxes, GiveTheLinesSideAndAmount)
{
    const AmountCase c = GetParam();
    open();
    focus("AccountBox");
    fill("1010");
    box("DebitBox")->setText(c.debit);
    box("CreditBox")->setText(c.credit);
    focus("CreditBox");
    // Enter in CreditBox enters the line from whatever the two boxes hold.
    enter();
    ASSERT_EQ(grid()->rowCount(), 1);
    EXPECT_EQ(gridRow(0).mid(2), (QStringList{c.shownDebit, c.shownCredit}));
    // BalancingLine gives the balancing line's index, 0 here, or -1 when there is none.
    EXPECT_EQ(session().Lines().BalancingLine(), c.balancing ? 0 : -1);
}

// A comma separates thousands, so 1,234.5 is 1,234.50, and an amount in parentheses is a debit
// even when typed in the credit box.
INSTANTIATE_TEST_SUITE_P(Amounts, AmountBoxes,
                         ::testing::Values(AmountCase{"Debit", "40", "", "40.00", "", false},
                                           AmountCase{"Credit", "", "1,234.5", "", "1,234.50", false},
                                           AmountCase{"ParenthesesMeanADebit", "", "(25.00)", "25.00", "", false},
                                           AmountCase{"NoAmountIsTheBalancingEntry", "", "", "", "", true}),
                         [](const auto &info) { return info.param.name; });

TEST_F(EntryWindow, TypingOnOneSideEmptiesTheOtherAndFocusSelectsTheWholeText)
{
    open();
    // The debit of 100 leaves 100.00 offered in the credit box.
    line("1010", "100");
    ASSERT_EQ(box("CreditBox")->text(), "100.00");
    focus("DebitBox");
    type("5");
    // A key typed in the debit box empties the credit box.
    EXPECT_TRUE(box("CreditBox")->text().isEmpty());
    focus("CreditBox");
    type("7");
    EXPECT_TRUE(box("DebitBox")->text().isEmpty());
    focus("HeadingDescriptionBox");
    type("Paid");
    focus("FolioBox");
    focus("HeadingDescriptionBox");
    // Coming back into a box selects all of its text.
    EXPECT_EQ(box("HeadingDescriptionBox")->selectedText(), "Paid");
    EXPECT_EQ(box("CurrentDescriptionBox")->text(), "Paid"); // leaving the heading copied it
}

TEST_F(EntryWindow, SecondLineWithoutAnAmountIsRefusedAndAnAccountIsRequired)
{
    open();
    focus("AccountBox");
    fill("1010");
    // Enter in the debit box with no amount makes this line the balancing entry.
    enter(); // no amount: the balancing entry
    focus("AccountBox");
    fill("4000");
    enter();
    // A voucher has only one balancing entry, so the second line without an amount is refused and
    // not added.
    EXPECT_EQ(ui.texts(), QStringList{"The balancing entry has already been selected"});
    EXPECT_EQ(grid()->rowCount(), 1);

    ui.clear();
    focus("AccountBox");
    key(Qt::Key_Delete); // the whole text was selected
    focus("DebitBox");
    fill("10");
    // An amount without an account is refused and the cursor is sent back to the account box.
    EXPECT_EQ(ui.texts(), QStringList{"You must select an account"});
    EXPECT_EQ(focused(), "AccountBox");
    EXPECT_EQ(grid()->rowCount(), 1);
}

struct LookupCase {
    const char *name;
    const char *typed;
    const char *shown;
};

class AccountLookup : public EntryWindow, public ::testing::WithParamInterface<LookupCase> {};

// Each case types text into the account box and checks the account it is read as.
TEST_P(AccountLookup, FindsTheAccountByNumberOrName)
{
    open();
    focus("AccountBox");
    type(GetParam().typed);
    focus("CurrentDescriptionBox"); // leaving the box looks the account up, as Enter does
    EXPECT_EQ(box("AccountBox")->text(), GetParam().shown);
}

// A number without an account takes the next one above: 1015 gives 1020, and 9999, past every
// number, gives the last account. Text before " : " counts as the number, a name prefix is matched
// in any case, and the profit and loss account 3900 is passed over to 4000.
INSTANTIATE_TEST_SUITE_P(Texts, AccountLookup,
                         ::testing::Values(LookupCase{"Number", "1010", "1010 : Cash on Hand"},
                                           LookupCase{"NextNumber", "1015", "1020 : Cash in Bank"},
                                           LookupCase{"NumberWithItsName", "2100 : anything",
                                                      "2100 : Accounts Payable"},
                                           LookupCase{"NamePrefix", "owner", "3000 : Owner's Capital"},
                                           LookupCase{"ProfitAndLossIsPassed", "3900", "4000 : Sales"},
                                           LookupCase{"PastTheLastNumber", "9999", "6900 : Voucher Differences"}),
                         [](const auto &info) { return info.param.name; });

TEST_F(EntryWindow, PageKeysStepThroughTheChartAndQuestionMarkOpensThePicker)
{
    open();
    focus("AccountBox");
    fill("1010");
    focus("AccountBox");
    // PageUp moves to the next higher account number and PageDown back to the next lower one.
    key(Qt::Key_PageUp);
    EXPECT_EQ(box("AccountBox")->text(), "1020 : Cash in Bank");
    key(Qt::Key_PageUp);
    EXPECT_EQ(box("AccountBox")->text(), "2010 : Company Card");
    key(Qt::Key_PageDown);
    EXPECT_EQ(box("AccountBox")->text(), "1020 : Cash in Bank");

    // The picker is modal and blocks the "?" key until it closes, so its handler must be set
    // before the key is typed.
    WhenModalShows([](QWidget *picker) {
        auto *list = picker->findChild<QListWidget *>("AccountList");
        ASSERT_TRUE(list);
        QListWidgetItem *sales = list->findItems("4000 : Sales", Qt::MatchExactly).value(0);
        ASSERT_TRUE(sales);
        // A double click in the list picks the account and closes the picker.
        Q_EMIT list->itemDoubleClicked(sales);
    });
    type("?");
    EXPECT_EQ(box("AccountBox")->text(), "4000 : Sales");
    // The focus returns to the account box after the picker closes.
    EXPECT_EQ(window->focusWidget(), box("AccountBox"));
}

TEST_F(EntryWindow, WithoutALedgerTheCursorGoesBackToTheDate)
{
    // With no current database the window has no ledger to post to.
    Settings::SetCurrentDatabase(QString());
    start();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    for (const char *name : {"HeadingDescriptionBox", "AccountBox", "CreditBox"}) {
        // setFocus is called directly, since focus() would expect the named box to keep the focus.
        child(name)->setFocus();
        EXPECT_EQ(focused(), "DateBox") << name;
    }
    EXPECT_FALSE(entry("mnuJournalEdit")->isEnabled());
    EXPECT_FALSE(entry("mnuJournalReverse")->isEnabled());
    // With no ledger, Enter does nothing but send the cursor back to the date, and raises no
    // message.
    click("EnterButton");
    EXPECT_EQ(focused(), "DateBox");
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(EntryWindow, LeavingTheCheckNumberStoresIt)
{
    open();
    entry("mnuJournalChecks")->trigger();
    focus("FolioBox");
    type("2000");
    // Only leaving the folio box stores the typed number as the last check number.
    focus("AccountBox");
    EXPECT_EQ(fromControl(&ControlCore::LastCheckNumber), 2000);
}

TEST_F(EntryWindow, AnEmptyChartTakesNoKeysInTheAccountAndAmountBoxes)
{
    // start() without chart() leaves the chart empty.
    start();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    for (const char *name : {"AccountBox", "DebitBox", "CreditBox"}) {
        focus(name);
        // With no account to post to, the account and amount boxes refuse what is typed.
        type("12");
        EXPECT_TRUE(box(name)->text().isEmpty()) << name;
    }
}

// ---- folio, completion and the box limits ---------------------------------------------

struct FolioCase {
    const char *journal;
    const char *folio;
    const char *advanced;
};

class FolioIncrement : public EntryWindow, public ::testing::WithParamInterface<FolioCase> {};

// "+" adds one to the folio's trailing number and drops leading zeros: GJ-009 gives GJ-10. A folio
// without digits, an empty one, and the checks journal's 1005 are left as they are.
TEST_P(FolioIncrement, PlusAdvancesTheFolio)
{
    open();
    entry(GetParam().journal)->trigger();
    box("FolioBox")->setText(GetParam().folio);
    focus("FolioBox");
    type("+");
    EXPECT_EQ(box("FolioBox")->text(), GetParam().advanced);
}

INSTANTIATE_TEST_SUITE_P(Folios, FolioIncrement,
                         ::testing::Values(FolioCase{"mnuJournalGeneral", "GJ-009", "GJ-10"},
                                           FolioCase{"mnuJournalGeneral", "ABC", "ABC"},
                                           FolioCase{"mnuJournalSales", "", ""},
                                           FolioCase{"mnuJournalChecks", "1005", "1005"}));

class Completion : public EntryWindow, public ::testing::WithParamInterface<const char *> {};

// Both stored texts begin with "Office ", so nothing is completed until "r" leaves one match.
// Backspace removes only the selected completion without completing again, "e" completes anew, and
// "ntal" typed over the selection leaves "Office rental", which matches nothing.
TEST_P(Completion, CompletesOnlyAUniquePrefixAndNotAfterBackspace)
{
    open([](ControlCore &control) { control.SetAutoComplete(true); });
    // The two descriptions are added to the list completion draws on.
    LookupCore lookup;
    ASSERT_TRUE(lookup.Add("Office rent"));
    ASSERT_TRUE(lookup.Add("Office supplies"));
    QLineEdit *description = box(GetParam());
    description->setFocus();
    type("Office ");
    EXPECT_EQ(description->text(), "Office ");
    type("r");
    EXPECT_EQ(description->text(), "Office rent");
    EXPECT_EQ(description->selectedText(), "ent");
    key(Qt::Key_Backspace);
    EXPECT_EQ(description->text(), "Office r");
    type("e");
    EXPECT_EQ(description->text(), "Office rent");
    EXPECT_EQ(description->selectedText(), "nt");
    type("ntal");
    EXPECT_EQ(description->text(), "Office rental");
}

INSTANTIATE_TEST_SUITE_P(Boxes, Completion, ::testing::Values("HeadingDescriptionBox", "CurrentDescriptionBox"));

TEST_F(EntryWindow, WithoutAutoCompleteNothingIsCompleted)
{
    // Without options auto-complete is off, so a unique prefix stays as typed.
    open();
    LookupCore lookup;
    ASSERT_TRUE(lookup.Add("Office rent"));
    focus("HeadingDescriptionBox");
    type("Office r");
    EXPECT_EQ(box("HeadingDescriptionBox")->text(), "Office r");
}

TEST_F(EntryWindow, BoxesHoldWhatTheirColumnsHoldAndTooLargeAnAmountIsRefused)
{
    open();
    // Sixty characters typed stop at each box's limit: 40 for both descriptions and 15 for the
    // folio.
    for (const auto &[name, limit] :
         {std::pair{"HeadingDescriptionBox", 40}, std::pair{"CurrentDescriptionBox", 40}, std::pair{"FolioBox", 15}}) {
        focus(name);
        type(QString(60, QLatin1Char('x')));
        EXPECT_EQ(box(name)->text().size(), limit) << name;
    }
    focus("AccountBox");
    fill("1010");
    // Nineteen digits exceed the largest amount, so the line is refused and not added.
    fill("9999999999999999999");
    EXPECT_EQ(ui.texts(), QStringList{AmountTooLargeText});
    EXPECT_EQ(grid()->rowCount(), 0);
}

// ---- changing and deleting lines ------------------------------------------------------

TEST_F(EntryWindow, DoubleClickAfterADeletionPicksTheLineShownInTheRow)
{
    open();
    // The second line goes into the offered credit box, so 1020 is a credit of 20; with 10 debit
    // against 20 credit, the third line goes in as a debit of 30.
    line("1010", "10"); // a debit; the next line is offered the credit side
    line("1020", "20");
    line("2010", "30");
    // A double click on a row picks its line into the boxes and shows the Delete button.
    doubleClickRow(0);
    EXPECT_TRUE(child("DeleteButton")->isVisible());
    EXPECT_EQ(box("AccountBox")->text(), "1010 : Cash on Hand");
    // The queued Yes answers the "Checking" question that Delete asks.
    ui.answer(Answer::Yes);
    click("DeleteButton");
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].caption, "Checking");
    EXPECT_FALSE(child("DeleteButton")->isVisible());
    ASSERT_EQ(grid()->rowCount(), 2);

    doubleClickRow(1);
    // The picked line is reported as 2 although it sits in row 1, after the line above it was
    // deleted.
    EXPECT_EQ(session().Lines().CurrentLine(), 2);
    EXPECT_EQ(box("AccountBox")->text(), "2010 : Company Card");
    EXPECT_EQ(box("DebitBox")->text(), "30.00");
    EXPECT_TRUE(box("CreditBox")->text().isEmpty());
    // Entering the line replaces it.
    focus("DebitBox");
    fill("35");
    EXPECT_EQ(gridRow(1), (QStringList{"2010 : Company Card", "", "35.00", ""}));
    // With the first line gone, the 20 credit against the 35 debit gives -15.
    EXPECT_EQ(session().Lines().RunningBalance(), Money(-15)); // 20 credit, 35 debit
}

TEST_F(EntryWindow, CancelAsksBeforeDroppingTheVoucher)
{
    open();
    line("1010", "10");
    // No keeps the voucher; the second click, answered Yes, drops it.
    ui.answer(Answer::No);
    click("CancelButton");
    EXPECT_EQ(grid()->rowCount(), 1);
    ui.answer(Answer::Yes);
    click("CancelButton");
    EXPECT_EQ(grid()->rowCount(), 0);
    EXPECT_EQ(session().Lines().LineCount(), 0);
    EXPECT_EQ(focused(), "DateBox");
    // Both queued answers were used, so Cancel asked each time.
    EXPECT_EQ(ui.pendingAnswers(), 0);
}

// ---- posting --------------------------------------------------------------------------

class Balancing : public EntryWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(Balancing, AskWithTheDifferenceOnTheDifferenceAccount)
{
    // The test runs once with the balancing question answered Yes and once with No.
    const bool yes = GetParam();
    open();
    line("1010", "100");
    focus("AccountBox");
    fill("4000");
    fill("60");
    // Debit 100 against credit 60 leaves 40.00 offered as the next credit.
    ASSERT_EQ(box("CreditBox")->text(), "40.00");
    ui.answer(yes ? Answer::Yes : Answer::No);
    click("FinishButton");
    // Finish on a voucher that does not balance sounds a ding and asks "OK?" under the caption
    // "Balancing".
    EXPECT_EQ(ui.dings(), 1);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].caption, "Balancing");
    EXPECT_EQ(ui.messages()[0].text, "OK?");
    if (yes) {
        const std::vector<StoredRow> rows = stored();
        ASSERT_EQ(rows.size(), 3u);
        // Yes adds a third row of 40 on the difference account, bringing the rows' sum to zero.
        EXPECT_EQ(rows[2].Account, difference);
        EXPECT_EQ(rows[2].Amount, Money(40));
        EXPECT_EQ(sumOf(rows), Currency());
        EXPECT_EQ(grid()->rowCount(), 0);
    } else {
        // No writes nothing and leaves the voucher as it was, with the 40.00 still offered and the
        // cursor in an empty account box.
        EXPECT_TRUE(stored().empty());
        EXPECT_EQ(grid()->rowCount(), 2);
        EXPECT_EQ(box("CreditBox")->text(), "40.00");
        EXPECT_TRUE(box("AccountBox")->text().isEmpty());
        EXPECT_EQ(focused(), "AccountBox");
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, Balancing, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? "Yes" : "No"; });

TEST_F(EntryWindow, TheBalancingEntryTakesTheDifference)
{
    open();
    line("1010", "100");
    focus("AccountBox");
    fill("4000");
    fill("60");
    focus("AccountBox");
    fill("3000");
    // The offered 40.00 is cleared so that the line goes in without an amount.
    box("CreditBox")->clear();
    focus("CreditBox");
    enter(); // no amount: the balancing entry
    ui.answer(Answer::Yes);
    focus("AccountBox");
    enter();
    const std::vector<StoredRow> rows = stored();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].Account, capital);
    // The balancing entry on 3000 takes the 40 that the debit of 100 and credit of 60 leave.
    EXPECT_EQ(rows[2].Amount, Money(40));
}

TEST_F(EntryWindow, AVoucherWithoutAmountsIsDiscardedWithoutAQuestion)
{
    open();
    focus("AccountBox");
    fill("1010");
    enter(); // the balancing entry, no amount
    ASSERT_EQ(grid()->rowCount(), 1);
    click("FinishButton");
    // A voucher with no amount is dropped after a ding, without a question.
    EXPECT_EQ(ui.dings(), 1);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(grid()->rowCount(), 0);
    EXPECT_TRUE(stored().empty());
    // The voucher number is not taken.
    EXPECT_EQ(nextVoucher(), 1);
}

TEST_F(EntryWindow, WithoutADifferenceAccountNothingIsWritten)
{
    // A difference account of 0 leaves the window none to post a difference to.
    open([](ControlCore &control) { control.SetVoucherDifferenceAccount(0); });
    line("1010", "100");
    click("FinishButton");
    // An unbalanced voucher then gets the one message, is not written, and stays in the grid.
    EXPECT_EQ(ui.texts(), QStringList{NoDifferenceAccountText});
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(grid()->rowCount(), 1);
}

// An account that became a master while its line waited is refused by the posting: one
// message, nothing written, the voucher left to be put right.
TEST_F(EntryWindow, ALineOnAnAccountThatBecameAMasterIsNotPosted)
{
    open();
    line("1010", "100");
    line("3000", "100");
    // A sub account saved under 1010 after its line was entered makes 1010 a master account.
    ledger.account(1010.1f, "Till", Assets);
    click("FinishButton");
    ASSERT_EQ(ui.messages().size(), 1u) << ui.texts().join(" | ").toStdString();
    EXPECT_EQ(ui.messages()[0].kind, "critical");
    // The message gives the not-posted text and then the line's reason.
    EXPECT_EQ(ui.messages()[0].text, NotPostedText + "\nAccount 1010 is a master account; post to its sub accounts");
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(grid()->rowCount(), 2);
    // The voucher number stays 1, since nothing was posted.
    EXPECT_EQ(box("VoucherNumberBox")->text(), "1");
}

struct CheckCase {
    const char *name;
    bool deposit;
    const char *folio;
    int lastCheck;
};

class CheckRegister : public EntryWindow, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckRegister, PostsChecksAndDepositsAndKeepsTheBalance)
{
    const CheckCase c = GetParam();
    open();
    // A first voucher puts 1,000 in debits on the bank, so the bank's balance starts at 1,000.
    ledger.post(QDate(2026, 3, 1), {{bank, Money(-1000)}, {capital, Money(1000)}});
    entry("mnuJournalChecks")->trigger();
    ASSERT_EQ(box("FolioBox")->text(), "1005");
    if (c.deposit)
        click("DepositButton");
    // The checks journal, or the Deposit button, leaves the cursor in the date box.
    EXPECT_EQ(focused(), "DateBox");
    enter();
    fill("Paid");
    fill("250"); // the bank account is preselected: a check credits it, a deposit debits it
    // The bank balance is shown in parentheses as a debit: 1,000 less a check of 250 is 750, plus
    // a deposit of 250 is 1,250.
    EXPECT_EQ(child<QLabel>("BalanceBox")->text(), c.deposit ? "(1,250.00)" : "(750.00)");
    focus("AccountBox");
    fill(c.deposit ? "4000" : "2100");
    // Enter takes the offered amount, which brings the running balance to zero.
    enter(); // the suggested amount balances the voucher
    ASSERT_EQ(session().Lines().RunningBalance(), Currency());
    focus("AccountBox");
    enter();

    const std::vector<StoredRow> rows = stored();
    // Rows 0 and 1 are the first voucher's; rows 2 and 3 are the new one's.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2].Account, bank);
    // A check credits the bank, a positive 250; a deposit debits it, -250.
    EXPECT_EQ(rows[2].Amount, c.deposit ? Money(-250) : Money(250));
    EXPECT_EQ(rows[3].Folio, c.folio);
    // A deposit's folio is DEPOSIT and leaves the last check number at 1004, so the folio box
    // again offers 1005; a check takes 1005 and offers 1006.
    EXPECT_EQ(fromControl(&ControlCore::LastCheckNumber), c.lastCheck);
    EXPECT_EQ(box("FolioBox")->text(), QString::number(c.lastCheck + 1));
    EXPECT_EQ(child<QLabel>("BalanceBox")->text(), c.deposit ? "(1,250.00)" : "(750.00)");
    // Deposit is turned off once the voucher is posted.
    EXPECT_FALSE(session().Deposit());
}

INSTANTIATE_TEST_SUITE_P(Vouchers, CheckRegister,
                         ::testing::Values(CheckCase{"Check", false, "1005", 1005},
                                           CheckCase{"Deposit", true, "DEPOSIT", 1004}),
                         [](const auto &info) { return info.param.name; });

TEST_F(EntryWindow, AutoCompleteRemembersANewDescriptionOnce)
{
    open([](ControlCore &control) { control.SetAutoComplete(true); });
    focus("HeadingDescriptionBox");
    // fill ends with Enter, so this enter() moves on from the folio to the account box.
    fill("Window cleaning");
    enter();
    fill("1010");
    fill("80");
    focus("AccountBox");
    fill("4000");
    enter();
    focus("AccountBox");
    enter();
    ASSERT_EQ(stored().size(), 2u);
    LookupCore lookup;
    // Posting added the new description to the lookup list.
    EXPECT_EQ(lookup.Lookup("Window cleaning"), 1);

    // And it completes from then on.
    focus("HeadingDescriptionBox");
    type("Wi");
    // Two letters are enough now that the description is stored.
    EXPECT_EQ(box("HeadingDescriptionBox")->text(), "Window cleaning");
}

TEST_F(EntryWindow, PostingAfterTheFiscalYearEndMovesItOnAYear)
{
    open();
    // The date lies after the fiscal year end 2026-12-31.
    child<DatePicker>("DateBox")->setDate(QDate(2027, 1, 5));
    finishCashSale();
    // Posting after the year end moves it on one year, to 2027-12-31.
    EXPECT_EQ(fromControl(&ControlCore::FiscalYearEnds), QDate(2027, 12, 31));
}

// ---- typed dates, amounts and pasted text -----------------------------------------------

namespace {

// The message shown for a typed text that is not a date.
QString notADate(const QString &typed)
{
    return typed + QStringLiteral(" is not a date. Type the month, day and year, for example 12/20/2026.");
}

} // namespace

// A text typed into the date box and the date it must give, or an invalid date when it must be
// refused.
struct TypedDate {
    const char *typed;
    QDate date; // invalid: refused
};

class DateTyping : public EntryWindow, public ::testing::WithParamInterface<TypedDate> {};

TEST_P(DateTyping, AFullDateIsThatDateAndAnImpossibleOneIsRefused)
{
    open();
    auto *date = child<DatePicker>("DateBox");
    date->setDate(QDate(2026, 3, 5));
    focus("DateBox");
    // The focus selects the whole date, so typing replaces it.
    EXPECT_EQ(date->selectedText(), "3/5/2026");
    type(QString::fromLatin1(GetParam().typed));
    enter();
    if (GetParam().date.isValid()) {
        EXPECT_EQ(date->date(), GetParam().date);
        EXPECT_EQ(focused(), "HeadingDescriptionBox");
        EXPECT_TRUE(ui.messages().empty()) << ui.texts().join(" | ").toStdString();
        return;
    }
    // A refused date brings one message and keeps the old date, selected and ready to be typed
    // over.
    EXPECT_EQ(ui.texts(), QStringList{notADate(QString::fromLatin1(GetParam().typed))});
    EXPECT_EQ(date->date(), QDate(2026, 3, 5));
    EXPECT_EQ(focused(), "DateBox");
    EXPECT_EQ(date->selectedText(), "3/5/2026") << "the date kept, ready to be typed over";
}

// Month/day/year with slashes, eight digits as MMDDYYYY and ISO form are all read; February 30 and
// a two-digit year are refused.
INSTANTIATE_TEST_SUITE_P(Dates, DateTyping,
                         ::testing::Values(TypedDate{"12/20/2026", QDate(2026, 12, 20)},
                                           TypedDate{"12202026", QDate(2026, 12, 20)},
                                           TypedDate{"2026-12-20", QDate(2026, 12, 20)},
                                           TypedDate{"2/3/2027", QDate(2027, 2, 3)}, TypedDate{"2/30/2026", QDate()},
                                           TypedDate{"02302026", QDate()}, TypedDate{"12/20/26", QDate()}));

TEST_F(EntryWindow, ADateLeftUnreadIsReadBeforeAnythingUsesIt)
{
    open();
    auto *date = child<DatePicker>("DateBox");
    date->setDate(QDate(2026, 3, 5));
    // Leaving the box reads it: a date is taken, an impossible one refused once.
    focus("DateBox");
    type("3/9/2026");
    // Tab leaves the box, which reads the date as Enter does.
    key(Qt::Key_Tab);
    EXPECT_EQ(date->date(), QDate(2026, 3, 9));
    focus("DateBox");
    type("2/30/2026");
    key(Qt::Key_Tab);
    // The refusal's message arrives through the event loop, so pending events are run before it is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.texts(), QStringList{notADate("2/30/2026")});
    EXPECT_EQ(date->date(), QDate(2026, 3, 9));

    // A click on Finish with an impossible date typed refuses it and posts nothing.
    line("1010", "10");
    focus("AccountBox");
    fill("4000");
    enter();
    focus("DateBox");
    type("02302026");
    ui.clear();
    // The typed impossible date is read before the voucher is posted and stops it.
    click("FinishButton");
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.texts(), QStringList{notADate("02302026")});
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(grid()->rowCount(), 2);
    EXPECT_EQ(focused(), "DateBox");
}

// Another window (the balancing question, a message) taking the keyboard and giving it back
// leaves the date ready to be typed over.
TEST_F(EntryWindow, TheDateIsSelectedWhenTheWindowComesBack)
{
    open();
    auto *date = child<DatePicker>("DateBox");
    date->setDate(QDate(2026, 3, 5));
    focus("DateBox");
    // With the date deselected, only the window's return can select it again.
    date->deselect();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(focused(), "DateBox");
    EXPECT_EQ(date->selectedText(), "3/5/2026");
    type("3/9/2026");
    enter();
    EXPECT_EQ(date->date(), QDate(2026, 3, 9));
}

TEST_F(EntryWindow, TheCalendarOpensFromTheKeyboard)
{
    open();
    auto *date = child<DatePicker>("DateBox");
    date->setDate(QDate(2026, 3, 5));
    // Alt+Down and F4 each open the calendar on the picker's date.
    for (const auto &[k, modifiers] :
         {std::pair{Qt::Key_Down, Qt::AltModifier}, std::pair{Qt::Key_F4, Qt::NoModifier}}) {
        focus("DateBox");
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
        QCalendarWidget *calendar = date->Calendar();
        ASSERT_TRUE(calendar) << "no calendar after key " << k;
        EXPECT_EQ(calendar->selectedDate(), date->date());
        // Right moves the calendar's selection one day and Enter picks it and closes the calendar.
        key(Qt::Key_Right);
        enter();
        EXPECT_FALSE(date->Calendar());
    }
    // The day moves from 5 to 6 and then to 7.
    EXPECT_EQ(date->date(), QDate(2026, 3, 7)) << "a day picked twice, the year never touched";
    EXPECT_EQ(focused(), "DateBox");
}

TEST_F(EntryWindow, AVoucherDatedAThousandYearsOnIsRefusedAndTheYearEndStays)
{
    open();
    focus("DateBox");
    type("2/3/3020");
    // The date box takes the year 3020; the date is refused only when the voucher is posted.
    enter();
    finishCashSale();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("A voucher can't be dated after 12/31/2027, one year after the "
                                                     "fiscal year end (12/31/2026).")});
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(grid()->rowCount(), 2) << "the voucher stays to be corrected";
    // The refused voucher leaves the year end where it was.
    EXPECT_EQ(fromControl(&ControlCore::FiscalYearEnds), QDate(2026, 12, 31));
}

// The typed text and the one message it must raise.
struct BadAmount {
    const char *typed;
    QString message;
};

class AmountRefusals : public EntryWindow, public ::testing::WithParamInterface<BadAmount> {};

// Nothing of a text that is no amount is read: it never becomes the balancing entry, and
// money is entered in cents.
TEST_P(AmountRefusals, AreToldAndStayInTheBoxToCorrect)
{
    open();
    focus("AccountBox");
    fill("1010");
    ASSERT_EQ(focused(), "DebitBox");
    fill(QString::fromLatin1(GetParam().typed));
    EXPECT_EQ(ui.texts(), QStringList{GetParam().message});
    EXPECT_EQ(grid()->rowCount(), 0);
    EXPECT_EQ(session().Lines().BalancingLine(), -1);
    EXPECT_EQ(box("DebitBox")->text(), GetParam().typed);
    EXPECT_EQ(focused(), "DebitBox");
}

// 1e20, abc and 1,23 are not amounts; 12.3456 and 0.004 have more than two decimals.
INSTANTIATE_TEST_SUITE_P(Amounts, AmountRefusals,
                         ::testing::Values(BadAmount{"1e20", NotAnAmountText}, BadAmount{"abc", NotAnAmountText},
                                           BadAmount{"1,23", NotAnAmountText}, BadAmount{"12.3456", WholeCentsText},
                                           BadAmount{"0.004", WholeCentsText}));

TEST_F(EntryWindow, PastedTabsAndLineBreaksBecomeSpaces)
{
    open([](ControlCore &control) { control.SetAutoComplete(true); });
    // The clipboard text holds a tab and a CR LF pair.
    QApplication::clipboard()->setText(QStringLiteral("Rent\tdue\r\nnow"));
    for (const char *name : {"HeadingDescriptionBox", "FolioBox", "CurrentDescriptionBox"}) {
        focus(name);
        box(name)->clear();
        QTest::keyClick(box(name), Qt::Key_V, Qt::ControlModifier);
        // The tab and each of CR and LF become one space, so the two line-break characters leave
        // two spaces.
        EXPECT_EQ(box(name)->text(), "Rent due  now") << name;
    }
    focus("AccountBox");
    fill("1010");
    focus("CurrentDescriptionBox");
    enter();
    fill("10");
    focus("AccountBox");
    fill("4000");
    enter();
    focus("AccountBox");
    enter();
    const std::vector<StoredRow> rows = stored();
    ASSERT_EQ(rows.size(), 2u) << ui.texts().join(" | ").toStdString();
    // The cleaned folio and description are what is stored.
    EXPECT_EQ(rows[0].Folio, "Rent due  now");
    EXPECT_EQ(rows[0].Description, "Rent due  now");
    LookupCore lookup;
    EXPECT_EQ(lookup.Lookup(QStringLiteral("Rent")), 1);
    // Auto-complete is on, so the cleaned description is added to the lookup list when the voucher
    // posts.
    EXPECT_EQ(lookup.Name(), "Rent due  now");
}

// ---- edit mode ------------------------------------------------------------------------

class EditMode : public EntryWindow {
protected:
    // Vouchers 1, 2 and 4 (3 was never written), then the window in edit mode.
    void openEditing()
    {
        open();
        ledger.post(QDate(2026, 3, 1), {{cash, Money(-10)}, {sales, Money(10)}}, "A-1");
        ledger.post(QDate(2026, 3, 2), {{cash, Money(-20)}, {sales, Money(15)}, {capital, Money(5)}}, "A-2");
        // Taking a voucher number without writing a voucher leaves 3 unused, so the next voucher
        // posted is 4.
        ledger.control([](ControlCore &control) { control.NextVoucher(true); });
        ledger.post(QDate(2026, 3, 4), {{bank, Money(-40)}, {sales, Money(40)}}, "A-4");
        // Edit mode opens on the highest voucher, 4.
        entry("mnuJournalEdit")->trigger();
        ASSERT_TRUE(session().Editing());
    }
    QSpinBox *spin() const { return child<QSpinBox>("Spin"); }
    // The stored rows of one voucher, in stored order.
    std::vector<StoredRow> voucherRows(int voucher) const
    {
        std::vector<StoredRow> rows;
        for (const StoredRow &r : stored())
            if (r.Voucher == voucher)
                rows.push_back(r);
        return rows;
    }
};

TEST_F(EditMode, EnteringShowsTheLastVoucherAndLeavingReturnsToTheJournal)
{
    openEditing();
    EXPECT_EQ(text("StateBox"), "EDITING VOUCHER");
    EXPECT_FALSE(box("VoucherNumberBox")->isReadOnly());
    EXPECT_EQ(box("VoucherNumberBox")->text(), "4");
    EXPECT_EQ(focused(), "VoucherNumberBox");
    EXPECT_TRUE(spin()->isVisible());
    EXPECT_EQ(spin()->value(), 4);
    // The spin box cannot go past the last voucher, 4.
    EXPECT_EQ(spin()->maximum(), 4);
    EXPECT_TRUE(entry("mnuJournalDelete")->isVisible());
    EXPECT_TRUE(entry("mnuJournalEdit")->isChecked());
    // The journal menu entries are disabled while editing.
    EXPECT_FALSE(entry("mnuJournalGeneral")->isEnabled());
    EXPECT_EQ(child<QPushButton>("CancelButton")->text(), "&Cancel Changes");
    EXPECT_EQ(gridRow(0), (QStringList{"1020 : Cash in Bank", "Voucher 4", "40.00", ""}));
    EXPECT_EQ(box("FolioBox")->text(), "A-4");
    EXPECT_EQ(child<DatePicker>("DateBox")->date(), QDate(2026, 3, 4));

    // A second trigger leaves edit mode and returns to the journal, offering the next new number,
    // 5.
    entry("mnuJournalEdit")->trigger();
    EXPECT_FALSE(session().Editing());
    EXPECT_EQ(text("StateBox"), "GENERAL JOURNAL");
    EXPECT_TRUE(box("VoucherNumberBox")->isReadOnly());
    EXPECT_EQ(box("VoucherNumberBox")->text(), "5");
    EXPECT_FALSE(spin()->isVisible());
    EXPECT_FALSE(entry("mnuJournalDelete")->isVisible());
    EXPECT_FALSE(entry("mnuJournalEdit")->isChecked());
    EXPECT_EQ(child<QPushButton>("CancelButton")->text(), "&Cancel Voucher");
    EXPECT_EQ(grid()->rowCount(), 0);
    EXPECT_EQ(focused(), "DateBox");
}

TEST_F(EntryWindow, EditingAnEmptyLedgerDoesNothing)
{
    open();
    entry("mnuJournalEdit")->trigger();
    // With no voucher to show, edit mode is not entered and its menu entry stays unchecked.
    EXPECT_FALSE(session().Editing());
    EXPECT_FALSE(entry("mnuJournalEdit")->isChecked());
}

TEST_F(EditMode, SpinPassesTheGapWithItsWarning)
{
    openEditing();
    // Stepping down from 4 passes the missing 3 with a warning and lands on 2.
    spin()->stepDown();
    EXPECT_EQ(ui.texts(), QStringList{"Couldn't find voucher number 3"});
    EXPECT_EQ(box("VoucherNumberBox")->text(), "2");
    EXPECT_EQ(spin()->value(), 2);
    EXPECT_EQ(grid()->rowCount(), 3);
    EXPECT_EQ(box("FolioBox")->text(), "A-2");

    ui.clear();
    spin()->stepUp();
    // Stepping back up passes 3 again with the same warning and returns to 4.
    EXPECT_EQ(ui.texts(), QStringList{"Couldn't find voucher number 3"});
    EXPECT_EQ(session().EditVoucher(), 4);
    EXPECT_EQ(box("FolioBox")->text(), "A-4");
}

TEST_F(EditMode, SpinDingsWhileALineIsPicked)
{
    openEditing();
    doubleClickRow(0);
    // While a line is picked the spin box dings and leaves the shown voucher as it is.
    spin()->stepDown();
    EXPECT_EQ(ui.dings(), 1);
    EXPECT_EQ(spin()->value(), 4);
    EXPECT_EQ(session().EditVoucher(), 4);
}

struct ChooseCase {
    const char *typed;
    int shown;
    int dings; // a warning sounds too
    const char *warning;
};

class ChooseVoucher : public EditMode, public ::testing::WithParamInterface<ChooseCase> {};

TEST_P(ChooseVoucher, ByNumberInTheVoucherBox)
{
    openEditing();
    focus("VoucherNumberBox");
    fill(GetParam().typed);
    EXPECT_EQ(box("VoucherNumberBox")->text(), QString::number(GetParam().shown));
    EXPECT_EQ(spin()->value(), GetParam().shown);
    EXPECT_EQ(box("FolioBox")->text(), "A-" + QString::number(GetParam().shown));
    EXPECT_EQ(ui.dings(), GetParam().dings);
    EXPECT_EQ(ui.texts(), GetParam().warning ? QStringList{GetParam().warning} : QStringList{});
}

// A number past the last or 0 shows the last voucher, 4, with a ding; the missing 3 gives its
// warning and also leaves 4 shown.
INSTANTIATE_TEST_SUITE_P(Numbers, ChooseVoucher,
                         ::testing::Values(ChooseCase{"2", 2, 0, nullptr}, ChooseCase{"99", 4, 1, nullptr},
                                           ChooseCase{"0", 4, 1, nullptr},
                                           ChooseCase{"3", 4, 1, "Couldn't find voucher number 3"}));

TEST_F(EditMode, DeletingOneLineAndChangingTheDateRewritesTheVoucher)
{
    openEditing();
    focus("VoucherNumberBox");
    fill("2");
    const std::vector<StoredRow> before = voucherRows(2);
    // Voucher 2 is cash -20, sales 15 and capital 5; deleting the capital line and raising sales
    // to 20 keeps it balanced, -20 + 20 = 0.
    doubleClickRow(2); // capital, credit 5
    ui.answer(Answer::Yes);
    click("DeleteButton");
    doubleClickRow(1); // sales, credit 15 -> 20
    focus("CreditBox");
    fill("20");
    focus("DateBox");
    child<DatePicker>("DateBox")->setDate(QDate(2026, 3, 9));
    focus("HeadingDescriptionBox"); // leaving the date marks every posted line changed
    click("FinishButton");
    EXPECT_EQ(ui.pendingAnswers(), 0);

    const std::vector<StoredRow> after = voucherRows(2);
    ASSERT_EQ(after.size(), 2u);
    // The remaining rows keep their IDs, so the voucher is rewritten in place and not posted anew.
    EXPECT_EQ(after[0].ID, before[0].ID);
    EXPECT_EQ(after[1].ID, before[1].ID);
    EXPECT_EQ(after[1].Amount, Money(20));
    for (const StoredRow &r : after)
        EXPECT_EQ(r.Date, QDate(2026, 3, 9));
    // Saving an edited voucher takes no new number.
    EXPECT_EQ(nextVoucher(), 5);
    // The saved voucher is shown again, still in edit mode.
    EXPECT_TRUE(session().Editing());
    EXPECT_EQ(grid()->rowCount(), 2);
    EXPECT_EQ(box("VoucherNumberBox")->text(), "2");
}

TEST_F(EditMode, ReverseAndFinishRewritesEveryRowWithTheOtherSign)
{
    openEditing();
    // Reversing turns each line's side, so the bank's debit of 40 is shown as a credit.
    entry("mnuJournalReverse")->trigger();
    EXPECT_EQ(gridRow(0), (QStringList{"1020 : Cash in Bank", "Voucher 4", "", "40.00"}));
    click("FinishButton");
    const std::vector<StoredRow> rows = voucherRows(4);
    ASSERT_EQ(rows.size(), 2u);
    // Both rows are stored with the other sign: the bank's -40 becomes 40 and the sales 40 becomes
    // -40.
    EXPECT_EQ(rows[0].Amount, Money(40));
    EXPECT_EQ(rows[1].Amount, Money(-40));
}

TEST_F(EditMode, CancelChangesReloadsWithoutAsking)
{
    openEditing();
    entry("mnuJournalReverse")->trigger();
    // Cancel in edit mode reloads the stored voucher, dropping the reversal.
    click("CancelButton");
    EXPECT_EQ(gridRow(0), (QStringList{"1020 : Cash in Bank", "Voucher 4", "40.00", ""}));
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(EditMode, DeleteVoucherAnsweredNoKeepsEveryLine)
{
    openEditing();
    ui.answer(Answer::No);
    // No keeps every line in the grid.
    entry("mnuJournalDelete")->trigger();
    EXPECT_EQ(grid()->rowCount(), 2);
    // Finish writes the voucher back with its two rows.
    click("FinishButton");
    EXPECT_EQ(voucherRows(4).size(), 2u);
}

TEST_F(EditMode, DeleteVoucherRemovesItAndShowsTheOneBelowAtTheTop)
{
    openEditing();
    ui.answer(Answer::Yes);
    entry("mnuJournalDelete")->trigger();
    EXPECT_TRUE(voucherRows(4).empty());
    EXPECT_EQ(voucherRows(2).size(), 3u);
    // With 4 deleted and 3 missing, voucher 2 is shown, the highest left.
    EXPECT_EQ(session().EditVoucher(), 2);
    EXPECT_EQ(box("FolioBox")->text(), "A-2");
    EXPECT_TRUE(ui.texts().contains("No vouchers above this one"));
}

TEST_F(EntryWindow, AVoucherOfOneRowCannotBeLoadedNorSavedOver)
{
    open();
    ledger.post(QDate(2026, 3, 1), {{cash, Money(-10)}, {sales, Money(10)}});
    // This voucher has one row.
    ledger.post(QDate(2026, 3, 2), {{cash, Money(-10)}});
    entry("mnuJournalEdit")->trigger();
    // A voucher of one row cannot be loaded, so edit mode warns as for a missing number and shows
    // nothing.
    EXPECT_EQ(ui.texts(), QStringList{"Couldn't find voucher number 2"});
    EXPECT_EQ(grid()->rowCount(), 0);
    ui.clear();
    click("FinishButton");
    // Finish with nothing shown only dings; the three stored rows stay as they are.
    EXPECT_EQ(ui.dings(), 1);
    EXPECT_EQ(stored().size(), 3u);
}

} // namespace

} // namespace tarvo::test
