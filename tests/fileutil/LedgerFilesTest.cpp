// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileutil/LedgerFiles.h"

#include "fileutil/Integrity.h"
#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "ledger/IO.h"
#include "ledger/Password.h"
#include "ledger/Refusal.h"
#include "shell/Progress.h"
#include "shell/Settings.h"
#include "support/JournalFixture.h"
#include "support/LedgerFixture.h"
#include "support/ProcessHelpers.h"

#include <QDir>
#include <QFile>
#include <cstring>
#include <gtest/gtest.h>

namespace tarvo::test {

namespace {

// A small ledger of balanced vouchers, closed again (nobody in the process holds it).
class LedgerFiles : public ::testing::Test {
protected:
    TestEnvironment env;
    ScriptedUserInterface ui;
    JournalLedger ledger{env, QStringLiteral("Shop.mdb")};
    int cash = 0, sales = 0, rent = 0;

    void SetUp() override
    {
        cash = ledger.account(1010, "Cash", Assets);
        sales = ledger.account(4000, "Sales", Revenue);
        rent = ledger.account(6000, "Rent", Expenses);
        for (int i = 1; i <= 12; ++i)
            ledger.post(QDate(2026, 3, 1 + i % 28), {{cash, Money(-i)}, {sales, Money(i - 1)}, {rent, Money(1)}});
    }
    void TearDown() override { SetLedgerPassword(QString()); }

    std::int64_t lines(const QString &file, const QString &password = QString()) const
    {
        auto db = OpenLedgerFile(file, password);
        return db->queryValue(QStringLiteral("SELECT COUNT(*) FROM Transactions")).toInt64();
    }
    // Runs SQL on the ledger behind the stores' backs, as damage or another program would.
    void tamper(const QString &sql) const
    {
        auto db = Database::open(ledger.path(), LedgerPassword());
        db->exec(sql);
    }
    QStringList files() const
    {
        QStringList found = QDir(env.path()).entryList(QDir::Files | QDir::Hidden);
        found.sort(Qt::CaseSensitive);
        return found;
    }
};

} // namespace

TEST(BackupTarget, IsTheBackupFolderAndTheLedgersNameInCapitals)
{
    struct Case {
        const char *backPath, *ledger, *expected;
    };
    for (const Case &c : {
             Case{"/media/save/", "/home/ann/Ledgers/Shop.mdb", "/media/save/SHOP.MDB"},
             Case{"  /media/save/  ", " /home/ann/Ledgers/shop.mdb ", "/media/save/SHOP.MDB"},
             Case{"/media/save", "/home/ann/books.ledger.mdb", "/media/save/BOOKS.LEDGER.MDB"},
         })
        EXPECT_EQ(DefaultBackupTarget(c.backPath, c.ledger), c.expected) << c.backPath;
    EXPECT_EQ(PreviousFilePath("/data/Books/shop.mdb"), "/data/Books/shop.BAK");
}

// The backup is the ledger byte for byte, replaces an earlier backup of its name, keeps the
// ledger's permissions and leaves no temporary file.
TEST_F(LedgerFiles, BackUpCopiesTheLedgerWhole)
{
    const QString folder = env.file("Save");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + "/SHOP.MDB";
    WriteBytes(target, "an earlier backup");
    QFile::setPermissions(ledger.path(), QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray before = FileBytes(ledger.path());

    BackUpLedger(ledger.path(), QString(), target);
    EXPECT_EQ(FileBytes(target), before);
    EXPECT_EQ(FileBytes(ledger.path()), before);
    EXPECT_EQ(QFile::permissions(target), QFile::permissions(ledger.path()));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"SHOP.MDB"});
    EXPECT_THROW(BackUpLedger(ledger.path(), QString(), ledger.path()), Refusal);
}

// A damaged ledger is reported and never copied over the earlier backup.
TEST_F(LedgerFiles, BackUpAndCompactRefuseADamagedLedger)
{
    const QString target = env.file("SHOP.MDB");
    WriteBytes(target, "an earlier backup");
    tamper("DELETE FROM Transactions WHERE ID = 7");
    const QByteArray before = FileBytes(ledger.path());
    try {
        BackUpLedger(ledger.path(), QString(), target);
        ADD_FAILURE() << "backed up";
    } catch (const Refusal &r) {
        EXPECT_TRUE(r.text().startsWith("The ledger is damaged. It was not backed up.\n")) << r.text().toStdString();
        EXPECT_TRUE(r.text().contains("These vouchers do not balance: 3.")) << r.text().toStdString();
    }
    EXPECT_EQ(FileBytes(target), "an earlier backup");
    EXPECT_THROW(CompactLedger(ledger.path(), QString()), Refusal);
    EXPECT_EQ(FileBytes(ledger.path()), before);
    EXPECT_EQ(files(), (QStringList{"SHOP.MDB", "Shop.mdb"}));
}

