// SPDX-License-Identifier: GPL-3.0-or-later
#include "InterchangeFixture.h"
#include "chart/AccountList.h"
#include "interchange/BankStatement.h"
#include "ledger/IO.h"
#include "periodend/Reconcile.h"
#include "shell/FileDialogs.h"
#include "shell/Settings.h"
#include "support/ModalHelper.h"
#include "support/WidgetProbe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <memory>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Flattens each top-level row into one string: an optional "[x]" or "[ ]" from column 0's check
// state, then the text of the first columns cells, all joined by '|'. For example, an unticked row
// reading 1001, 1/20/26, 9.00, empty, Old check, 3 with six columns becomes "[
// ]|1001|1/20/26|9.00||Old check|3", so an empty cell shows as two bars side by side.
QStringList itemsOf(const QTreeWidget *list, int columns, bool ticks)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        QStringList cells;
        if (ticks)
            cells << (item->checkState(0) == Qt::Checked ? QStringLiteral("[x]") : QStringLiteral("[ ]"));
        for (int c = 0; c < columns; ++c)
            cells << item->text(c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Each test starts from InterchangeTest's ledger plus the lines depositAndCheck adds, and a
// Reconcile window that is already shown and tied to its own account picker.
class StatementWindow : public InterchangeTest {
protected:
    void SetUp() override
    {
        InterchangeTest::SetUp();
        depositAndCheck();
        // A balanced pair of 9.00 and -9.00 dated 2026-01-20. It appears as the "1001" row that
        // the statement must leave unticked.
        line(bank, QDate(2026, 1, 20), "9.00", QStringLiteral("1001"), false, 3, QStringLiteral("Old check"));
        line(supplies, QDate(2026, 1, 20), "-9.00", QStringLiteral("1001"), false, 3, QStringLiteral("Old check"));
        // The window only receives a raw pointer to the picker. Because picker is declared before
        // window, the window is destroyed first.
        picker = std::make_unique<AccountList>();
        window = std::make_unique<Reconcile>(nullptr, picker.get());
        // The window is shown so that the isVisible checks on its child frames can report true; a
        // child of a hidden window never does.
        window->show();
    }
    void TearDown() override
    {
        // Puts back the dialog hook that importFile replaces, so the next test does not silently
        // open this test's file.
        OpenFileDialog() = DefaultOpenFileDialog();
        InterchangeTest::TearDown();
    }
    // The transactions list has six columns and tick boxes. The unmatched list has four columns
    // and no ticks.
    QStringList transactions() const { return itemsOf(Child<QTreeWidget>(window.get(), "LV"), 6, true); }
    QStringList unmatched() const { return itemsOf(Child<QTreeWidget>(window.get(), "UnmatchedList"), 4, false); }
    QString statementBalance() const { return Child<QLabel>(window.get(), "StatementBalanceBox")->text(); }
    void importFile(const QString &file)
    {
        // The hook must be replaced before the click, because clicking Import is what asks the
        // dialog for a file.
        OpenFileDialog() = [file](QWidget *, const QString &, const QString &) { return file; };
        Child<QPushButton>(window.get(), "ImportButton")->click();
    }

    std::unique_ptr<AccountList> picker;
    std::unique_ptr<Reconcile> window;
};

// The statement's matches are ticked as by hand; what matched nothing is listed and can be
// posted at once against an account from the picker, its new line ticked; OK writes the ticks.
TEST_F(StatementWindow, TicksTheMatchesAndPostsAnUnmatchedLine)
{
    // The unmatched frame stays hidden until an imported statement leaves something unmatched.
    EXPECT_FALSE(Child(window.get(), "UnmatchedFrame")->isVisible());
    importFile(DataFile("bank.ofx"));
    // The deposit and check 1002 match the statement and are ticked. The old check 1001 is not on
    // it and stays unticked.
    EXPECT_EQ(transactions(), (QStringList{QStringLiteral("[ ]|1001|1/20/26|9.00||Old check|3"),
                                           QStringLiteral("[x]|DEPOSIT|2/2/26||500.00|Deposit|1"),
                                           QStringLiteral("[x]|1002|2/6/26|120.00||Check|2")}));
    // This equals the ticked rows, 500.00 − 120.00 = 380.00. Posting the 33.33 fee below brings it
    // to 346.67.
    EXPECT_EQ(statementBalance(), QStringLiteral("380.00"));
    // Ticking only changes the window; nothing is marked cleared in the ledger until OK.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Transactions WHERE Cleared = 1")), 0);
    EXPECT_TRUE(Child(window.get(), "UnmatchedFrame")->isVisible());
    ASSERT_EQ(unmatched().size(), 6);
    // The negative fee is shown in parentheses in the unmatched list.
    EXPECT_EQ(unmatched()[4], QStringLiteral("2/15/26||(33.33)|Monthly fee"));
    KeepPicture(window.get(), "reconcile-statement");

    auto *list = Child<QTreeWidget>(window.get(), "UnmatchedList");
    list->setCurrentItem(list->topLevelItem(4));
    // The picker opens modally, so the handler must be queued before the click that blocks on it.
    WhenModalShows([this](QWidget *modal) {
        ASSERT_EQ(modal, picker.get());
        picker->SetAccount(supplies);
        Child<QPushButton>(modal, "OKButton")->click();
    });
    Child<QPushButton>(window.get(), "PostLineButton")->click();
    EXPECT_EQ(unmatched().size(), 5);
    EXPECT_FALSE(unmatched().contains(QStringLiteral("2/15/26||(33.33)|Monthly fee")));
    // The posted fee becomes a new ticked row numbered 4 and leaves the unmatched list.
    EXPECT_TRUE(window->Posted());
    EXPECT_EQ(transactions(), (QStringList{QStringLiteral("[ ]|1001|1/20/26|9.00||Old check|3"),
                                           QStringLiteral("[x]|DEPOSIT|2/2/26||500.00|Deposit|1"),
                                           QStringLiteral("[x]|1002|2/6/26|120.00||Check|2"),
                                           QStringLiteral("[x]||2/15/26|33.33||Monthly fee|4")}));
    EXPECT_EQ(statementBalance(), QStringLiteral("346.67"));

    Child<QPushButton>(window.get(), "OKButton")->click();
    // OK writes the three ticks (deposit, check 1002 and the fee). Only the uncleared old check is
    // then left in the list.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Transactions WHERE Cleared = 1")), 3);
    EXPECT_EQ(transactions(), QStringList{QStringLiteral("[ ]|1001|1/20/26|9.00||Old check|3")});
}

// A CSV statement asks what its columns hold and keeps the answer for the account.
TEST_F(StatementWindow, ACsvStatementIsMappedOnceAndRemembered)
{
    // In the large-screen layout.
    Settings::Save(Settings::SettingsSection, QStringLiteral("BigScreen"), QStringLiteral("True"));
    // The window is rebuilt after the setting is saved, so the new window is built under the
    // large-screen layout.
    window = std::make_unique<Reconcile>(nullptr, picker.get());
    window->show();
    // The column dialog is modal, so its handler is queued before the import that opens it.
    WhenModalShows([](QWidget *modal) {
        KeepPicture(modal, "statement-columns");
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("Statement Columns"));
        // The roles are given in the order of the file's columns, one per combo box RoleBox0 to
        // RoleBox3.
        const char *roles[] = {"Date", "Description", "Check Number", "Amount"};
        for (int c = 0; c < 4; ++c) {
            auto *box = Child<QComboBox>(modal, QStringLiteral("RoleBox%1").arg(c).toLatin1().constData());
            box->setCurrentIndex(box->findText(QLatin1String(roles[c])));
        }
        auto *dates = Child<QComboBox>(modal, "DateFormatBox");
        dates->setCurrentIndex(dates->findText(QStringLiteral("Day/Month/Year")));
        Child<QCheckBox>(modal, "DecimalCommaCheck")->setChecked(true);
        Child<QPushButton>(modal, "OKButton")->click();
    });
    importFile(DataFile("bank.csv"));
    EXPECT_EQ(statementBalance(), QStringLiteral("380.00"));
    EXPECT_EQ(unmatched().size(), 6);
    KeepPicture(window.get(), "reconcile-statement-large");
    // The mapping is stored per ledger path and account. In its text, the roles are followed by
    // "dmy" for the date order and "comma" for the decimal separator.
    const auto remembered = RememberedColumns(path, bank);
    ASSERT_TRUE(remembered);
    EXPECT_EQ(remembered->ToText(), QStringLiteral("date,description,check,amount;dmy;comma"));

    // The next time the dialog starts from it.
    WhenModalShows([](QWidget *modal) {
        // The second import opens the dialog already filled from the stored mapping. Cancel ends
        // it without importing, because only the prefill is checked here.
        EXPECT_EQ(Child<QComboBox>(modal, "RoleBox3")->currentText(), QStringLiteral("Amount"));
        EXPECT_TRUE(Child<QCheckBox>(modal, "DecimalCommaCheck")->isChecked());
        Child<QPushButton>(modal, "CancelButton")->click();
    });
    importFile(DataFile("bank.csv"));
}

} // namespace
