// SPDX-License-Identifier: GPL-3.0-or-later
#include "periodend/MergeLedger.h"

#include "PeriodEndFixture.h"
#include "ledger/AccountCore.h"
#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "ledger/IO.h"
#include "ledger/Password.h"
#include "ledger/Schema.h"
#include "ledger/TransactionCore.h"
#include "shell/Progress.h"
#include "support/LegacyLedger.h"

#include <QFile>
#include <QFileInfo>
#include <unistd.h>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Fixture for merging a closed-year file back into the working ledger. books() posts the ledger
// every test here starts from, and merge() runs MergeLedger on the fixture's ledger with no
// progress callback.
class MergeLedgerTest : public PeriodEndTest {
protected:
    // Two years; 2025 ends with one voucher holding two uncleared bank lines.
    void books()
    {
        // The bank line is cleared, so of the 2025 bank lines only the two in voucher 4 are still
        // open when the year is closed.
        voucher(1, QDate(2025, 1, 10), {{bank, "1200", true}, {capital, "-1200"}});
        voucher(2, QDate(2025, 3, 5), {{sales, "500"}, {cash, "-500"}});
        voucher(3, QDate(2025, 6, 30), {{supplies, "-300"}, {cash, "300"}});
        // Two uncleared bank lines in one voucher. The close keeps them in the working ledger, and
        // the first test expects the merge to reactivate them (Reactivated 2) rather than add them
        // again.
        voucher(4, QDate(2025, 12, 20), {{bank, "-50"}, {bank, "-25"}, {payable, "75"}});
        // Dated in 2026, so it is the one voucher that stays in the working ledger's own year
        // through the close of 2025.
        voucher(5, QDate(2026, 1, 15), {{sales, "100"}, {bank, "-100"}});
    }

    // An empty password opens an unencrypted earlier file; the encrypted case passes one
    // explicitly.
    MergeResult merge(const QString &file, const QString &password = QString())
    {
        return MergeLedger(ledger(), file, password);
    }

    // The path the tests expect the 2025 close to be written to, since close() is called without a
    // target.
    QString file2025() const { return env.file(QStringLiteral("BOOKS-2025.mdb")); }
};

// The closing's balance forward goes, the year's lines come back, and the two lines the
// closing kept in one voucher are neither doubled nor left brought forward.
TEST_F(MergeLedgerTest, MergingTheLastClosingBackGivesTheBooksBack)
{
    books();
    const Books original = BooksOf(*ledger());
    close();
    // Makes sure the close really changed the books, so the equality after the merge shows that
    // the merge restored them.
    ASSERT_NE(BooksOf(*ledger()), original);
    // Snapshot of the closed file, used to show that merging only reads it.
    const QByteArray closedBytes = FileBytes(file2025());

    const MergeResult result = merge(file2025());
    EXPECT_EQ(result.Outcome, MergeOutcome::Merged);
    EXPECT_EQ(result.Removed, 5);
    // 2025 holds nine lines (2 + 2 + 2 + 3). The two uncleared bank lines of voucher 4 were kept
    // and are reactivated, so 9 − 2 = 7 lines come in from the file.
    EXPECT_EQ(result.Added, 7);
    EXPECT_EQ(result.Reactivated, 2);
    EXPECT_EQ(BooksOf(*ledger()), original);
    // No line is still marked as brought forward once the year is back.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Transactions WHERE Prior = 1")), 0);
    EXPECT_EQ(BalanceBreaks(*ledger()), QString());
    EXPECT_EQ(MonthTotalsMismatch(*ledger()), QString());
    EXPECT_EQ(FileBytes(file2025()), closedBytes);
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    // After the merge the earliest open year is 2025 again, so the year could be closed once more.
    EXPECT_EQ(PlanClosing(ledger()).Year, 2025);
}

// Years come back newest first; an older one first is refused with the year it needs.
TEST_F(MergeLedgerTest, YearsMergeBackNewestFirst)
{
    books();
    // A 2027 voucher keeps 2026 from being the last year with lines, so a second close of 2026 can
    // follow the close of 2025.
    voucher(6, QDate(2027, 2, 1), {{sales, "10"}, {cash, "-10"}});
    const Books original = BooksOf(*ledger());
    close();
    // The first close moved 2025 out of the working ledger and the second moved 2026. The working
    // ledger now has two closed-year files behind it.
    close();
    const Books closedTwice = BooksOf(*ledger());

    // 2025 is the older of the two, so it is refused while 2026 is still closed.
    EXPECT_EQ(merge(file2025()).Outcome, MergeOutcome::Refused);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("This ledger is out of sequence.\nYou need to load the 2026 "
                                                     "ledger first.")});
    // The refusal writes nothing to the ledger.
    EXPECT_EQ(BooksOf(*ledger()), closedTwice);

    EXPECT_EQ(merge(env.file(QStringLiteral("BOOKS-2026.mdb"))).Outcome, MergeOutcome::Merged);
    // With only 2026 back, the lines still brought forward for 2025 must keep the close's rule.
    EXPECT_EQ(BalanceBreaks(*ledger()), QString());
    EXPECT_EQ(merge(file2025()).Outcome, MergeOutcome::Merged);
    EXPECT_EQ(BooksOf(*ledger()), original);
    EXPECT_EQ(MonthTotalsMismatch(*ledger()), QString());
}

