// SPDX-License-Identifier: GPL-3.0-or-later
// Reconcile, Close Year and Merge started from the main window's menu.
#include "PeriodEndFixture.h"
#include "app/Tarvo.h"
#include "journal/EntrySession.h"
#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "periodend/MergeLedger.h"
#include "shell/FileDialogs.h"
#include "shell/Settings.h"
#include "support/ModalHelper.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Reconcile, Close Year and Merge, as the three menu actions are named.
const char *const PeriodEndEntries[] = {"mnuFileReconcile", "mnuFileSetupDatabaseExtract", "mnuFileSetupDatabaseMerge"};

class PeriodEndFromMainWindow : public PeriodEndTest {
protected:
    void SetUp() override
    {
        PeriodEndTest::SetUp();
        // The bank's 2025-01-10 line is cleared, while its 2025-12-20 and 2026-01-09 lines are
        // not.
        voucher(1, QDate(2025, 1, 10), {{bank, "-1000", true}, {capital, "1000"}});
        voucher(2, QDate(2025, 3, 5), {{sales, "500"}, {cash, "-500"}});
        voucher(3, QDate(2025, 12, 20), {{bank, "40"}, {supplies, "-40"}});
        voucher(4, QDate(2026, 1, 9), {{bank, "25"}, {supplies, "-25"}});
        ledger()->exec(QStringLiteral("UPDATE Control SET NextVoucher = 5"));
        // The Check Register works on the bank account.
        ControlCore().SetCheckRegisterAccount(bank);
    }
    void TearDown() override
    {
        window.reset();
        // Tests replace the open-file dialog, so the default is put back for the tests that
        // follow.
        OpenFileDialog() = DefaultOpenFileDialog();
    }
    void start()
    {
        window = std::make_unique<Tarvo>();
        ASSERT_TRUE(window->load());
    }
    template <typename T = QWidget> T *child(const char *name) const
    {
        T *found = window->findChild<T *>(QLatin1String(name));
        // A missing widget fails the test, and a null pointer is returned.
        EXPECT_TRUE(found) << name;
        return found;
    }
    QAction *entry(const char *name) const { return child<QAction>(name); }
    QString text(const char *box) const
    {
        // A box may be a label or a line edit, depending on the window.
        if (auto *label = window->findChild<QLabel *>(QLatin1String(box)))
            return label->text();
        return child<QLineEdit>(box)->text();
    }
    // A line typed into the entry line and entered: the voucher in progress.
    void enterLine(const char *account, const char *amountBox, const char *amount)
    {
        if (account)
            QTest::keyClicks(child<QLineEdit>("AccountBox"), QLatin1String(account));
        QTest::keyClicks(child<QLineEdit>(amountBox), QLatin1String(amount));
        child<QPushButton>("EnterButton")->click();
        // After Enter the line belongs to the voucher in progress, not to a posted voucher.
        ASSERT_EQ(window->Session().Lines().LineCount(), 1);
    }
    static void press(QWidget *window, const char *button)
    {
        window->findChild<QPushButton *>(QLatin1String(button))->click();
    }

    std::unique_ptr<Tarvo> window;
};

// Offered with a ledger attached, and not while a posted voucher is being edited.
TEST_F(PeriodEndFromMainWindow, EntriesNeedALedgerAndNoVoucherBeingEdited)
{
    // With no current database the window starts without a ledger.
    Settings::SetCurrentDatabase(QString());
    start();
    for (const char *name : PeriodEndEntries)
        EXPECT_FALSE(entry(name)->isEnabled()) << name;
    window.reset();

    Settings::SetCurrentDatabase(path);
    start();
    for (const char *name : PeriodEndEntries)
        EXPECT_TRUE(entry(name)->isEnabled()) << name;
    // Starts editing a posted voucher; the same action ends the edit further down.
    entry("mnuJournalEdit")->trigger();
    ASSERT_TRUE(window->Session().Editing());
    for (const char *name : PeriodEndEntries) {
        EXPECT_FALSE(entry(name)->isEnabled()) << name;
        entry(name)->trigger(); // no window opens: a test hangs or fails otherwise
    }
    EXPECT_TRUE(ui.messages().empty());
    entry("mnuJournalEdit")->trigger();
    for (const char *name : PeriodEndEntries)
        EXPECT_TRUE(entry(name)->isEnabled()) << name;
}

TEST_F(PeriodEndFromMainWindow, ReconcileOpensOnTheLedgerAndOkWritesTheTicks)
{
    start();
    WhenModalShows([](QWidget *reconcile) {
        EXPECT_EQ(reconcile->windowTitle(), QStringLiteral("Reconcile"));
        auto *list = reconcile->findChild<QTreeWidget *>(QStringLiteral("LV"));
        // Only the two uncleared bank lines are listed, the 2025-12-20 line first.
        ASSERT_EQ(list->topLevelItemCount(), 2); // the bank's uncleared lines
        list->topLevelItem(0)->setCheckState(0, Qt::Checked);
        // OK writes the tick, and Quit closes the dialog.
        press(reconcile, "OKButton");
        press(reconcile, "QuitButton");
    });
    entry("mnuFileReconcile")->trigger();
    EXPECT_EQ(linesOf(bank),
              (QStringList{QStringLiteral("2025-01-10 -1000.00 1 0"), QStringLiteral("2025-12-20 40.00 1 0"),
                           QStringLiteral("2026-01-09 25.00 0 0")}));
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_FALSE(QApplication::activeModalWidget());
}

