// SPDX-License-Identifier: GPL-3.0-or-later
#include "PeriodEndFixture.h"
#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "ledger/IO.h"
#include "ledger/Password.h"
#include "periodend/CloseFY.h"
#include "periodend/MergeCommand.h"
#include "periodend/MergeLedger.h"
#include "periodend/Reconcile.h"
#include "periodend/Reconciliation.h"
#include "shell/Clock.h"
#include "shell/FileDialogs.h"
#include "shell/Settings.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <memory>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Finds a widget by object name; a miss is a non-fatal test failure that names it, and the null
// result still goes back to the caller.
template <typename T = QWidget> T *child(const QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QLatin1String(name));
    EXPECT_TRUE(found) << name;
    return found;
}

// Adds the sample books and a button helper to the period-end fixture, shared by the Close Fiscal
// Year, Reconcile and merge tests.
class PeriodEndWindow : public PeriodEndTest {
protected:
    // Five vouchers across two years: the bank's 1000 in voucher 1 is the only line marked
    // cleared, leaving bank lines of 40, 25 and 0 outstanding, and 2025 is the earliest year.
    void books()
    {
        voucher(1, QDate(2025, 1, 10), {{bank, "-1000", true}, {capital, "1000"}});
        voucher(2, QDate(2025, 3, 5), {{sales, "500"}, {cash, "-500"}});
        voucher(3, QDate(2025, 12, 20), {{bank, "40"}, {supplies, "-40"}});
        voucher(4, QDate(2026, 1, 9), {{bank, "25"}, {supplies, "-25"}});
        voucher(5, QDate(2026, 2, 1), {{bank, "0"}, {supplies, "0"}});
    }
    void press(const QWidget *window, const char *button) { child<QPushButton>(window, button)->click(); }
    // Lets queued work (a window closing itself) run.
    static void settle() { QApplication::processEvents(); }
};

// ---- Close Fiscal Year ------------------------------------------------------------------

TEST_F(PeriodEndWindow, CloseShowsTheYearAndItsFileAndClosesOnOk)
{
    books();
    CloseFY window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Close Fiscal Year"));
    // The year offered is 2025, the earliest in the books, and the proposed file lies beside the
    // ledger with that year in its name.
    EXPECT_EQ(child<QLabel>(&window, "YearBox")->text(), QStringLiteral("2025"));
    const QString proposed = env.file(QStringLiteral("BOOKS-2025.mdb"));
    EXPECT_EQ(child<QLineEdit>(&window, "NameBox")->text(), proposed);

    press(&window, "OKButton");
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.ClosedFile(), proposed);
    EXPECT_TRUE(QFileInfo::exists(proposed));
    // Once 2025 is closed, the next plan moves on to 2026, and no message was shown on the way.
    EXPECT_EQ(PlanClosing(ledger()).Year, 2026);
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
}

// A bare name lies beside the ledger; an existing one is refused and the window stays; before
// the year's end it asks, and No keeps the window too.
TEST_F(PeriodEndWindow, CloseRefusesAnExistingFileAndAsksBeforeTheYearsEnd)
{
    books();
    // A clock set to the first of December means 2025 has not ended, so OK first asks about an
    // early close.
    Clock::Set(QDateTime(QDate(2025, 12, 1), QTime(9, 0)));
    WriteBytes(env.file(QStringLiteral("taken.mdb")), "mine");
    CloseFY window;
    window.show();
    // Surrounding spaces are trimmed, and the bare name is resolved in the ledger's folder, where
    // taken.mdb already exists.
    child<QLineEdit>(&window, "NameBox")->setText(QStringLiteral("  taken.mdb "));
    ui.answer(Answer::Yes);
    press(&window, "OKButton");
    // Yes to the early close, then a refusal that names the full path; the window stays open for
    // another name.
    EXPECT_EQ(ui.texts(), (QStringList{EarlyCloseText, AlreadyExistsText(env.file(QStringLiteral("taken.mdb")))}));
    EXPECT_TRUE(window.isVisible());

    child<QLineEdit>(&window, "NameBox")->setText(QStringLiteral("Archive 2025.mdb"));
    ui.clear();
    // No to the early close stops there, with no further message, and the window stays.
    ui.answer(Answer::No);
    press(&window, "OKButton");
    EXPECT_EQ(ui.texts(), QStringList{EarlyCloseText});
    EXPECT_TRUE(window.isVisible());
    ui.answer(Answer::Yes);
    press(&window, "OKButton");
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(QFileInfo::exists(env.file(QStringLiteral("Archive 2025.mdb"))));
    EXPECT_EQ(FileBytes(env.file(QStringLiteral("taken.mdb"))), "mine");
}

TEST_F(PeriodEndWindow, CloseWithoutAProfitAndLossAccountSaysSoAndCloses)
{
    books();
    // With no profit and loss account, the window reports it and closes itself, which only takes
    // effect once queued events run.
    ControlCore().SetPLAccount(0);
    CloseFY window;
    window.show();
    settle();
    EXPECT_EQ(ui.texts(), QStringList{NoPLAccountText});
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
}