// One case of a chart difference between the closed file and the working ledger: the change made
// to the working ledger, the messages expected, and whether the merge goes ahead.
struct ChartChange {
    const char *name;
    const char *sql; // on the working ledger after the close; %1 sales, %2 cash, %3 the account only 2025 knew
    QStringList messages;
    bool merged;
};

// Runs one merge per ChartChange on the same closed books.
class MergeChartTest : public MergeLedgerTest, public ::testing::WithParamInterface<ChartChange> {};

// How the accounts of the two ledgers are compared: by ID.
TEST_P(MergeChartTest, ComparesTheAccountsByID)
{
    const ChartChange &c = GetParam();
    // Created before any voucher and never posted to, so the 2025 file carries an account that no
    // transaction uses.
    const int unused = addAccount(6000, QStringLiteral("Old Rent"), Expenses);
    books();
    close();
    // The placeholders are replaced textually with the fixture's account IDs. The IDs depend on
    // the order in which accounts are created.
    QString sql = QString::fromLatin1(c.sql);
    sql.replace(QStringLiteral("%1"), QString::number(sales))
        .replace(QStringLiteral("%2"), QString::number(cash))
        .replace(QStringLiteral("%3"), QString::number(unused));
    ledger()->exec(sql);
    const Books before = BooksOf(*ledger());
    // Drops anything the close reported, so only the merge's own messages are compared.
    ui.clear();
    EXPECT_EQ(merge(file2025()).Outcome, c.merged ? MergeOutcome::Merged : MergeOutcome::Refused);
    EXPECT_EQ(ui.texts(), c.messages);
    // Only a refused merge is checked against the earlier books; a merged one changes them by
    // design.
    if (!c.merged) {
        EXPECT_EQ(BooksOf(*ledger()), before);
    }
}

// Name and number changes, and an unused account missing from the working ledger, only bring a
// notice and the merge continues. A category change or a missing account that transactions use
// refuses it.
INSTANTIATE_TEST_SUITE_P(
    Changes, MergeChartTest,
    ::testing::Values(
        ChartChange{"renamed",
                    "UPDATE Accounts SET Name = 'Shop Sales' WHERE ID = %1",
                    {QStringLiteral("The account name 'Sales' in the earlier ledger\n has been changed to 'Shop Sales' "
                                    "in the current ledger.")},
                    true},
        ChartChange{"renumbered",
                    "UPDATE Accounts SET Number = 4100 WHERE ID = %1",
                    {QStringLiteral("The account number '4000' in the earlier ledger\n has been changed to '4100' in "
                                    "the current ledger.")},
                    true},
        ChartChange{"only in the earlier ledger",
                    "DELETE FROM Accounts WHERE ID = %3",
                    {QStringLiteral("The account 6000 'Old Rent' in the earlier ledger is not in the current ledger. "
                                    "No transaction uses it; it is passed over.")},
                    true},
        ChartChange{
            "recategorised", "UPDATE Accounts SET Category = 3, Type = 3 WHERE ID = %1", {CategoryDiffersText}, false},
        ChartChange{"missing", "DELETE FROM Accounts WHERE ID = %2", {AccountMissingText}, false}),
    [](const ::testing::TestParamInfo<ChartChange> &info) {
        // Test parameter names may contain only letters, digits and underscores, so the spaces in
        // the case names become underscores.
        QString name = QString::fromLatin1(info.param.name);
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString();
    });