// The year goes to its file; the voucher in progress stays and the voucher number box is
// locked on the next number. Without a profit and loss account the window says so and goes.
TEST_F(PeriodEndFromMainWindow, CloseYearClosesTheEarliestYearAndKeepsTheVoucherInProgress)
{
    start();
    // A cash debit of 20 is left in the voucher in progress through the close.
    enterLine("1100", "DebitBox", "20");
    const QString closed = env.file(QStringLiteral("BOOKS-2025.mdb"));

    // Without a profit and loss account the close stops with a message, before any file exists.
    ControlCore().SetPLAccount(0);
    entry("mnuFileSetupDatabaseExtract")->trigger();
    EXPECT_EQ(ui.texts(), QStringList{NoPLAccountText});
    EXPECT_FALSE(QFileInfo::exists(closed));
    ControlCore().SetPLAccount(pl);
    ui.clear();

    WhenModalShows([](QWidget *close) {
        EXPECT_EQ(close->windowTitle(), QStringLiteral("Close Fiscal Year"));
        EXPECT_EQ(close->findChild<QLabel *>(QStringLiteral("YearBox"))->text(), QStringLiteral("2025"));
        press(close, "OKButton");
    });
    entry("mnuFileSetupDatabaseExtract")->trigger();
    EXPECT_TRUE(ui.messages().empty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(QFileInfo::exists(closed));
    // 2025 has gone to its file, so 2026 is now the earliest year to close.
    EXPECT_EQ(PlanClosing(ledger()).Year, 2026);
    EXPECT_EQ(BalanceBreaks(*ledger()), QString());
    // NextVoucher was set to 5 in SetUp, and the close leaves the box on it.
    EXPECT_EQ(text("VoucherNumberBox"), QStringLiteral("5"));
    EXPECT_TRUE(child<QLineEdit>("VoucherNumberBox")->isReadOnly());
    EXPECT_EQ(window->Session().Lines().LineCount(), 1);
    EXPECT_TRUE(entry("mnuJournalGeneral")->isEnabled());
}

// The merged rows count at once in the Check Register's balance, beside what the voucher in
// progress adds to it. The closed-year file was changed after the close (it is an ordinary
// ledger), so the merged year no longer matches its balance forward.
TEST_F(PeriodEndFromMainWindow, MergeBringsTheYearBackAndTheCheckRegisterShowsIt)
{
    close();
    const QString closed = env.file(QStringLiteral("BOOKS-2025.mdb"));
    {
        const auto earlier = Database::open(closed, QString());
        // Voucher 9 moves −100.00 onto the bank: the raw −1000000 is what takes the balance from
        // −935 to −1035 below.
        earlier->exec(QStringLiteral("INSERT INTO Transactions (Voucher, Account, Date, Folio, Description, Amount, "
                                     "Cleared, Prior) VALUES (9, %1, '2025-06-01', 'GJ-9', 'Late', -1000000, 0, 0), "
                                     "(9, %2, '2025-06-01', 'GJ-9', 'Late', 1000000, 0, 0)")
                          .arg(bank)
                          .arg(capital));
    }
    start();
    entry("mnuJournalChecks")->trigger();
    // The bank now shows −1000 + 40 + 25 = −935, in parentheses.
    EXPECT_EQ(text("BalanceBox"), QStringLiteral("(935.00)"));
    enterLine(nullptr, "CreditBox", "20");
    // The 20 credit in progress moves the shown balance to −915.
    EXPECT_EQ(text("BalanceBox"), QStringLiteral("(915.00)"));

    // The open dialog returns the closed file without showing anything, and the password prompt
    // gets an empty answer.
    OpenFileDialog() = [closed](QWidget *, const QString &, const QString &) { return closed; };
    ui.input(QString()); // no password
    entry("mnuFileSetupDatabaseMerge")->trigger();
    ASSERT_EQ(ui.messages().size(), 1u) << ui.texts().join(QLatin1Char('|')).toStdString();
    // The only message shown was the password prompt.
    EXPECT_EQ(ui.messages()[0].caption, MergePasswordTitle);
    // With 2025 back there is no closed year left to merge.
    EXPECT_FALSE(CanMergeInto(ledger()));
    EXPECT_EQ(balance(bank), Money("-1035"));
    // −935 − 100 gives −1035 on the ledger. With the 20 in progress the Check Register shows
    // −1015.
    EXPECT_EQ(text("BalanceBox"), QStringLiteral("(1,015.00)"));
    EXPECT_EQ(text("VoucherNumberBox"), QStringLiteral("5"));
    // The voucher in progress survives the merge, still holding its one line.
    EXPECT_EQ(window->Session().Lines().LineCount(), 1);
}

} // namespace
