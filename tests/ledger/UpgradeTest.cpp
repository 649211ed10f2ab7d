// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/AccountCore.h"
#include "ledger/ControlCore.h"
#include "ledger/Cursor.h"
#include "ledger/DbError.h"
#include "ledger/Password.h"
#include "ledger/RecordSet.h"
#include "ledger/TransactionCore.h"
#include "ledger/Update.h"
#include "shell/Settings.h"
#include "support/LedgerFixture.h"
#include "support/LegacyLedger.h"
#include "support/ScriptedUserInterface.h"

#include <QDir>
#include <gtest/gtest.h>
#include <map>

using namespace tarvo;

namespace {

// Whole units as Currency, for the legacy line amounts.
Currency units(int n)
{
    return Currency::fromUnits(n);
}

// A closed year brought forward on 31 December 2025, one earlier uncleared line, and the
// new year's lines; one of them on the closing day but posted after the closing.
std::vector<test::LegacyLine> closedYearLines()
{
    // Fields: voucher, account, date, folio, description, amount. The amounts sum to -50 because
    // every other voucher balances. The upgrade marks voucher 30 and the closing voucher 31 (IDs 1
    // to 3) as brought forward, but not voucher 33, dated on the closing day yet numbered after
    // the closing.
    return {{30, 1, QDate(2025, 11, 3), "101", "Cheque not yet cashed", units(-50)},
            {31, 1, QDate(2025, 12, 31), "Closing", "Balance Forward", units(-950)},
            {31, 2, QDate(2025, 12, 31), "Closing", "Balance Forward", units(950)},
            {32, 1, QDate(2026, 1, 2), "G1", "Opening sale", units(-20)},
            {32, 2, QDate(2026, 1, 2), "G1", "Opening sale", units(20)},
            {33, 1, QDate(2025, 12, 31), "G2", "Late entry on the closing day", units(-5)},
            {33, 2, QDate(2025, 12, 31), "G2", "Late entry on the closing day", units(5)}};
}

// "table.column: value" of every Yes/No value, in ID order.
QStringList yesNoValues(Database &db)
{
    // Reads the stored values with plain SQL, so each shows as written, not through the typed
    // readers, and NULL shows as null.
    QStringList out;
    for (const char *sql : {"SELECT 'Accounts.Master', Master FROM Accounts ORDER BY ID",
                            "SELECT 'Accounts.Reconcilable', Reconcilable FROM Accounts ORDER BY ID",
                            "SELECT 'Transactions.Cleared', Cleared FROM Transactions ORDER BY ID",
                            "SELECT 'Control.Options', UseTodaysDate || AutoComplete || EnterDescriptionBox FROM "
                            "Control"}) {
        // In SQLite, || with any NULL operand gives NULL, so one null flag makes the whole Options
        // entry null.
        Statement s = db.prepare(QString::fromLatin1(sql));
        while (s.step())
            out << s.text(0) + QStringLiteral(": ") + (s.value(1).isNull() ? QStringLiteral("null") : s.text(1));
    }
    return out;
}

// Values expected after the upgrade: every flag 0 or 1 and none null; from version 3 on, the
// middle Control flag, AutoComplete, is 1.
QStringList normalYesNo(int version)
{
    return {"Accounts.Master: 1",
            "Accounts.Master: 0",
            "Accounts.Master: 0",
            "Accounts.Master: 0",
            "Accounts.Reconcilable: 1",
            "Accounts.Reconcilable: 0",
            "Accounts.Reconcilable: 1",
            "Accounts.Reconcilable: 0",
            "Transactions.Cleared: 1",
            "Transactions.Cleared: 0",
            version > 2 ? "Control.Options: 010" : "Control.Options: 000"};
}

class Upgrade : public ::testing::Test {
protected:
    // The ledger password is global state; clearing it before and after keeps one test's password
    // out of the next.
    void SetUp() override { SetLedgerPassword(QString()); }
    void TearDown() override { SetLedgerPassword(QString()); }

    // Writes the legacy ledger at path, makes it the current database that UpgradeLedger works on,
    // and keeps its bytes for later comparison.
    QString build(test::LegacyLedger legacy)
    {
        legacy.build(path);
        Settings::SetCurrentDatabase(path);
        original = test::FileBytes(path);
        return path;
    }
    // Files of the test folder, sorted by name.
    QStringList files() const { return QDir(env.path()).entryList(QDir::Files, QDir::Name); }
    // "ID:Prior" of every line, by ID.
    QStringList priorMarks(const std::shared_ptr<Database> &db) const
    {
        QueryCursor q(db, QStringLiteral("SELECT * FROM [Transactions] ORDER BY [ID]"));
        QStringList marks;
        // P for a brought-forward line, - otherwise.
        for (bool ok = q.first(); ok; ok = q.next())
            marks << QStringLiteral("%1:%2").arg(q.integer("ID")).arg(q.boolean("Prior") ? "P" : "-");
        return marks;
    }

