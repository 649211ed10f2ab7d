// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/Defaults.h"

#include "chart/AccountList.h"
#include "chart/ChartFixture.h"
#include "ledger/ControlCore.h"
#include "sample/LedgerGenerator.h"
#include "shell/DatePicker.h"
#include "shell/Settings.h"
#include "support/ModalHelper.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace tarvo;
using test::Child;
using enum test::StandardCategory;

namespace {

// The chart every test starts with.
struct Chart {
    // IDs addAccount returns for the chart, so tests name accounts rather than numbers.
    int cash, bank, checking, card, capital, drawing, sales, rent;
};

class DefaultsWindow : public test::ChartTest {
protected:
    // Zero until addChart fills it; tests that never call addChart leave it so.
    Chart chart{};
    std::unique_ptr<AccountList> picker;
    std::unique_ptr<Defaults> window;

    void addChart()
    {
        // Eight accounts spread over five of the standard categories; none is cost of goods sold.
        chart.cash = addAccount(1000, "Cash", Assets);
        chart.bank = addAccount(1100, "Bank", Assets);
        // Checking sits under Bank, which is why the active picker lists seven of these eight
        // accounts.
        chart.checking = addAccount(1100.1f, "Checking", Assets);
        chart.card = addAccount(2000, "Visa Card", Liabilities);
        chart.capital = addAccount(3000, "Capital", Equity);
        chart.drawing = addAccount(3100, "Drawing", Equity);
        chart.sales = addAccount(4000, "Sales", Revenue);
        chart.rent = addAccount(6000, "Rent", Expenses);
    }
    void open()
    {
        // The window gets the picker it shows when a browse button is pressed; browse tests check
        // that picker's title afterwards.
        picker = std::make_unique<AccountList>();
        window = std::make_unique<Defaults>(picker.get());
        window->show();
        // Activated and waited for so focus checks and focus-out moves behave as for a user; a
        // failed ASSERT here returns only from open.
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    QLineEdit *box(const char *name) const { return Child<QLineEdit>(window.get(), name); }
    // Types the text into the box (replacing what it held) and presses Enter.
    void enter(const char *name, const QString &text)
    {
        QLineEdit *b = box(name);
        // Focus first, since Enter moves focus to the next field and tests check where it went.
        b->setFocus();
        b->clear();
        // Keystrokes rather than setText, then Return, so the box's own Enter handling runs.
        QTest::keyClicks(b, text);
        QTest::keyClick(b, Qt::Key_Return);
    }
    // Number and name with one space between; two empty boxes give " ".
    QString shown(const char *number, const char *name) const { return box(number)->text() + " " + box(name)->text(); }
    // Closing the window is what saves its fields.
    void closeWindow() { window->close(); }
};

} // namespace

TEST_F(DefaultsWindow, ShowsTheLedgersSettingsAndDefaultAccounts)
{
    addChart();
    {
        ControlCore control;
        control.SetCompanyName("Harbour Hardware");
        control.SetFiscalYearEnds(QDate(2026, 6, 30));
        control.SetPLAccount(chart.capital);
        control.SetCreditCardJournalAccount(chart.card);
    }
    // Spaces around the path are trimmed when the box shows it.
    Settings::SetBackPath("  /srv/backups/  ");
    open();
    EXPECT_EQ(window->windowTitle(), "Set Defaults");
    EXPECT_EQ(box("CompanyNameBox")->text(), "Harbour Hardware");
    EXPECT_EQ(box("BackupPathBox")->text(), "/srv/backups/");
    EXPECT_EQ(Child<DatePicker>(window.get(), "FYEndDateBox")->date(), QDate(2026, 6, 30));
    EXPECT_EQ(shown("PLNumberBox", "PLNameBox"), "3000 Capital");
    EXPECT_EQ(shown("CreditCardJournalNumberBox", "CreditCardJournalNameBox"), "2000 Visa Card");
    // No Sales account was set, so both of its boxes are empty.
    EXPECT_EQ(shown("SalesNumberBox", "SalesNameBox"), " ");
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(DefaultsWindow, ANumberThatIsNotThereFindsTheNextOneUp)
{
    addChart();
    open();
    // No 3050 exists; the next number up, 3100, is taken and focus moves on to the next field.
    enter("PLNumberBox", "3050");
    EXPECT_EQ(shown("PLNumberBox", "PLNameBox"), "3100 Drawing");
    EXPECT_TRUE(box("IncomeSummaryNumberBox")->hasFocus());
    EXPECT_TRUE(ui.messages().empty());

    // A partial name lands on Cash in the same way, and focus again moves on.
    enter("CheckRegisterNameBox", "cas");
    EXPECT_EQ(shown("CheckRegisterNumberBox", "CheckRegisterNameBox"), "1000 Cash");
    EXPECT_TRUE(box("CashJournalNumberBox")->hasFocus());

    // Nothing lies above 9000 or after "zz", so both are refused and focus stays in the box.
    enter("SalesNumberBox", "9000");
    enter("SalesNameBox", "zz");
    EXPECT_EQ(ui.texts(), QStringList({"Couldn't find account number 9000", "Couldn't find an account named zz"}));
    EXPECT_TRUE(box("SalesNameBox")->hasFocus());
}

TEST_F(DefaultsWindow, TheYearEndAccountsMustBeCapital)
{
    addChart();
    open();
    // 4000 is Sales, a revenue account, and Rent an expense; both are refused and the matching
    // boxes left empty.
    enter("IncomeSummaryNumberBox", "4000");
    enter("PLNameBox", "Rent");
    EXPECT_EQ(ui.texts(), QStringList({"Income Summary must be a capital (equity) account",
                                       "Profit and Loss must be a capital (equity) account"}));
    EXPECT_EQ(box("IncomeSummaryNameBox")->text(), "");
    EXPECT_EQ(box("PLNumberBox")->text(), "");
    EXPECT_TRUE(box("PLNameBox")->hasFocus());
}

// A refusal case: the field's box prefix, the box typed into, the text entered and the expected
// message.
struct MasterCase {
    const char *field;
    const char *box;
    const char *text;
    const char *message;
};

class MasterRefusals : public DefaultsWindow, public ::testing::WithParamInterface<MasterCase> {};

// 3200 is a capital master, 1100 an asset master, 2100 a liability master.
TEST_P(MasterRefusals, AMasterAccountIsNeverADefault)
{
    addChart();
    // Each .1 account sits under its parent, which is what makes that parent a master.
    addAccount(3200, "Partners", Equity);
    addAccount(3200.1f, "Partner A", Equity);
    addAccount(2100, "Cards", Liabilities);
    addAccount(2100.1f, "Amex", Liabilities);
    open();
    enter(GetParam().box, GetParam().text);
    EXPECT_EQ(ui.texts(), QStringList{GetParam().message});
    const QString field = GetParam().field;
    // The number box keeps a refused number typed into it, but stays empty when the refused
    // account was named in the name box.
    EXPECT_EQ(box((field + "NumberBox").toLatin1())->text(),
              QString(GetParam().box).endsWith("NumberBox") ? GetParam().text : "");
}

// Every field is tried with a capital, asset or liability master, through its number box or its
// name box; the message names the field.
INSTANTIATE_TEST_SUITE_P(Fields, MasterRefusals,
                         ::testing::Values(MasterCase{"PL", "PLNumberBox", "3200",
                                                      "The Profit and Loss account can't have subordinate accounts"},
                                           MasterCase{"IncomeSummary", "IncomeSummaryNumberBox", "3200",
                                                      "The Income Summary account can't have subordinate accounts"},
                                           MasterCase{"VoucherDifference", "VoucherDifferenceNumberBox", "1100",
                                                      "The VoucherDifference account can't have subordinate accounts"},
                                           MasterCase{"VoucherDifference", "VoucherDifferenceNameBox", "Bank",
                                                      "The Voucher Difference account can't have subordinate accounts"},
                                           MasterCase{"CheckRegister", "CheckRegisterNumberBox", "1100",
                                                      "The Check Register account can't have subordinate accounts"},
                                           MasterCase{"CashJournal", "CashJournalNameBox", "Bank",
                                                      "The Cash Journal account can't have subordinate accounts"},
                                           MasterCase{
                                               "CreditCardJournal", "CreditCardJournalNumberBox", "2100",
                                               "The Credit Card Journal account can't have subordinate accounts"},
                                           MasterCase{"Sales", "SalesNumberBox", "1100",
                                                      "The Sales account can't have subordinate accounts"}));

TEST_F(DefaultsWindow, ClosingSavesWhatTheBoxesHold)
{
    addChart();
    {
        ControlCore control;
        // Three defaults are set beforehand, so closing can be seen keeping, clearing or replacing
        // them.
        control.SetCheckRegisterAccount(chart.cash);
        control.SetSalesAccount(chart.sales);
        control.SetCashJournalAccount(chart.cash);
    }
    open();
    // Saved with its spaces, as typed.
    box("CompanyNameBox")->setText(" Harbour Hardware ");
    Child<DatePicker>(window.get(), "FYEndDateBox")->setDate(QDate(2026, 3, 31));
    box("CheckRegisterNumberBox")->clear(); // emptied
    box("PLNumberBox")->setText("3000");    // typed, not confirmed with Enter: kept, as it matches
    box("SalesNumberBox")->setText("4001"); // no such account: the default goes
    box("CreditCardJournalNumberBox")->setText("2000");
    box("IncomeSummaryNumberBox")->setText("4000"); // not checked on closing
    closeWindow();

    ControlCore control;
    EXPECT_EQ(control.CompanyName(), " Harbour Hardware ");
    EXPECT_EQ(control.FiscalYearEnds(), QDate(2026, 3, 31));
    // The emptied Check Register box saves 0, while the untouched Cash Journal keeps Cash.
    EXPECT_EQ(control.CheckRegisterAccount(), 0);
    EXPECT_EQ(control.CashJournalAccount(), chart.cash);
    EXPECT_EQ(control.PLAccount(), chart.capital);
    EXPECT_EQ(control.SalesAccount(), 0);
    EXPECT_EQ(control.CreditCardJournalAccount(), chart.card);
    // Income Summary is saved as Sales although that is a revenue account.
    EXPECT_EQ(control.IncomeSummaryAccount(), chart.sales);
    // Never set, so it stays 0.
    EXPECT_EQ(control.VoucherDifferenceAccount(), 0);
}

TEST_F(DefaultsWindow, LeavingAnEmptiedNumberBoxEmptiesItsName)
{
    addChart();
    // A temporary ControlCore stores the setting before the window opens.
    ControlCore().SetCreditCardJournalAccount(chart.card);
    open();
    QLineEdit *number = box("CreditCardJournalNumberBox");
    number->setFocus();
    number->clear();
    // Moving focus away, with no Enter, is enough to clear the name.
    box("SalesNumberBox")->setFocus();
    EXPECT_EQ(box("CreditCardJournalNameBox")->text(), "");
}

// A typed backup path and what Settings should hold after closing.
struct BackupPathCase {
    const char *typed;
    const char *saved;
};

class BackupPathSaving : public DefaultsWindow, public ::testing::WithParamInterface<BackupPathCase> {};

TEST_P(BackupPathSaving, EndsWithOneSeparator)
{
    Settings::SetBackPath("/before/");
    open();
    box("BackupPathBox")->setText(GetParam().typed);
    QTest::keyClick(window.get(), Qt::Key_Escape); // Esc closes, and closing saves
    EXPECT_FALSE(window->isVisible());
    // The saved path is trimmed and ends with exactly one slash.
    EXPECT_EQ(Settings::BackPath(), GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(Paths, BackupPathSaving,
                         ::testing::Values(BackupPathCase{"/media/ann/STICK/Books", "/media/ann/STICK/Books/"},
                                           BackupPathCase{"/media/ann/STICK/Books/", "/media/ann/STICK/Books/"},
                                           BackupPathCase{"  /srv/save  ", "/srv/save/"},
                                           BackupPathCase{"   ", "/before/"}));

TEST_F(DefaultsWindow, WithNoAccountsClosingKeepsTheDefaultAccounts)
{
    // No account has ID 17, yet with no accounts in the ledger closing keeps it while the other
    // fields are saved.
    ControlCore().SetPLAccount(17);
    open();
    box("CompanyNameBox")->setText("New Shop");
    box("BackupPathBox")->setText("/srv/save");
    Child<DatePicker>(window.get(), "FYEndDateBox")->setDate(QDate(2027, 12, 31));
    closeWindow();
    ControlCore control;
    EXPECT_EQ(control.CompanyName(), "New Shop");
    EXPECT_EQ(control.FiscalYearEnds(), QDate(2027, 12, 31));
    EXPECT_EQ(control.PLAccount(), 17);
    EXPECT_EQ(Settings::BackPath(), "/srv/save/");
}

TEST_F(DefaultsWindow, BrowsingShowsThePickerFilteredAndRestoresIt)
{
    addChart();
    open();
    // Clicks the browse button, then in the picker the entry at row and OK or Cancel.
    QString caption;
    QStringList listed;
    // The handler is registered before the click so it runs while the picker is shown; it records
    // the caption and entries, clicks the row and presses the answer, with row and answer captured
    // as copies.
    const auto browse = [&](const char *button, int row, const char *answer) {
        listed.clear();
        test::WhenModalShows([&, row, answer](QWidget *modal) {
            caption = modal->windowTitle();
            auto *list = Child<QListWidget>(modal, "AccountList");
            for (int i = 0; i < list->count(); ++i)
                listed << list->item(i)->text();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
            Child<QPushButton>(modal, answer)->click();
        });
        Child<QPushButton>(window.get(), button)->click();
    };

    browse("ProfitAndLossBrowseButton", 1, "OKButton");
    // The Profit and Loss browse offers only capital accounts; row 1 is Drawing, which it then
    // takes.
    EXPECT_EQ(caption, "Capital Accounts");
    EXPECT_EQ(listed, QStringList({"3000 : Capital", "3100 : Drawing"}));
    EXPECT_EQ(shown("PLNumberBox", "PLNameBox"), "3100 Drawing");
    // Afterwards the picker's title is back to its usual one.
    EXPECT_EQ(picker->windowTitle(), "Active Accounts");

    // Cancel changes nothing; the voucher difference button leaves the picker as it is.
    browse("VoucherDifferenceBrowseButton", 2, "CancelButton");
    // The Voucher Difference browse leaves the picker unfiltered.
    EXPECT_EQ(caption, "Active Accounts");
    EXPECT_EQ(listed.size(), 7); // every account but the master
    EXPECT_EQ(shown("VoucherDifferenceNumberBox", "VoucherDifferenceNameBox"), " ");

    // Only liability accounts are offered, which here is Visa Card alone.
    browse("CreditCardBrowseButton", 0, "OKButton");
    EXPECT_EQ(caption, "Liability Accounts");
    EXPECT_EQ(listed, QStringList{"2000 : Visa Card"});
    EXPECT_EQ(shown("CreditCardJournalNumberBox", "CreditCardJournalNameBox"), "2000 Visa Card");
}

// The demo's default accounts are ones this window itself takes: each is offered by its
// browse button and taken by Enter in its number box without a word.
TEST_F(DefaultsWindow, TheDemoLedgersDefaultsKeepTheWindowsRules)
{
    // Built in the test's folder and made current so the window reads the demo's defaults.
    const QString demo = env.file("Demo.mdb");
    ASSERT_TRUE(BuildDemoLedger(demo, QString()));
    Settings::SetCurrentDatabase(demo);
    open();
    // Each default field: its number box, name box and browse button.
    const struct {
        const char *number, *name, *browse;
    } fields[] = {{"PLNumberBox", "PLNameBox", "ProfitAndLossBrowseButton"},
                  {"IncomeSummaryNumberBox", "IncomeSummaryNameBox", "IncomeSummaryBrowseButton"},
                  {"VoucherDifferenceNumberBox", "VoucherDifferenceNameBox", "VoucherDifferenceBrowseButton"},
                  {"CheckRegisterNumberBox", "CheckRegisterNameBox", "CheckRegisterBrowseButton"},
                  {"CashJournalNumberBox", "CashJournalNameBox", "CashJournalBrowseButton"},
                  {"CreditCardJournalNumberBox", "CreditCardJournalNameBox", "CreditCardBrowseButton"},
                  {"SalesNumberBox", "SalesNameBox", "SalesJournalBrowseButton"}};
    for (const auto &field : fields) {
        SCOPED_TRACE(field.number);
        // The same "number : name" form the picker lists, so the two compare directly.
        const QString account = box(field.number)->text() + " : " + box(field.name)->text();
        // Every one of the demo's defaults must be set.
        ASSERT_FALSE(box(field.number)->text().isEmpty());
        QStringList listed;
        // The handler only records the entries and cancels, leaving the field as it was.
        test::WhenModalShows([&listed](QWidget *modal) {
            auto *list = Child<QListWidget>(modal, "AccountList");
            for (int i = 0; i < list->count(); ++i)
                listed << list->item(i)->text();
            Child<QPushButton>(modal, "CancelButton")->click();
        });
        Child<QPushButton>(window.get(), field.browse)->click();
        EXPECT_TRUE(listed.contains(account)) << account.toStdString();
        // Retyping the same number with Enter must keep the same account and show no message.
        enter(field.number, box(field.number)->text());
        EXPECT_EQ(box(field.number)->text() + " : " + box(field.name)->text(), account);
        EXPECT_TRUE(ui.messages().empty()) << ui.texts().join('|').toStdString();
    }
}