// ---- Reconcile -------------------------------------------------------------------------

class ReconcileWindow : public PeriodEndWindow {
protected:
    // Adds Card, a reconcilable liability numbered 2100 whose only line, 60 in voucher 6, is
    // already cleared, then opens the window.
    void SetUp() override
    {
        PeriodEndWindow::SetUp();
        books();
        card = addAccount(2100, QStringLiteral("Card"), Liabilities, true);
        voucher(6, QDate(2026, 2, 3), {{card, "60", true}, {supplies, "-60"}});
        window = std::make_unique<Reconcile>();
        window->show();
    }
    QTreeWidget *list() const { return child<QTreeWidget>(window.get(), "LV"); }
    // Each row as its tick mark followed by the first six columns, joined by bars, so a whole
    // listing compares as one list.
    QStringList rows() const
    {
        QStringList out;
        for (int i = 0; i < list()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = list()->topLevelItem(i);
            QStringList cells{item->checkState(0) == Qt::Checked ? QStringLiteral("[x]") : QStringLiteral("[ ]")};
            for (int c = 0; c < 6; ++c)
                cells << item->text(c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Sets the check box in column 0 directly, as a click would, and leaves the window to react to
    // the item change.
    void tick(int row, bool on) { list()->topLevelItem(row)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked); }
    QString statement() const { return child<QLabel>(window.get(), "StatementBalanceBox")->text(); }
    QString account() const { return child<QLabel>(window.get(), "AccountBalanceBox")->text(); }
    // Counts cleared lines across every account, so it starts at 2: the bank's voucher 1 and the
    // card's voucher 6.
    std::int64_t cleared() { return scalar(QStringLiteral("SELECT COUNT(*) FROM Transactions WHERE Cleared = 1")); }

    int card = 0;
    std::unique_ptr<Reconcile> window;
};

TEST_F(ReconcileWindow, ListsTheUnclearedLinesOfTheFirstAccount)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Reconcile"));
    const QListWidget *accounts = child<QListWidget>(window.get(), "AccountList");
    ASSERT_EQ(accounts->count(), 2);
    EXPECT_EQ(accounts->item(0)->text(), QStringLiteral("1000 : Bank"));
    EXPECT_EQ(accounts->item(1)->text(), QStringLiteral("2100 : Card"));
    EXPECT_EQ(accounts->currentRow(), 0);
    const QTreeWidgetItem *header = list()->headerItem();
    QStringList headings;
    for (int c = 0; c < header->columnCount(); ++c)
        headings << header->text(c);
    EXPECT_EQ(headings,
              (QStringList{QStringLiteral("Cleared | Folio"), QStringLiteral("Date"), QStringLiteral("Check"),
                           QStringLiteral("Deposit"), QStringLiteral("Description"), QStringLiteral("Voucher")}));
    // Only the bank's uncleared lines are listed, in date order; positive amounts go in the Check
    // column.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("[ ]|GJ-3|12/20/25|40.00||Line|3"),
                                   QStringLiteral("[ ]|GJ-4|1/9/26|25.00||Line|4"),
                                   QStringLiteral("[ ]|GJ-5|2/1/26|0.00||Line|5")}));
    // The statement counts the cleared -1000; the account counts every bank line, -1000 + 40 + 25
    // + 0 = -935; both are shown with the sign turned.
    EXPECT_EQ(statement(), QStringLiteral("1,000.00"));
    EXPECT_EQ(account(), QStringLiteral("935.00"));
    EXPECT_TRUE(child<QRadioButton>(window.get(), "ViewOption0")->isChecked());
}

// Ticks move the statement balance at once; OK writes them and the cleared lines go; Quit
// drops ticks not saved.
TEST_F(ReconcileWindow, TicksAreWrittenByOkAndDroppedByQuit)
{
    tick(0, true);
    tick(1, true);
    // Ticking 40 and 25 moves the statement from 1,000.00 to 935.00 at once, while the database
    // still holds 2 cleared lines.
    EXPECT_EQ(statement(), QStringLiteral("935.00"));
    EXPECT_EQ(cleared(), 2);
    press(window.get(), "OKButton");
    // OK writes both ticks, so the count goes from 2 to 4, and the cleared lines leave the list,
    // which makes the two balances agree.
    EXPECT_EQ(cleared(), 4);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("[ ]|GJ-5|2/1/26|0.00||Line|5")});
    EXPECT_EQ(statement(), account());

    tick(0, true);
    press(window.get(), "QuitButton");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(cleared(), 4);
}

