// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Tarvo.h"
#include "chart/AccountList.h"
#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "ledger/Refusal.h"
#include "shell/Clock.h"
#include "shell/DatePicker.h"
#include "shell/FileDialogs.h"
#include "shell/Formats.h"
#include "shell/Settings.h"
#include "support/FatalChild.h"
#include "support/JournalFixture.h"
#include "support/LedgerFixture.h"
#include "support/ModalHelper.h"
#include "support/WindowFixture.h"

#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryFile>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>
#include <memory>

namespace tarvo::test {

namespace {

// Replaces a file dialog for one test.
class ScriptedDialog {
public:
    // Swaps the file dialog function in place through the reference and keeps the old one. Each
    // call is counted, its title and filter are recorded, and the fixed answer is returned; these
    // tests pass an empty answer for a dialog the user cancelled.
    ScriptedDialog(FileDialogFunction &dialog, QString answer) : dialog_(dialog), saved_(dialog)
    {
        // The lambda captures this, so the scripted dialog must not be called after this object is
        // destroyed; the destructor puts the saved function back first.
        dialog_ = [this, answer](QWidget *, const QString &title, const QString &filter) {
            ++shown;
            lastTitle = title;
            lastFilter = filter;
            return answer;
        };
    }
    // Restoring here means that no later test sees this test's scripted answer.
    ~ScriptedDialog() { dialog_ = saved_; }
    int shown = 0;
    QString lastTitle;
    QString lastFilter;

private:
    FileDialogFunction &dialog_;
    FileDialogFunction saved_;
};

} // namespace

// One voucher is posted before start, so the window opens on the general journal with the next
// voucher number and the date of the latest line, and shows no message at all.
TEST_F(LedgerWindow, StartUpAttachesTheLedgerAndEntersTheGeneralJournal)
{
    chart();
    ledger.post(QDate(2026, 5, 2), {{cash, Money(-50)}, {sales, Money(50)}});
    start();
    EXPECT_TRUE(window->Attached());
    EXPECT_EQ(text("LedgerNameBox"), ledger.path());
    EXPECT_EQ(text("StateBox"), "GENERAL JOURNAL");
    EXPECT_EQ(text("VoucherNumberBox"), "2");
    EXPECT_TRUE(child<QLineEdit>("VoucherNumberBox")->isReadOnly());
    EXPECT_EQ(text("FolioBox"), "GJ-7");
    EXPECT_EQ(child<DatePicker>("DateBox")->date(), QDate(2026, 5, 2)); // the latest line's date
    // On failure, the texts the scripted interface recorded are printed, joined by '|'.
    EXPECT_TRUE(ui.messages().empty()) << ui.texts().join('|').toStdString();
    // A screen reader reads what the heading and the ledger's box show.
    for (const char *label : {"StateBox", "LedgerNameBox"}) {
        // The accessible name must follow each box's text, so a screen reader announces the
        // heading and the ledger path as shown.
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(child(label));
        ASSERT_TRUE(face);
        EXPECT_EQ(face->text(QAccessible::Name), text(label));
    }
}

// No chart() call here, so the ledger has no journal accounts: the four special journals are
// hidden both in the menu and on the toolbar.
TEST_F(LedgerWindow, WithoutJournalAccountsOnlyTheGeneralJournalIsOffered)
{
    start();
    EXPECT_TRUE(entry("mnuJournalGeneral")->isVisible());
    EXPECT_TRUE(entry("mnuJournalGeneral")->isEnabled());
    EXPECT_TRUE(toolShown("General"));
    for (const char *name : {"mnuJournalChecks", "mnuJournalCash", "mnuJournalCredit", "mnuJournalSales"})
        EXPECT_FALSE(entry(name)->isVisible()) << name;
    for (const char *key : {"Checks", "Cash", "Credit", "Sales"})
        EXPECT_FALSE(toolShown(key)) << key;
}

TEST_F(LedgerWindow, JournalAccountsShowTheirJournals)
{
    chart();
    start();
    for (const char *name : {"mnuJournalChecks", "mnuJournalCash", "mnuJournalCredit", "mnuJournalSales"})
        EXPECT_TRUE(entry(name)->isVisible()) << name;
    for (const char *key : {"Checks", "Cash", "Credit", "Sales"})
        EXPECT_TRUE(toolShown(key)) << key;
}

// One journal command: its menu entry, the session mode it sets, the heading, folio and account it
// presets, and whether the lines offer a credit.
struct JournalCase {
    const char *entry;
    short mode;
    const char *heading;
    const char *folio;
    const char *account;
    bool offerCredit;
};

class JournalEntry : public LedgerWindow, public ::testing::WithParamInterface<JournalCase> {};

TEST_P(JournalEntry, PresetsFolioAccountSideAndCursor)
{
    chart();
    start();
    // The stale text proves that each journal command replaces the account box, the general
    // journal clearing it to "".
    child<QLineEdit>("AccountBox")->setText("stale");
    const JournalCase c = GetParam();
    entry(c.entry)->trigger();
    EXPECT_EQ(static_cast<short>(session().Mode()), c.mode);
    EXPECT_EQ(text("StateBox"), c.heading);
    EXPECT_EQ(text("FolioBox"), c.folio);
    EXPECT_EQ(text("AccountBox"), c.account);
    EXPECT_EQ(session().Lines().OfferCredit(), c.offerCredit);
    // Mode 2 is the check register (mnuJournalChecks). Only there is the check frame shown; every
    // other journal shows the folio increment button instead.
    const bool checks = c.mode == 2;
    EXPECT_EQ(child("CheckFrame")->isVisible(), checks);
    EXPECT_EQ(child("FolioIncrementButton")->isVisible(), !checks);
    // Focus is checked for every journal except mode 1, the general journal.
    if (c.mode != 1) {
        EXPECT_EQ(window->focusWidget(), child("DateBox"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Journals, JournalEntry,
    ::testing::Values(JournalCase{"mnuJournalGeneral", 1, "GENERAL JOURNAL", "GJ-7", "", false},
                      JournalCase{"mnuJournalChecks", 2, "CHECK REGISTER", "1005", "1020 : Cash in Bank", true},
                      JournalCase{"mnuJournalCash", 3, "CASH JOURNAL", "CJ-3", "1010 : Cash on Hand", true},
                      JournalCase{"mnuJournalCredit", 4, "CREDIT CARD JOURNAL", "CC-12", "2010 : Company Card", true},
                      JournalCase{"mnuJournalSales", 5, "SALES JOURNAL", "SJ-40", "4000 : Sales", false}));

// The bank's two lines sum to -1000 + 1250 = 250, which the check register shows as its balance,
// formatted as a signed amount.
TEST_F(LedgerWindow, CheckRegisterShowsTheBankBalance)
{
    chart();
    ledger.post(QDate(2026, 3, 1), {{bank, Money(-1000)}, {capital, Money(1000)}});
    ledger.post(QDate(2026, 3, 9), {{payable, Money(-1250)}, {bank, Money(1250)}}, "1004");
    start();
    entry("mnuJournalChecks")->trigger();
    EXPECT_EQ(session().JournalAccount(), bank);
    EXPECT_EQ(session().JournalBalance(), Money(250));
    EXPECT_EQ(text("BalanceBox"), FormatMoneySigned(Money(250)));
    EXPECT_EQ(text("BalanceBox"), "250.00");
}

// A line, a heading description and a date set in the cash journal must survive a switch to the
// general journal, which only clears the journal's account and drops the credit offer.
TEST_F(LedgerWindow, SwitchingJournalsKeepsTheVoucherInProgress)
{
    chart();
    start();
    entry("mnuJournalCash")->trigger();
    ASSERT_TRUE(session().Lines().OfferCredit());
    // A debit on the journal's own account, typed and entered.
    QTest::keyClicks(child<QLineEdit>("DebitBox"), "20");
    child<QPushButton>("EnterButton")->click();
    child<QLineEdit>("HeadingDescriptionBox")->setText("Petty cash");
    child<DatePicker>("DateBox")->setDate(QDate(2026, 6, 1));

    entry("mnuJournalGeneral")->trigger();
    EXPECT_EQ(text("AccountBox"), "");
    EXPECT_FALSE(session().Lines().OfferCredit());
    EXPECT_EQ(session().Lines().LineCount(), 1);
    EXPECT_EQ(text("HeadingDescriptionBox"), "Petty cash");
    EXPECT_EQ(child<DatePicker>("DateBox")->date(), QDate(2026, 6, 1));
}

// The lines show every amount whole, however large, and a wider window widens the
// descriptions.
TEST_F(LedgerWindow, TheLinesShowWholeAmountsAndWidenWithTheWindow)
{
    // The debit column must be wider than its formatted amount plus 4 pixels, so 1,234,567.89 is
    // never cut off.
    chart();
    start();
    entry("mnuJournalCash")->trigger();
    QTest::keyClicks(child<QLineEdit>("DebitBox"), "1234567.89");
    child<QPushButton>("EnterButton")->click();
    auto *grid = child<QTableWidget>("Grid");
    ASSERT_EQ(grid->rowCount(), 1);
    const QTableWidgetItem *amount = grid->item(0, 2);
    ASSERT_EQ(amount->text(), "1,234,567.89");
    EXPECT_GT(grid->columnWidth(2), grid->fontMetrics().horizontalAdvance(amount->text()) + 4);

    const int description = grid->columnWidth(1), debit = grid->columnWidth(2);
    window->resize(window->width() + 300, window->height());
    // The short wait lets the resize reach the grid's layout before the column widths are read.
    QTest::qWait(50);
    // Nearly all of the 300 extra pixels go to the description column, while the debit column
    // keeps its width.
    EXPECT_GE(grid->columnWidth(1), description + 250);
    EXPECT_EQ(grid->columnWidth(2), debit);
}

// One journal command with the ControlCore setter for its account and the fatal exit code expected
// when that account is missing.
struct MissingAccount {
    const char *entry;
    void (ControlCore::*set)(int);
    int code;
};

class MissingJournalAccount : public LedgerWindow, public ::testing::WithParamInterface<MissingAccount> {};

TEST_P(MissingJournalAccount, EndsThroughTheFatalExit)
{
    chart();
    // Account 999 is not in the chart, so entering that journal cannot find its account.
    ledger.control([](ControlCore &c) { (c.*GetParam().set)(999); });
    start();
    // The fatal exit ends the process, so the trigger runs through ExpectFatalExitInChild, which
    // checks the exit code and the text.
    ExpectFatalExitInChild(
        ui, [&] { entry(GetParam().entry)->trigger(); }, GetParam().code, "Couldn't find an account");
}

// The expected codes are 6 for the cash journal, 7 for checks, 8 for sales and 31 for the credit
// card journal.
INSTANTIATE_TEST_SUITE_P(Codes, MissingJournalAccount,
                         ::testing::Values(MissingAccount{"mnuJournalCash", &ControlCore::SetCashJournalAccount, 6},
                                           MissingAccount{"mnuJournalChecks", &ControlCore::SetCheckRegisterAccount, 7},
                                           MissingAccount{"mnuJournalSales", &ControlCore::SetSalesAccount, 8},
                                           MissingAccount{"mnuJournalCredit", &ControlCore::SetCreditCardJournalAccount,
                                                          31}));

struct DateCase {
    bool useTodaysDate;
    QDate today;
    QDate shown;
};

class DefaultDate : public LedgerWindow, public ::testing::WithParamInterface<DateCase> {};

// With the option off, the date box shows the latest line's date; with it on, it shows today, held
// to the fiscal year's end when today lies after it.
TEST_P(DefaultDate, FollowsTheOptionAndTheFiscalYear)
{
    chart();
    ledger.post(QDate(2026, 6, 1), {{cash, Money(-5)}, {sales, Money(5)}});
    ledger.control([](ControlCore &c) { c.SetUseTodaysDate(GetParam().useTodaysDate); });
    // Today is fixed at 10:00 on the case's date, so the result never depends on the real clock.
    Clock::Set(QDateTime(GetParam().today, QTime(10, 0)));
    start();
    EXPECT_EQ(child<DatePicker>("DateBox")->date(), GetParam().shown);
}

// The fiscal year ends on 31 December 2026.
INSTANTIATE_TEST_SUITE_P(Cases, DefaultDate,
                         ::testing::Values(DateCase{false, QDate(2026, 8, 20), QDate(2026, 6, 1)},
                                           DateCase{true, QDate(2026, 8, 20), QDate(2026, 8, 20)},
                                           DateCase{true, QDate(2027, 3, 1), QDate(2026, 12, 31)}));

// The date of the one posted line, and the fiscal year end the ledger should hold once it has been
// opened.
struct YearEndCase {
    QDate latestLine;
    QDate yearEnd; // after opening; the ledger was made with 31 December 2026
};

class YearEndOnOpening : public LedgerWindow, public ::testing::WithParamInterface<YearEndCase> {};

TEST_P(YearEndOnOpening, FollowsTheLatestLine)
{
    chart();
    ledger.post(GetParam().latestLine, {{cash, Money(-5)}, {sales, Money(5)}});
    start();
    // A freshly built ControlCore reads the year end after start, so this checks what opening the
    // ledger left in it.
    EXPECT_EQ(ControlCore().FiscalYearEnds(), GetParam().yearEnd);
    EXPECT_EQ(child<DatePicker>("DateBox")->date(), GetParam().latestLine);
}

// A line over a year before the end moves it back into that line's year; a line after the
// end moves it on by one year.
INSTANTIATE_TEST_SUITE_P(Lines, YearEndOnOpening,
                         ::testing::Values(YearEndCase{QDate(2024, 5, 10), QDate(2024, 12, 31)},
                                           YearEndCase{QDate(2026, 2, 1), QDate(2026, 12, 31)},
                                           YearEndCase{QDate(2027, 1, 4), QDate(2027, 12, 31)}));

// The sales journal is entered first; after the cancelled open, the ledger is attached again and
// the window is back on the general journal, showing no message.
TEST_F(LedgerWindow, CancellingOpenLedgerReattachesTheLedgerThatWasOpen)
{
    chart();
    start();
    entry("mnuJournalSales")->trigger();
    ScriptedDialog dialog(OpenFileDialog(), QString());
    entry("mnuFileOpen")->trigger();
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_EQ(dialog.lastFilter, "Database Files (*.mdb)");
    EXPECT_TRUE(window->Attached());
    EXPECT_EQ(text("LedgerNameBox"), ledger.path());
    EXPECT_EQ(Settings::CurrentDatabase(), ledger.path());
    EXPECT_EQ(text("StateBox"), "GENERAL JOURNAL");
    EXPECT_TRUE(ui.messages().empty()) << ui.texts().join('|').toStdString();
}

// other is created after ledger and becomes the remembered ledger, so ledger is set back as
// current before start. other has no chart, so after the switch the cash journal is hidden.
TEST_F(LedgerWindow, OpenLedgerSwitchesToTheChosenLedger)
{
    chart();
    JournalLedger other(env, "Other.mdb"); // now the remembered one
    Settings::SetCurrentDatabase(ledger.path());
    start();
    ASSERT_TRUE(entry("mnuJournalCash")->isVisible());
    ScriptedDialog dialog(OpenFileDialog(), other.path());
    entry("mnuFileOpen")->trigger();
    EXPECT_TRUE(window->Attached());
    EXPECT_EQ(Settings::CurrentDatabase(), other.path());
    EXPECT_EQ(text("LedgerNameBox"), other.path());
    EXPECT_FALSE(entry("mnuJournalCash")->isVisible());
    // Once another ledger is opened, no Database object is left for the first ledger's path.
    EXPECT_EQ(Database::find(ledger.path()), nullptr); // the first ledger is closed
}

// The File menu's recent ledgers: what each entry shows, in order; hidden ones are empty.
QStringList RecentMenu(Tarvo &window)
{
    // Each visible recent entry is given as "text|tooltip", with the tooltip holding the ledger's
    // folder.
    QStringList shown;
    for (int i = 1; i <= Settings::RecentLimit; ++i) {
        QAction *entry = window.findChild<QAction *>(QStringLiteral("mnuFileRecent%1").arg(i));
        if (entry && entry->isVisible())
            shown << entry->text() + QLatin1Char('|') + entry->toolTip();
    }
    return shown;
}

// Each open puts the ledger at the top of the list, so after four more opens the original
// Books.mdb has fallen off the four entries.
TEST_F(LedgerWindow, RecentLedgersAreTheLastFourOpenedMostRecentFirst)
{
    std::vector<std::unique_ptr<JournalLedger>> others;
    for (const char *name : {"A.mdb", "B.mdb", "C.mdb", "D&E.mdb"})
        others.push_back(std::make_unique<JournalLedger>(env, QLatin1String(name)));
    Settings::SetCurrentDatabase(ledger.path());
    start();
    const QString folder = QFileInfo(ledger.path()).absolutePath();
    // Before any open, the list holds only the ledger in use.
    EXPECT_EQ(RecentMenu(*window), QStringList{"&1 Books.mdb|" + folder});
    for (const auto &other : others) {
        ScriptedDialog dialog(OpenFileDialog(), other->path());
        entry("mnuFileOpen")->trigger();
        ASSERT_EQ(Settings::CurrentDatabase(), other->path());
    }
    // Books.mdb, the fifth back, has fallen off; an "&" in a name is shown as it is.
    EXPECT_EQ(RecentMenu(*window),
              (QStringList{"&1 D&&E.mdb|" + folder, "&2 C.mdb|" + folder, "&3 B.mdb|" + folder, "&4 A.mdb|" + folder}));
    // Choosing one opens it and moves it to the top, once.
    entry("mnuFileRecent3")->trigger();
    // mnuFileRecent3 is B.mdb (others[1]); choosing it moves B.mdb to the top and keeps the other
    // three in their order, with no duplicate.
    EXPECT_TRUE(window->Attached());
    EXPECT_EQ(Settings::CurrentDatabase(), others[1]->path());
    EXPECT_EQ(Settings::RecentDatabases(),
              (QStringList{others[1]->path(), others[3]->path(), others[2]->path(), others[0]->path()}));
    EXPECT_TRUE(ui.messages().empty()) << ui.texts().join('|').toStdString();
}

TEST_F(LedgerWindow, ARecentLedgerThatNoLongerExistsIsDroppedWhenChosen)
{
    JournalLedger gone(env, "Gone.mdb");
    Settings::SetCurrentDatabase(ledger.path());
    Settings::RememberRecentDatabase(gone.path());
    start();
    // The list holds the current ledger first and the ledger named by RememberRecentDatabase
    // second.
    ASSERT_EQ(Settings::RecentDatabases(), (QStringList{ledger.path(), gone.path()}));
    ASSERT_TRUE(QFile::remove(gone.path()));
    entry("mnuFileRecent2")->trigger();
    // Choosing the deleted ledger shows one message, takes it off the list and hides the second
    // entry, while the ledger in use stays open.
    EXPECT_EQ(ui.texts(), QStringList{gone.path() + " no longer exists; it is taken off the list."});
    EXPECT_EQ(Settings::RecentDatabases(), QStringList{ledger.path()});
    EXPECT_FALSE(entry("mnuFileRecent2")->isVisible());
    // The ledger in use stays open.
    EXPECT_TRUE(window->Attached());
    EXPECT_EQ(Settings::CurrentDatabase(), ledger.path());
}

TEST_F(LedgerWindow, OpeningAFileThatIsNotALedgerLeavesNoneAttached)
{
    start();
    // A file with the ledger extension that holds plain text instead of a ledger.
    const QString bogus = env.file("notes.mdb");
    {
        QFile f(bogus);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("shopping list\n");
    }
    ScriptedDialog dialog(OpenFileDialog(), bogus);
    // Offered a repair, the user declines: the file stays as it was.
    ui.answer(Answer::Cancel);
    entry("mnuFileOpen")->trigger();
    EXPECT_FALSE(window->Attached());
    EXPECT_EQ(text("LedgerNameBox"), "");
    EXPECT_FALSE(entry("mnuJournalGeneral")->isEnabled());
    EXPECT_EQ(ui.texts(), QStringList{"The ledger database may be corrupt. Press OK to attempt recovery."});
    // Declining the recovery leaves no ledger attached and the file's bytes unchanged.
    EXPECT_EQ(test::FileBytes(bogus), "shopping list\n");
}

// Which of the three closing accounts are set (0 when unset), and the one notice expected on exit;
// "" means no notice at all.
struct ClosingCase {
    bool profitAndLoss, incomeSummary, voucherDifference;
    const char *notice;
};

class Closing : public LedgerWindow, public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(Closing, NamesTheFirstMissingAccountAndStillEnds)
{
    chart();
    const ClosingCase c = GetParam();
    ledger.control([&](ControlCore &control) {
        control.SetPLAccount(c.profitAndLoss ? profitAndLoss : 0);
        control.SetIncomeSummaryAccount(c.incomeSummary ? summary : 0);
        control.SetVoucherDifferenceAccount(c.voucherDifference ? difference : 0);
    });
    start();
    entry("mnuFileExit")->trigger();
    EXPECT_FALSE(window->isVisible());
    // With all three accounts missing, only the profit and loss notice is shown: the first missing
    // account is the only one named, and the exit goes ahead all the same.
    EXPECT_EQ(ui.texts(), c.notice[0] ? QStringList{c.notice} : QStringList{});
    EXPECT_FALSE(window->Attached());
    EXPECT_EQ(Database::find(ledger.path()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Notices, Closing,
    ::testing::Values(ClosingCase{false, false, false, "You haven't defined a Profit and Loss Account"},
                      ClosingCase{true, false, true, "You haven't defined an Income Summary Account"},
                      ClosingCase{true, true, false, "You haven't defined a Voucher Difference Account"},
                      ClosingCase{true, true, true, ""}));

// Exit and Open Ledger ask the cancel question while a new voucher holds lines; No keeps
// the voucher, the window and the ledger.
TEST_F(LedgerWindow, LeavingAVoucherInProgressAsksFirst)
{
    chart();
    JournalLedger other(env, "Other.mdb");
    Settings::SetCurrentDatabase(ledger.path());
    // The window is shown, so the checks on its visibility can tell a refused exit from a
    // completed one.
    start();
    window->show();
    entry("mnuJournalCash")->trigger();
    QTest::keyClicks(child<QLineEdit>("DebitBox"), "20");
    child<QPushButton>("EnterButton")->click();
    ASSERT_EQ(session().Lines().LineCount(), 1);

    // Each No is queued before its command, because the question is asked before anything else
    // happens.
    ui.answer(Answer::No);
    entry("mnuFileExit")->trigger();
    EXPECT_TRUE(window->isVisible());
    ScriptedDialog dialog(OpenFileDialog(), other.path());
    ui.answer(Answer::No);
    entry("mnuFileOpen")->trigger();
    // No dialog was shown, so Open Ledger asks before offering a file, and No stops it there.
    EXPECT_EQ(dialog.shown, 0);
    EXPECT_EQ(Settings::CurrentDatabase(), ledger.path());
    EXPECT_EQ(session().Lines().LineCount(), 1);
    EXPECT_TRUE(window->Attached());
    ASSERT_EQ(ui.texts(), (QStringList{"Are you sure?", "Are you sure?"}));
    EXPECT_EQ(ui.messages()[0].caption, "Checking");
    EXPECT_EQ(ui.messages()[1].caption, "Checking");

    // Yes lets the window close.
    ui.clear();
    // With Yes, closing the window detaches the ledger, and the question is asked once.
    ui.answer(Answer::Yes);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->Attached());
    EXPECT_EQ(ui.texts(), QStringList{"Are you sure?"});
}

// A ledger option's menu entry and the ControlCore getter that reads its value.
struct OptionCase {
    const char *entry;
    bool (ControlCore::*get)() const;
};

class LedgerOption : public LedgerWindow, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(LedgerOption, FlipsTheLedgersValueAndItsMark)
{
    start();
    QAction *option = entry(GetParam().entry);
    ASSERT_TRUE(option->isEnabled());
    EXPECT_FALSE(option->isChecked());
    option->trigger();
    EXPECT_TRUE(option->isChecked());
    // A new ControlCore reads the value back after each trigger, so the menu mark and the ledger's
    // value are checked to agree both ways.
    EXPECT_TRUE((ControlCore().*GetParam().get)());
    option->trigger();
    EXPECT_FALSE(option->isChecked());
    EXPECT_FALSE((ControlCore().*GetParam().get)());
}

INSTANTIATE_TEST_SUITE_P(Options, LedgerOption,
                         ::testing::Values(OptionCase{"mnuSetupUseTodaysDate", &ControlCore::UseTodaysDate},
                                           OptionCase{"mnuSetupAutoComplete", &ControlCore::AutoComplete},
                                           OptionCase{"mnuSetupEnterDescriptionBox",
                                                      &ControlCore::EnterDescriptionBox}));

TEST_F(LedgerWindow, TheAutoCompleteListIsOfferedOnlyWhileAutoCompleteIsOn)
{
    ledger.control([](ControlCore &c) { c.SetEnterDescriptionBox(true); });
    start();
    QAction *list = entry("mnuSetupLookupList");
    // The expected text keeps the double space before "List" exactly as it stands.
    EXPECT_EQ(list->text(), "Edit A&uto Complete  List...");
    EXPECT_FALSE(list->isEnabled());
    EXPECT_TRUE(entry("mnuSetupEnterDescriptionBox")->isChecked());
    // With the description box option on, the current description box takes focus from both clicks
    // and tabbing.
    EXPECT_EQ(child("CurrentDescriptionBox")->focusPolicy(), Qt::StrongFocus);
    entry("mnuSetupAutoComplete")->trigger();
    EXPECT_TRUE(list->isEnabled());
    list->trigger();
    QWidget *console = window->findChild<QWidget *>("LookupConsole");
    ASSERT_TRUE(console);
    EXPECT_TRUE(console->isVisible());
    // The lookup console opens as a window that does not block the main one.
    EXPECT_FALSE(console->isModal());
    entry("mnuSetupAutoComplete")->trigger();
    EXPECT_FALSE(list->isEnabled());
}

// Making a new ledger only creates its file; the ledger in use stays attached and remembered.
TEST_F(LedgerWindow, NewLedgerCreatesTheFileAndKeepsTheLedgerInUse)
{
    start();
    const QString fresh = env.file("Fresh.mdb");
    ScriptedDialog dialog(SaveFileDialog(), fresh);
    entry("mnuFileSetupNewLedger")->trigger();
    EXPECT_EQ(dialog.lastFilter, "Database Files (*.mdb)");
    EXPECT_TRUE(QFile::exists(fresh));
    EXPECT_EQ(text("LedgerNameBox"), ledger.path());
    EXPECT_EQ(Settings::CurrentDatabase(), ledger.path());
    EXPECT_TRUE(window->Attached());
    EXPECT_TRUE(ui.messages().empty()) << ui.texts().join('|').toStdString();
}

struct RefusedNewLedger {
    const char *choice; // relative to the test folder; "@" is the open ledger
    const char *message;
};

class NewLedgerRefused : public LedgerWindow, public ::testing::WithParamInterface<RefusedNewLedger> {};

TEST_P(NewLedgerRefused, ShowsItsMessageAndChangesNothing)
{
    start();
    // The "@" case surrounds the open ledger's path with blanks, so the refusal has to recognise
    // the current ledger through them.
    const QString choice = QString(GetParam().choice) == "@" ? "  " + ledger.path() + " " : env.file(GetParam().choice);
    // The ledger's bytes are read before the command so the test can show that the refused choice
    // left the file untouched.
    const QByteArray before = FileBytes(ledger.path());
    ScriptedDialog dialog(SaveFileDialog(), choice);
    entry("mnuFileSetupNewLedger")->trigger();
    EXPECT_EQ(ui.texts(), QStringList{GetParam().message});
    EXPECT_TRUE(window->Attached());
    EXPECT_EQ(text("StateBox"), "GENERAL JOURNAL");
    EXPECT_EQ(FileBytes(ledger.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Choices, NewLedgerRefused,
                         ::testing::Values(RefusedNewLedger{"@", "Can't overwrite the current ledger"},
                                           RefusedNewLedger{"no-such-folder/New.mdb", "Invalid path name: "}));

TEST_F(LedgerWindow, CancellingNewLedgerDoesNothing)
{
    start();
    ScriptedDialog dialog(SaveFileDialog(), QString());
    entry("mnuFileSetupNewLedger")->trigger();
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(LedgerWindow, TheAccountButtonPicksAnAccount)
{
    chart();
    start();
    // The handler runs once the picker opens as a modal; double-clicking "4000 : Sales" chooses
    // that account and closes the picker.
    WhenModalShows([](QWidget *picker) {
        auto *list = picker->findChild<QListWidget *>("AccountList");
        ASSERT_TRUE(list);
        QListWidgetItem *sales = list->findItems("4000 : Sales", Qt::MatchExactly).value(0);
        ASSERT_TRUE(sales);
        Q_EMIT list->itemDoubleClicked(sales);
    });
    child<QPushButton>("AccountSearchButton")->click();
    EXPECT_EQ(text("AccountBox"), "4000 : Sales");
}

TEST_F(LedgerWindow, WithoutALedgerTheJournalsAndOptionsAreUnavailable)
{
    // An empty current database means that start attaches no ledger.
    Settings::SetCurrentDatabase(QString());
    start();
    EXPECT_FALSE(window->Attached());
    for (const char *name : {"mnuJournalGeneral", "mnuSetupUseTodaysDate", "mnuSetupAutoComplete",
                             "mnuSetupEnterDescriptionBox", "mnuSetupLookupList"})
        EXPECT_FALSE(entry(name)->isEnabled()) << name;
    EXPECT_TRUE(entry("mnuFileOpen")->isEnabled());
    EXPECT_TRUE(entry("mnuFileSetupNewLedger")->isEnabled());
    // Without a ledger, the date box falls back to today.
    EXPECT_EQ(child<DatePicker>("DateBox")->date(), Clock::Today());
}

// The shape the commands still to come take: one that copies or replaces the file runs with
// every holder of it released and the ledger attached again afterwards; one that is only
// offered when attached and not editing is neither enabled nor run in edit mode.
TEST_F(LedgerWindow, ACommandThatNeedsTheFileRunsWithTheLedgerReleased)
{
    chart();
    ledger.post(QDate(2026, 3, 5), {{cash, Money(-1)}, {sales, Money(1)}});
    start();
    entry("mnuSetupAutoComplete")->trigger();
    // The lookup console is opened so that one more holder of the file must be released.
    entry("mnuSetupLookupList")->trigger(); // the console holds the file too
    int runs = 0;
    auto *backUp = new QAction(window.get());
    // A Ready command is offered only while a ledger is attached and no voucher is being edited.
    window->AddCommand(backUp, Tarvo::Availability::Ready, [&] {
        ++runs;
        // Inside the work the ledger is detached and no Database object is left for its path;
        // WithLedgerReleased returns true once the work has run.
        EXPECT_TRUE(window->WithLedgerReleased([&](const QString &path) {
            EXPECT_EQ(path, ledger.path());
            EXPECT_FALSE(window->Attached());
            EXPECT_EQ(Database::find(path), nullptr) << "a record object still holds the file";
        }));
    });
    ASSERT_TRUE(backUp->isEnabled());
    backUp->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(window->Attached());
    EXPECT_TRUE(entry("mnuJournalGeneral")->isEnabled());

    entry("mnuJournalEdit")->trigger();
    ASSERT_TRUE(session().Editing());
    EXPECT_FALSE(backUp->isEnabled());
    // In edit mode the command is disabled, so triggering it does not run the work.
    backUp->trigger();
    EXPECT_EQ(runs, 1);
    entry("mnuJournalEdit")->trigger();
    EXPECT_TRUE(backUp->isEnabled());
}

// What the work refuses is shown once, and the ledger is attached again all the same.
TEST_F(LedgerWindow, ARefusalOfTheReleasedWorkIsItsOneMessage)
{
    chart();
    start();
    // A Refusal thrown by the work makes WithLedgerReleased return false and shows its text as the
    // only message.
    EXPECT_FALSE(window->WithLedgerReleased([](const QString &) { throw Refusal(QStringLiteral("Not today")); }));
    EXPECT_EQ(ui.texts(), QStringList{"Not today"});
    EXPECT_TRUE(window->Attached());
}

} // namespace tarvo::test

namespace tarvo::test {

namespace {

// Whether the window lies wholly on its screen's free area, in its middle.
::testing::AssertionResult CentredOnItsScreen(const QWidget *window)
{
    // The frame is compared with the screen's available area, so the title bar and borders count;
    // a difference of up to 2 pixels per axis still counts as centred.
    const QRect area = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    const int left = frame.left() - area.left(), right = area.right() - frame.right();
    const int top = frame.top() - area.top(), bottom = area.bottom() - frame.bottom();
    if (area.contains(frame) && std::abs(left - right) <= 2 && std::abs(top - bottom) <= 2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << window->objectName().toStdString() << " at " << frame.x() << ","
                                         << frame.y() << " " << frame.width() << "x" << frame.height()
                                         << " on a screen of " << area.width() << "x" << area.height();
}

} // namespace

// Run on a screen of the parent test's size (skipped otherwise): the main window and the
// chart windows open centred and wholly on it.
TEST_F(LedgerWindow, PlacementOnAGivenScreen)
{
    // Runs only in the child process that WindowPlacement starts, where the environment names the
    // screen.
    if (qEnvironmentVariableIsEmpty("TARVO_PLACEMENT_SCREEN"))
        GTEST_SKIP() << "run by WindowPlacement on screens of the usual sizes";
    chart();
    start();
    // The child must really be on the configured screen, or its results would say nothing about
    // that size.
    EXPECT_EQ(window->screen()->geometry().size(), QSize(qEnvironmentVariableIntValue("TARVO_PLACEMENT_WIDTH"),
                                                         qEnvironmentVariableIntValue("TARVO_PLACEMENT_HEIGHT")));
    EXPECT_TRUE(CentredOnItsScreen(window.get()));
    for (const char *command : {"mnuFileAccounts", "mnuFileSetupDefaults"}) {
        bool shown = false;
        // The handler checks each modal and closes it, so the trigger returns and the next command
        // can run.
        WhenModalShows([&shown](QWidget *modal) {
            EXPECT_TRUE(CentredOnItsScreen(modal));
            shown = true;
            modal->close();
        });
        entry(command)->trigger();
        EXPECT_TRUE(shown) << command;
    }
}

struct ScreenSize {
    int width, height;
};

class WindowPlacement : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(WindowPlacement, EveryWindowOpensCentredAndWhollyOnItsScreen)
{
    const ScreenSize size = GetParam();
    QTemporaryFile config;
    ASSERT_TRUE(config.open());
    // The offscreen platform is given one screen of the case's size at 96 dpi and a device pixel
    // ratio of 1.
    config.write(QStringLiteral(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": %1, "height": %2,
                                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                     .arg(size.width)
                     .arg(size.height)
                     .toUtf8());
    config.close();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName());
    env.insert("TARVO_PLACEMENT_SCREEN", "1");
    env.insert("TARVO_PLACEMENT_WIDTH", QString::number(size.width));
    env.insert("TARVO_PLACEMENT_HEIGHT", QString::number(size.height));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The same test binary is rerun on its own placement test. A skipped test would also exit 0,
    // so the output must report one passed test; the child gets up to 120000 ms, two minutes.
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=LedgerWindow.PlacementOnAGivenScreen"});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// Three common screen sizes, from 1024x768 up to 1920x1080.
INSTANTIATE_TEST_SUITE_P(Screens, WindowPlacement,
                         ::testing::Values(ScreenSize{1024, 768}, ScreenSize{1366, 768}, ScreenSize{1920, 1080}));

} // namespace tarvo::test