    test::TestEnvironment env;
    test::ScriptedUserInterface ui;
    QString path = env.file(QStringLiteral("Books.mdb"));
    QByteArray original;
};

// The legacy version to start from and the folder's expected files after the upgrade.
struct StepCase {
    int version;
    QStringList files;
};

class UpgradeSteps : public Upgrade, public ::testing::WithParamInterface<StepCase> {};

} // namespace

TEST_P(UpgradeSteps, ReachVersionFiveWithBackupsAndPriorMarks)
{
    test::LegacyLedger legacy;
    legacy.version = GetParam().version;
    legacy.lines = closedYearLines();
    // Only files from version 3 on get a lookup entry; the count check below expects 0 otherwise.
    if (legacy.version > 2)
        legacy.lookup = {QStringLiteral("Opening sale")};
    build(legacy);

    UpgradeLedger();

    EXPECT_EQ(files(), GetParam().files);
    auto db = Database::open(path, QString());
    ControlCore control(db);
    EXPECT_EQ(control.DatabaseVersion(), 5);
    EXPECT_EQ(control.CompanyName(), "Old Books Ltd");
    EXPECT_EQ(control.NextVoucher(false), 40);
    EXPECT_FALSE(control.UseTodaysDate());
    EXPECT_FALSE(control.AutoComplete());
    EXPECT_FALSE(control.EnterDescriptionBox());
    // Vouchers 30 and 31 are marked; 32 and 33 are not.
    EXPECT_EQ(priorMarks(db), (QStringList{"1:P", "2:P", "3:P", "4:-", "5:-", "6:-", "7:-"}));
    // The amounts come through unchanged: -50 units is -50 × 10000 raw.
    EXPECT_EQ(db->queryValue(QStringLiteral("SELECT SUM(Amount) FROM Transactions")).toInt64(), -50 * 10000);
    EXPECT_EQ(db->queryValue(QStringLiteral("SELECT COUNT(*) FROM Lookup")).toInt64(), legacy.version > 2 ? 1 : 0);
    // An empty text means the month totals agree with the lines.
    EXPECT_EQ(test::MonthTotalsMismatch(*db), QString());
    EXPECT_TRUE(ui.messages().empty());
    // One progress, whatever the upgrade does inside it (the month totals' count included).
    ASSERT_EQ(ui.progresses().size(), 1u);
    EXPECT_EQ(ui.progresses()[0].title, "Upgrading the ledger");
    EXPECT_FALSE(ui.progresses()[0].cancellable);
    EXPECT_EQ(ui.progresses()[0].steps.front(), "upgrade");
    // The rebuilt and marked file keeps today's rules.
    EXPECT_THROW(db->execute(QStringLiteral("INSERT INTO Transactions (Prior) VALUES (NULL)")), DbError);
}

// Versions 2 and 3 leave both BOOKS.bak and BOOKS.bak41, version 4 only BOOKS.bak41; the backups
// take the ledger's base name in upper case.
INSTANTIATE_TEST_SUITE_P(Versions, UpgradeSteps,
                         ::testing::Values(StepCase{2, {"BOOKS.bak", "BOOKS.bak41", "Books.mdb"}},
                                           StepCase{3, {"BOOKS.bak", "BOOKS.bak41", "Books.mdb"}},
                                           StepCase{4, {"BOOKS.bak41", "Books.mdb"}}));