// Files that are no closed year of this ledger are refused, and nothing is written to either.
TEST_F(MergeLedgerTest, RefusesWhatIsNotTheClosedYearOfThisLedger)
{
    books();
    close();
    const Books closed = BooksOf(*ledger());

    // A copy of the working ledger at another path: the same ledger, but not the same file.
    const QString copy = env.file(QStringLiteral("Copy.mdb"));
    ASSERT_TRUE(QFile::copy(path, copy));
    // A hard link is a second path to the very same file, and it must be recognised as merging the
    // ledger into itself.
    const QString link = env.file(QStringLiteral("Same.mdb"));
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
    // A valid SQLite database that has none of the ledger's tables.
    const QString notLedger = env.file(QStringLiteral("Other.mdb"));
    Database::create(notLedger)->exec(QStringLiteral("CREATE TABLE Notes (Text TEXT)"));
    // A copy of the closed file whose Control row is stamped with UnfinishedMagic, standing for a
    // close that never finished.
    const QString unfinished = env.file(QStringLiteral("Unfinished.mdb"));
    QFile::copy(file2025(), unfinished);
    Database::open(unfinished, QString())->execute(QStringLiteral("UPDATE Control SET Magic = ?1"), {UnfinishedMagic});

    const struct {
        QString file;
        QString message;
    } cases[] = {
        {path, MergeIntoItselfText},
        {link, MergeIntoItselfText},
        {copy, AlreadyPresentText},
        {notLedger, notLedger + QStringLiteral(" is not a valid Tarvo database file")},
        {unfinished, UnfinishedClosedYearText(unfinished)},
    };
    for (const auto &c : cases) {
        const QByteArray bytes = FileBytes(c.file);
        ui.clear();
        EXPECT_EQ(merge(c.file).Outcome, MergeOutcome::Refused) << c.file.toStdString();
        EXPECT_EQ(ui.texts(), QStringList{c.message});
        EXPECT_EQ(BooksOf(*ledger()), closed);
        // The working ledger's own file and its hard link are left out of the byte check; the
        // books comparison covers them.
        if (c.file != path && c.file != link) {
            EXPECT_EQ(FileBytes(c.file), bytes) << c.file.toStdString();
        }
    }

    // Not a database at all, or the wrong password: the engine's own words.
    const QString text = env.file(QStringLiteral("Text.mdb"));
    // Eight kilobytes of 'x' are not a database at all, so the open fails inside the database
    // engine.
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'x'));
    f.close();
    // With no password or with a guessed one, the engine fails the same way. Its message passes
    // through MergeFailureText.
    for (const QString &password : {QString(), QStringLiteral("guess")}) {
        try {
            merge(text, password);
            // Reached only if the merge returned instead of throwing.
            ADD_FAILURE() << "merged";
        } catch (const DbError &e) {
            EXPECT_TRUE(MergeFailureText(e).startsWith(QStringLiteral("file is encrypted or is not a database")))
                << MergeFailureText(e).toStdString();
        }
    }
    EXPECT_EQ(BooksOf(*ledger()), closed);
}

TEST_F(MergeLedgerTest, TheEarlierFileOfAnEncryptedLedgerNeedsItsPassword)
{
    books();
    // The file is encrypted and the fixture is given the same password. close() passes it on
    // because the ledger reports itself encrypted.
    ChangeFilePassword(path, QString(), QStringLiteral("s3cret"));
    SetLedgerPassword(QStringLiteral("s3cret"));
    const Books original = BooksOf(*ledger());
    close();
    // The closed-year file is encrypted too, so a wrong password and no password both fail to open
    // it.
    EXPECT_THROW(merge(file2025(), QStringLiteral("wrong")), DbError);
    EXPECT_THROW(merge(file2025()), DbError);
    EXPECT_EQ(merge(file2025(), QStringLiteral("s3cret")).Outcome, MergeOutcome::Merged);
    EXPECT_EQ(BooksOf(*ledger()), original);
}

TEST_F(MergeLedgerTest, ALedgerNeverClosedTakesNothing)
{
    books();
    const QString other = env.file(QStringLiteral("Other.mdb"));
    // A copy of a ledger that has never been closed, so it has no brought-forward lines to
    // replace.
    QFile::copy(path, other);
    const QByteArray bytes = FileBytes(path);
    EXPECT_EQ(merge(other).Outcome, MergeOutcome::NothingToMerge);
    EXPECT_EQ(ui.texts(), QStringList{NothingToMergeIntoText});
    // NothingToMerge writes nothing to the working ledger.
    EXPECT_EQ(FileBytes(path), bytes);
}