// Compaction leaves the old file as NAME.BAK and a smaller ledger that holds the same books
// and goes on counting its IDs where the old one stopped, with no temporary file left.
TEST_F(LedgerFiles, CompactKeepsTheOldFileAndShrinksTheLedger)
{
    // Room left behind by lines written and removed again.
    tamper(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                          "INSERT INTO Transactions (Voucher, Account, Date, Amount) "
                          "SELECT 1000 + i, %1, '2026-03-01', 0 FROM n")
               .arg(cash));
    tamper("DELETE FROM Transactions WHERE Voucher >= 1000");
    const QByteArray before = FileBytes(ledger.path());
    const std::int64_t highest = [&] {
        auto db = OpenLedgerFile(ledger.path(), QString());
        return db->queryValue("SELECT seq FROM sqlite_sequence WHERE name = 'Transactions'").toInt64();
    }();

    EXPECT_EQ(CompactLedger(ledger.path(), QString()), env.file("Shop.BAK"));
    EXPECT_EQ(FileBytes(env.file("Shop.BAK")), before);
    EXPECT_LT(QFileInfo(ledger.path()).size(), before.size());
    EXPECT_EQ(files(), (QStringList{"Shop.BAK", "Shop.mdb"}));
    EXPECT_EQ(lines(ledger.path()), 36);
    ledger.post(QDate(2026, 4, 1), {{cash, Money(-1)}, {sales, Money(1)}});
    auto db = OpenLedgerFile(ledger.path(), QString());
    EXPECT_EQ(db->queryValue("SELECT MIN(ID) FROM Transactions WHERE Voucher = 13").toInt64(), highest + 1);
    EXPECT_TRUE(CheckLedgerIntegrity(*db).sound());
    EXPECT_EQ(MonthTotalsMismatch(*db), "");
}

// An earlier compaction's NAME.BAK is replaced; somebody's own file of that name is kept, and
// the old ledger takes a numbered name.
TEST_F(LedgerFiles, CompactReplacesOnlyItsOwnEarlierBakFile)
{
    CompactLedger(ledger.path(), QString());
    const QByteArray second = FileBytes(ledger.path());
    CompactLedger(ledger.path(), QString());
    EXPECT_EQ(FileBytes(env.file("Shop.BAK")), second);
    EXPECT_EQ(files(), (QStringList{"Shop.BAK", "Shop.mdb"}));

    WriteBytes(env.file("Shop.BAK"), "my own notes");
    const QByteArray third = FileBytes(ledger.path());
    EXPECT_EQ(CompactLedger(ledger.path(), QString()), env.file("Shop.BAK-2"));
    EXPECT_EQ(FileBytes(env.file("Shop.BAK")), "my own notes");
    EXPECT_EQ(FileBytes(env.file("Shop.BAK-2")), third);
}

// A protected ledger compacts with the password it was opened with and still needs it.
TEST_F(LedgerFiles, AProtectedLedgerCompactsAndKeepsItsPassword)
{
    ChangeFilePassword(ledger.path(), QString(), "s3cret");
    CompactLedger(ledger.path(), "s3cret");
    EXPECT_EQ(lines(ledger.path(), "s3cret"), 36);
    try {
        OpenLedgerFile(ledger.path(), QString());
        ADD_FAILURE() << "opened without its password";
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), ErrorKind::WrongPassword);
    }
    EXPECT_EQ(lines(env.file("Shop.BAK"), "s3cret"), 36);
    EXPECT_THROW(CompactLedger(ledger.path(), "wrong"), DbError);
}