TEST_F(Upgrade, RebuildKeepsTheOldFileAsItWasAndCleansOldNulls)
{
    test::LegacyLedger legacy;
    legacy.version = 3;
    // Legacy folios start as NULL.
    legacy.nullFolios = true;
    legacy.lines = closedYearLines();
    // The old ID sequence, which the rebuilt table must carry on.
    legacy.transactionSequence = 500;
    // The empty lookup entry is dropped, so one row remains.
    legacy.lookup = {QStringLiteral("Rent"), QString()};
    build(legacy);

    UpgradeLedger();

    // BOOKS.bak holds the version 3 file exactly as built.
    EXPECT_EQ(test::FileBytes(env.file(QStringLiteral("BOOKS.bak"))), original);
    auto db = Database::open(path, QString());
    ControlCore control(db);
    // The NULL folio becomes an empty text, not a NULL.
    EXPECT_EQ(control.LastCashFolio(), "");
    EXPECT_FALSE(db->queryValue(QStringLiteral("SELECT LastCashFolio FROM Control")).isNull());
    EXPECT_EQ(db->queryValue(QStringLiteral("SELECT COUNT(*) FROM Lookup")).toInt64(), 1);
    db->execute(QStringLiteral("INSERT INTO Transactions (Voucher) VALUES (41)"));
    // The next ID after the sequence of 500.
    EXPECT_EQ(db->lastInsertRowId(), 501);
    // The rebuilt table keeps the 15-character limit on Folio.
    EXPECT_THROW(db->execute(QStringLiteral("INSERT INTO Transactions (Folio) VALUES ('1234567890123456')")), DbError);
}

// Files of the upgrade's names that are already there (the user's own, another ledger's
// backups) stay as they are; the upgrade's own files take the next free names.
TEST_F(Upgrade, LeavesEveryFileItDidNotMakeAsItWas)
{
    test::LegacyLedger legacy;
    legacy.version = 3;
    legacy.lines = closedYearLines();
    build(legacy);
    // Files already holding the names the upgrade would pick.
    const std::map<QString, QByteArray> others = {{"TarvoTmp.mdb", "the user's own file"},
                                                  {"BOOKS.bak", "backup of books.mdb"},
                                                  {"BOOKS.bak41", "another backup of books.mdb"}};
    for (const auto &[name, bytes] : others)
        test::WriteBytes(env.file(name), bytes);

    UpgradeLedger();

    // The upgrade's backups take the suffix -2; the user's TarvoTmp.mdb stays in place, and the
    // rebuild file used instead is gone.
    EXPECT_EQ(files(),
              (QStringList{"BOOKS-2.bak", "BOOKS-2.bak41", "BOOKS.bak", "BOOKS.bak41", "Books.mdb", "TarvoTmp.mdb"}));
    for (const auto &[name, bytes] : others)
        EXPECT_EQ(test::FileBytes(env.file(name)), bytes) << name.toStdString();
    // The new backup holds the ledger as built.
    EXPECT_EQ(test::FileBytes(env.file(QStringLiteral("BOOKS-2.bak"))), original);
    EXPECT_EQ(ControlCore(Database::open(path, QString())).DatabaseVersion(), 5);
}

TEST_F(Upgrade, VersionFourCopiesFirstAndMarksNothingWithoutAClosing)
{
    test::LegacyLedger legacy;
    legacy.version = 4;
    // No Closing line, so nothing is marked brought forward.
    legacy.lines = {{1, 1, QDate(2026, 1, 5), "G1", "Sale", units(-3)},
                    {1, 2, QDate(2026, 1, 5), "G1", "Sale", units(3)}};
    build(legacy);
    UpgradeLedger();
    // For version 4 the copy is taken before the first change, as BOOKS.bak41.
    EXPECT_EQ(test::FileBytes(env.file(QStringLiteral("BOOKS.bak41"))), original);
    EXPECT_EQ(priorMarks(Database::open(path, QString())), (QStringList{"1:-", "2:-"}));
}

// Every path to version 5 leaves only 0 and 1, so masters sum their sub accounts, no
// account drops out of the sums and cleared lines are found; a current file is set right
// when the upgrade opens it.
TEST_P(UpgradeSteps, SetsOldYesNoValuesRight)
{
    test::LegacyLedger legacy;
    legacy.version = GetParam().version;
    // The Yes/No columns hold the old values.
    legacy.oldYesNo = true;
    build(legacy);

    UpgradeLedger();

    auto db = Database::open(path, QString());
    EXPECT_EQ(yesNoValues(*db), normalYesNo(legacy.version));
    AccountCore accounts(db);
    // Fills each account's MonthBalance for 2026, which the loop below reads.
    accounts.SumAllAccounts(QDate(), QDate(2026, 1, 1), QDate(2026, 12, 31), true);
    accounts.SetIndex(QStringLiteral("Number"));
    QStringList sums;
    for (bool on = accounts.FirstRecord(); on; on = accounts.MoveUp(false))
        sums << AccountNumberText(accounts.Number()) + QLatin1Char(' ') +
                    QString::fromStdString(accounts.MonthBalance().toPlain(2));
    // Master 1000 shows its sub account 1000.1's -30, so its Master flag reads as set.
    EXPECT_EQ(sums, (QStringList{"1000 -30.00", "1000.1 -30.00", "3900 30.00", "4000 30.00"}));
    // Account 3's cleared lines are found, so Cleared reads as set.
    EXPECT_EQ(TransactionCore(db).SumClearedAccount(3, QDate()), Currency::fromUnits(-30));
}