// An earlier version's file (no Prior column) is read as it is: its brought-forward lines
// are the last balance-forward line and everything before it.
TEST_F(MergeLedgerTest, AnOlderVersionsFileIsReadAsItIs)
{
    // A 2026 line on the bank, which must stay as it is.
    voucher(7, QDate(2026, 2, 1), {{bank, "-40"}, {pl, "40"}});
    // Voucher 6 is rewritten into the working ledger's balance-forward voucher: Closing folio,
    // Balance Forward description and Prior = 1. It carries a cleared −10 on the bank.
    voucher(6, QDate(2025, 12, 31), {{bank, "-10", true}, {pl, "10"}});
    ledger()->execute(QStringLiteral("UPDATE Transactions SET Folio = 'Closing', Description = 'Balance Forward', "
                                     "Prior = 1 WHERE Voucher = 6"));
    LegacyLedger old;
    old.version = 4;
    // Account IDs 1 and 2 are bank and profit and loss, the IDs the fixture gives them. Voucher 3
    // is the last balance-forward voucher in the old file, so its lines count as brought forward
    // and voucher 4's do not.
    old.lines = {
        {3, 1, QDate(2024, 12, 31), QStringLiteral("Closing"), QStringLiteral("Balance Forward"), Money("70"), true},
        {3, 2, QDate(2024, 12, 31), QStringLiteral("Closing"), QStringLiteral("Balance Forward"), Money("-70")},
        {4, 1, QDate(2025, 5, 1), QStringLiteral("GJ-4"), QStringLiteral("Fees"), Money("-20"), true},
        {4, 2, QDate(2025, 5, 1), QStringLiteral("GJ-4"), QStringLiteral("Fees"), Money("20")},
    };
    const QString file = env.file(QStringLiteral("OLD-2025.mdb"));
    old.build(file);
    const QByteArray bytes = FileBytes(file);

    const MergeResult result = merge(file);
    EXPECT_EQ(result.Outcome, MergeOutcome::Merged) << ui.texts().join(QLatin1Char('|')).toStdString();
    // The two lines removed are voucher 6's, the working ledger's only brought-forward lines.
    EXPECT_EQ(result.Removed, 2);
    EXPECT_EQ(FileBytes(file), bytes);
    // The old file's bank line from voucher 3 arrives with Prior = 1. The Fees line from voucher 4
    // arrives with Prior = 0, and the 2026 line is untouched.
    EXPECT_EQ(linesOf(bank),
              (QStringList{QStringLiteral("2026-02-01 -40.00 0 0"), QStringLiteral("2024-12-31 70.00 1 1"),
                           QStringLiteral("2025-05-01 -20.00 1 0")}));
    // The only difference reported is the profit and loss account's name, which is a notice and
    // not a refusal.
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("The account name 'Profit and loss' in the earlier ledger\n has "
                                                     "been changed to 'Profit and Loss' in the current ledger.")});
}

} // namespace

namespace {

// The main window keeps its record objects open on the ledger's connection, each standing on
// a row, while a close and a merge run; they go on working afterwards.
TEST_F(MergeLedgerTest, ClosingAndMergingBesideOpenRecordObjects)
{
    books();
    const auto db = ledger();
    ControlCore control(db);
    AccountCore accounts(db);
    TransactionCore transactions(db);
    // Each record object is set on an index and moved onto a row before the close, the way the
    // main window holds them.
    accounts.SetIndex(QStringLiteral("Number"));
    ASSERT_TRUE(accounts.FirstRecord());
    accounts.MoveUp(false);
    transactions.SetIndex(QStringLiteral("Date"));
    ASSERT_TRUE(transactions.FirstRecord());
    transactions.MoveUp();
    const Books original = BooksOf(*db);

    close();
    // Voucher 5, from 2026, is still there with its two lines after the close.
    EXPECT_EQ(transactions.SelectVoucher(5), 2);
    // The account the object stood on before the close still reads through it.
    EXPECT_EQ(accounts.Name(), QStringLiteral("Cash"));
    EXPECT_EQ(merge(file2025()).Outcome, MergeOutcome::Merged);
    EXPECT_EQ(BooksOf(*db), original);
    // After the merge the record object sees voucher 1 again, with both of its lines.
    EXPECT_EQ(transactions.SelectVoucher(1), 2);
    EXPECT_TRUE(accounts.MoveUp(false));
    // The control object still reads the control row after the close and the merge.
    EXPECT_EQ(control.NextVoucher(false), 1);
}

// Stopped before its lines come in or just before it is saved, a merge leaves the ledger as
// the close left it, and the earlier file can be merged afterwards.
TEST_F(MergeLedgerTest, AStoppedMergeLeavesTheLedgerAsItWas)
{
    books();
    const Books original = BooksOf(*ledger());
    close();
    const Books closed = BooksOf(*ledger());
    // Cancels once as the lines are about to be copied in, and once just before the commit.
    for (const char *step : {"copy", "commit"}) {
        // The test UI cancels the progress when the named step is reported.
        ui.cancelAtStep(QString::fromLatin1(step));
        ProgressScope scope(QStringLiteral("Merge Database File"), true);
        // A cancelled merge leaves by OperationCancelled and not through a MergeResult.
        EXPECT_THROW(MergeLedger(ledger(), file2025(), QString(), scope.progress()), OperationCancelled) << step;
        EXPECT_EQ(BooksOf(*ledger()), closed) << step;
        EXPECT_EQ(MonthTotalsMismatch(*ledger()), QString()) << step;
    }
    // With no cancel step set, the same file now merges completely.
    ui.cancelAtStep(QString());
    EXPECT_EQ(merge(file2025()).Outcome, MergeOutcome::Merged);
    EXPECT_EQ(BooksOf(*ledger()), original);
}

} // namespace