// The program's own connection is the one copied; a second holder in the process would go
// on writing into the file compaction replaces.
TEST_F(LedgerFiles, CompactRefusesALedgerHeldElsewhereInTheProcess)
{
    auto held = OpenLedgerFile(ledger.path(), QString());
    try {
        CompactLedger(ledger.path(), QString());
        ADD_FAILURE() << "compacted";
    } catch (const DbError &e) {
        EXPECT_EQ(CompactFailureText(e), "Ledger is in use by another process. Can't compact");
    }
    // A backup copies through the connection held.
    BackUpLedger(ledger.path(), QString(), env.file("SHOP.MDB"));
    EXPECT_EQ(lines(env.file("SHOP.MDB")), 36);
}

// From the copy's start to the rename, no other program can open the ledger.
TEST_F(LedgerFiles, TheLedgerStaysLockedUntilTheResultIsInPlace)
{
    for (const auto &[point, args] : std::vector<std::pair<QString, QStringList>>{
             {"backup-rename", {"backup", ledger.path(), env.file("SHOP.MDB")}},
             {"compact-replace", {"compact", ledger.path()}},
         }) {
        HeldCli cli(point, args);
        ASSERT_TRUE(cli.reached()) << point.toStdString();
        LedgerHolder other(ledger.path());
        EXPECT_TRUE(other.greeting().startsWith("refused")) << other.greeting().toStdString();
        const RunResult r = cli.release();
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    EXPECT_EQ(lines(ledger.path()), 36);
}

TEST_F(LedgerFiles, ChangeLedgerPasswordKeepsTheNewOne)
{
    Settings::SetCurrentDatabase(ledger.path());
    ChangeLedgerPassword(" new one ");
    EXPECT_TRUE(IsLedgerPassword(" new one "));
    EXPECT_EQ(lines(ledger.path(), " new one "), 36);
    EXPECT_THROW(OpenLedgerFile(ledger.path(), QString()), DbError);
    ChangeLedgerPassword(QString());
    EXPECT_EQ(lines(ledger.path()), 36);
}

// What the check finds, case by case, on a ledger changed behind the stores' backs.
TEST_F(LedgerFiles, TheIntegrityCheckFindsWhatDoesNotAddUp)
{
    struct Case {
        const char *name;
        QString sql;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"sound", "", {"The ledger is sound: 36 lines in 12 vouchers, and the books balance."}},
        // A closing keeps uncleared rows alone of their vouchers, brought forward by the
        // closing voucher: each of their vouchers is unbalanced, together they balance.
        {"kept rows balance together",
         QStringLiteral("DELETE FROM Transactions WHERE Voucher IN (2, 3) AND Amount > 0;"
                        "UPDATE Transactions SET Prior = 1 WHERE Voucher IN (2, 3);"
                        "INSERT INTO Transactions (Voucher, Account, Date, Folio, Amount, Prior) "
                        "VALUES (99, %1, '2026-01-01', 'Closing', 50000, 1)")
             .arg(sales),
         {"The ledger is sound: 33 lines in 13 vouchers, and the books balance."}},
        {"kept rows off",
         "UPDATE Transactions SET Prior = 1 WHERE Voucher = 2 AND Amount < 0",
         {"These vouchers do not balance: 2.", "The brought-forward lines do not balance: they sum to (2.00)."}},
        {"lines lost",
         "DELETE FROM Transactions WHERE Voucher IN (4, 9) AND Amount < 0",
         {"These vouchers do not balance: 4, 9."}},
        {"month totals",
         "UPDATE AccountMonths SET Amount = Amount + 1 WHERE Account = (SELECT MIN(Account) FROM AccountMonths)",
         {"The month totals differ from the lines in 1 account-months."}},
    };
    for (const Case &c : cases) {
        const QString copy = env.file(QStringLiteral("%1.mdb").arg(c.name));
        QFile::copy(ledger.path(), copy);
        if (!c.sql.isEmpty()) {
            auto db = Database::open(copy, QString());
            db->exec(c.sql);
        }
        auto db = Database::open(copy, QString());
        EXPECT_EQ(CheckLedgerIntegrity(*db).text(), c.expected) << c.name;
    }
}