TEST_F(Upgrade, ACurrentFileWithOldYesNoValuesIsSetRight)
{
    test::LegacyLedger legacy;
    legacy.version = 5;
    legacy.oldYesNo = true;
    build(legacy);
    // Already at version 5, the values are set right in place.
    UpgradeLedger();
    EXPECT_EQ(yesNoValues(*Database::open(path, QString())), normalYesNo(legacy.version));
    // No backups are made.
    EXPECT_EQ(files(), QStringList{"Books.mdb"});
}

TEST_F(Upgrade, VersionFiveIsOnlyStampedAgain)
{
    test::MakeLedger(env);
    auto db = Database::open(path, QString());
    db->execute(QStringLiteral("UPDATE Control SET CompanyName = 'Current'"));
    // A line that looks like a closing is not marked, since a version 5 file is not rebuilt.
    db->execute(QStringLiteral("INSERT INTO Transactions (Folio, Description) VALUES ('Closing', 'Balance Forward')"));
    // Closes this process's connection, because the upgrade fails with a locked error while the
    // ledger is held, as the last test shows.
    db.reset();
    UpgradeLedger();
    db = Database::open(path, QString());
    EXPECT_EQ(ControlCore(db).CompanyName(), "Current");
    EXPECT_EQ(priorMarks(db), QStringList{"1:-"});
    EXPECT_EQ(files(), QStringList{"Books.mdb"});
}

TEST_F(Upgrade, EncryptedLedgerStaysEncryptedWithItsPassword)
{
    test::LegacyLedger legacy;
    legacy.version = 3;
    // The legacy file is encrypted with this password.
    legacy.password = QStringLiteral("old secret");
    legacy.lines = closedYearLines();
    build(legacy);
    // The upgrade opens the file with the password set here.
    SetLedgerPassword(QStringLiteral("old secret"));
    UpgradeLedger();
    // A plain SQLite file begins with this header, so its absence shows the rebuilt file is still
    // encrypted.
    EXPECT_FALSE(test::FileBytes(path).startsWith("SQLite format 3"));
    auto db = Database::open(path, QStringLiteral("old secret"));
    EXPECT_TRUE(db->encrypted());
    EXPECT_EQ(ControlCore(db).DatabaseVersion(), 5);
    // All seven lines came through.
    EXPECT_EQ(priorMarks(db).size(), 7);
}

// A line today's file does not take stops the rebuild: the ledger stays as it was, and of
// the files beside it only those the upgrade made are gone.
TEST_F(Upgrade, FailedStepLeavesTheLedgerAsItWas)
{
    test::LegacyLedger legacy;
    legacy.version = 2;
    // A 41-character description, one more than today's column takes, so the rebuild throws.
    legacy.lines = {{1, 1, QDate(2026, 1, 5), "G1", QString(41, QLatin1Char('x')), units(-3)},
                    {1, 2, QDate(2026, 1, 5), "G1", "Sale", units(3)}};
    build(legacy);
    // A user file under the rebuild file's name, which the upgrade must leave untouched.
    test::WriteBytes(env.file(QStringLiteral("TarvoTmp.mdb")), "the user's own file");
    EXPECT_THROW(UpgradeLedger(), DbError);
    EXPECT_EQ(test::FileBytes(path), original);
    // No backup remains either.
    EXPECT_EQ(files(), (QStringList{"Books.mdb", "TarvoTmp.mdb"}));
    EXPECT_EQ(test::FileBytes(env.file(QStringLiteral("TarvoTmp.mdb"))), "the user's own file");
}

TEST_F(Upgrade, RebuildWaitsUntilNobodyElseHoldsTheLedger)
{
    test::LegacyLedger legacy;
    legacy.version = 3;
    build(legacy);
    // An open connection in this same process holds the ledger.
    auto holder = Database::open(path, QString());
    try {
        UpgradeLedger();
        FAIL();
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), ErrorKind::LockedOrReadOnly);
    }
    // The holder still reads version 3: nothing was changed.
    EXPECT_EQ(ControlCore(holder).DatabaseVersion(), 3);
    EXPECT_EQ(files(), QStringList{"Books.mdb"});
    // Closes the holder before the bytes are compared.
    holder.reset();
    EXPECT_EQ(test::FileBytes(path), original);
}