TEST_F(ReconcileWindow, UnderAllAnUntickedLineIsClearedNoMore)
{
    // ViewOption1 lists all four bank lines with the cleared voucher 1 first and ticked; unticking
    // it takes the statement to zero.
    child<QRadioButton>(window.get(), "ViewOption1")->click();
    ASSERT_EQ(rows().size(), 4);
    EXPECT_EQ(rows().front(), QStringLiteral("[x]|GJ-1|1/10/25||1,000.00|Line|1"));
    tick(0, false);
    EXPECT_EQ(statement(), QStringLiteral("0.00"));
    press(window.get(), "OKButton");
    EXPECT_EQ(cleared(), 1); // the card's line
    // Under All, the line that is no longer cleared stays listed, now unticked.
    EXPECT_EQ(rows().front(), QStringLiteral("[ ]|GJ-1|1/10/25||1,000.00|Line|1"));

    // The card: only a cleared line, nothing outstanding under Un-Cleared.
    child<QRadioButton>(window.get(), "ViewOption0")->click();
    // Row 1 is the card: its one cleared 60 shows as (60.00), and with nothing outstanding the
    // statement equals the account.
    child<QListWidget>(window.get(), "AccountList")->setCurrentRow(1);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(statement(), QStringLiteral("(60.00)"));
    EXPECT_EQ(account(), statement());
}

TEST_F(PeriodEndWindow, ReconcileWithoutAReconcilableAccountSaysSorryAndCloses)
{
    // With no reconcilable account, the window shows a Sorry message and closes itself once events
    // are processed.
    ledger()->exec(QStringLiteral("UPDATE Accounts SET Reconcilable = 0"));
    Reconcile window;
    window.show();
    settle();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].caption, QStringLiteral("Sorry"));
    EXPECT_EQ(ui.messages()[0].text, NoReconcilableAccountsText);
    EXPECT_FALSE(window.isVisible());
}

// ---- Merge Database File ---------------------------------------------------------------

class MergeCommandTest : public PeriodEndWindow {
protected:
    // Restores the default open-file dialog so that a scripted one from choose does not carry into
    // later tests.
    void TearDown() override { OpenFileDialog() = DefaultOpenFileDialog(); }
    // Replaces the open-file dialog with one that counts its calls, checks the title and filter,
    // and returns file; an empty name makes the merge give up without asking anything.
    void choose(const QString &file)
    {
        OpenFileDialog() = [this, file](QWidget *, const QString &title, const QString &filter) {
            ++dialogs;
            EXPECT_EQ(title, QStringLiteral("Merge Database File"));
            EXPECT_EQ(filter, QStringLiteral("Database Files (*.mdb)"));
            return file;
        };
    }
    int dialogs = 0;
};

TEST_F(MergeCommandTest, AsksThePasswordAndMergesTheChosenFile)
{
    books();
    // The ledger file and its stored password both become pw, so opening the file to merge needs
    // it.
    ChangeFilePassword(path, QString(), QStringLiteral("pw"));
    SetLedgerPassword(QStringLiteral("pw"));
    // Taken before close() so that the books after merging can be compared with these.
    const Books original = BooksOf(*ledger());
    close();
    const QString file = env.file(QStringLiteral("BOOKS-2025.mdb"));

    choose(QString());
    EXPECT_FALSE(MergeDatabaseFile(nullptr, ledger())); // cancelled: nothing asked
    EXPECT_EQ(ui.messages().size(), 0u);

    choose(file);
    // A cancelled password box fails the merge; the wrong password fails too and adds a plain
    // message carrying the database error.
    ui.input(std::nullopt);
    EXPECT_FALSE(MergeDatabaseFile(nullptr, ledger())); // the password box cancelled
    ui.input(QStringLiteral("wrong"));
    EXPECT_FALSE(MergeDatabaseFile(nullptr, ledger()));
    // Three messages: two masked password prompts and the error from the wrong one; the cancelled
    // file dialog showed nothing.
    ASSERT_EQ(ui.messages().size(), 3u);
    EXPECT_EQ(ui.messages()[0].kind, QStringLiteral("input"));
    EXPECT_EQ(ui.messages()[0].caption, MergePasswordTitle);
    EXPECT_EQ(ui.messages()[0].text, MergePasswordPrompt);
    EXPECT_TRUE(ui.lastInputMasked());
    EXPECT_EQ(ui.messages()[2].kind, QStringLiteral("plain"));
    EXPECT_TRUE(ui.messages()[2].text.startsWith(QStringLiteral("file is encrypted or is not a database")));

    ui.input(QStringLiteral("pw"));
    EXPECT_TRUE(MergeDatabaseFile(nullptr, ledger()));
    EXPECT_EQ(BooksOf(*ledger()), original);
    // Four dialogs: the cancelled one, the cancelled password, the wrong password and the right
    // one.
    EXPECT_EQ(dialogs, 4);

    // Now never closed: said before the dialog.
    ui.clear();
    // With the closed year merged back, the refusal comes before any file dialog, so the count
    // stays at 4.
    EXPECT_FALSE(MergeDatabaseFile(nullptr, ledger()));
    EXPECT_EQ(ui.texts(), QStringList{NothingToMergeIntoText});
    EXPECT_EQ(dialogs, 4);
}

} // namespace