// Pages the engine cannot make sense of are the engine's finding; the sums are not run on them.
TEST_F(LedgerFiles, TheIntegrityCheckReportsADamagedFile)
{
    const std::int64_t root = [&] {
        auto db = Database::open(ledger.path(), QString());
        return db->queryValue("SELECT rootpage FROM sqlite_master WHERE name = 'Transactions'").toInt64();
    }();
    QByteArray bytes = FileBytes(ledger.path());
    bytes.replace((root - 1) * 4096, 64, QByteArray(64, '\x5a'));
    WriteBytes(ledger.path(), bytes);
    auto db = Database::open(ledger.path(), QString());
    const IntegrityReport report = CheckLedgerIntegrity(*db);
    EXPECT_FALSE(report.sound());
    ASSERT_FALSE(report.engine.isEmpty());
    EXPECT_TRUE(report.text().front().startsWith("The file is damaged: ")) << report.text().join('\n').toStdString();
    EXPECT_TRUE(report.unbalanced.empty());
}

} // namespace tarvo::test

namespace tarvo::test {
namespace {

// Stopped at any of its steps, a backup leaves no file behind and a compaction leaves the
// ledger as it was; let run, each shows its steps in order.
TEST_F(LedgerFiles, StoppedBackupsAndCompactionsLeaveEverythingAsItWas)
{
    const QString target = env.file("SHOP.MDB");
    const QByteArray before = FileBytes(ledger.path());
    const QStringList filesBefore = files();
    struct Case {
        const char *operation;
        const char *step;
    };
    for (const Case c : {Case{"backup", "file"}, Case{"backup", "sums"}, Case{"backup", "copy"},
                         Case{"backup", "verify"}, Case{"backup", "rename"}, Case{"compact", "file"},
                         Case{"compact", "export"}, Case{"compact", "verify"}, Case{"compact", "replace"}}) {
        const bool backup = std::strcmp(c.operation, "backup") == 0;
        ui.cancelAtStep(QString::fromLatin1(c.step));
        ProgressScope scope(QString::fromLatin1(c.operation), true);
        EXPECT_THROW(backup ? BackUpLedger(ledger.path(), QString(), target, scope.progress())
                            : (void)CompactLedger(ledger.path(), QString(), scope.progress()),
                     OperationCancelled)
            << c.operation << " " << c.step;
        EXPECT_EQ(FileBytes(ledger.path()), before) << c.operation << " " << c.step;
        EXPECT_EQ(files(), filesBefore) << c.operation << " " << c.step;
    }
    ui.cancelAtStep(QString());
    {
        ProgressScope scope(QStringLiteral("backup"), true);
        BackUpLedger(ledger.path(), QString(), target, scope.progress());
    }
    {
        ProgressScope scope(QStringLiteral("compact"), true);
        CompactLedger(ledger.path(), QString(), scope.progress());
    }
    const auto &shown = ui.progresses();
    ASSERT_GE(shown.size(), 2u);
    QStringList backupSteps = shown[shown.size() - 2].steps, compactSteps = shown.back().steps;
    backupSteps.removeDuplicates();
    compactSteps.removeDuplicates();
    EXPECT_EQ(backupSteps, QStringList({"file", "sums", "checked", "copy", "verify", "rename"}));
    EXPECT_EQ(compactSteps, QStringList({"file", "sums", "checked", "export", "verify", "replace"}));
    EXPECT_EQ(lines(target), lines(ledger.path()));
}

// tarvo-cli draws its progress line on a terminal only: through a pipe stderr holds just
// what the command says.
TEST_F(LedgerFiles, TheCommandLineShowsProgressOnATerminalOnly)
{
    const RunResult piped = Cli({QStringLiteral("check"), ledger.path()});
    EXPECT_EQ(piped.exitCode, 0) << piped.err.toStdString();
    EXPECT_EQ(piped.err, QString());
    // script(1) gives the command a terminal and copies what it writes there.
    const QString command =
        QStringLiteral("'%1' check '%2'").arg(ProgramPath(QStringLiteral("tarvo-cli")), ledger.path());
    const RunResult shown =
        test::Run(QStringLiteral("script"), {QStringLiteral("-qec"), command, QStringLiteral("/dev/null")});
    EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    const QString screen = shown.out.join(QLatin1Char('\n'));
    EXPECT_TRUE(screen.contains(QStringLiteral("\r\033[KChecking: Checking the file"))) << screen.toStdString();
    EXPECT_TRUE(screen.contains(QStringLiteral("Checking: Checked (100%)"))) << screen.toStdString();
    EXPECT_TRUE(screen.contains(QStringLiteral("The ledger is sound"))) << screen.toStdString();
}

} // namespace
} // namespace tarvo::test
