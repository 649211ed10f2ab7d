// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "ledger/IO.h"
#include "ledger/NewLedger.h"
#include "ledger/Password.h"
#include "ledger/Refusal.h"
#include "shell/Clock.h"
#include "shell/Settings.h"
#include "support/LedgerFixture.h"
#include "support/ScriptedUserInterface.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace tarvo;

namespace {

// Exact text of the question asked before a repair.
const QString Corrupt = QStringLiteral("The ledger database may be corrupt. Press OK to attempt recovery.");
// Exact text shown when repair is impossible.
const QString CantRepair = QStringLiteral("The database was corrupt. Can't repair. Bring forward your backup.");

// Fixture with its own test folder and scripted interface; the kept ledger password is cleared
// before and after each test, so no test inherits one set by another.
class OpenLedgerTest : public ::testing::Test {
protected:
    void SetUp() override { SetLedgerPassword(QString()); }
    void TearDown() override { SetLedgerPassword(QString()); }

    // A plain ledger is made first, then given a password starting from none.
    QString encryptedLedger(const QString &password)
    {
        const QString path = test::MakeLedger(env);
        ChangeFilePassword(path, QString(), password);
        return path;
    }
    // Plain file names in the test folder, used to show exactly what a run left beside the ledger.
    QStringList folder() const { return QDir(env.path()).entryList(QDir::Files); }
    // Fills a table with rows in one transaction, then cuts pages off the file's end; the
    // bytes left are returned.
    static QByteArray fillThenCut(const QString &path, const QString &insert,
                                  const std::function<std::vector<SqlValue>(int)> &values, int rows, int pages)
    {
        {
            // Opens with the kept password, so an encrypted ledger whose key was set with
            // SetLedgerPassword works here too.
            auto db = Database::open(path, LedgerPassword());
            // All rows go in under one transaction, committed and released before the file is read
            // back, so the cut is made on a complete file.
            TransactionGuard guard(*db);
            for (int i = 0; i < rows; ++i)
                db->execute(insert, values(i));
            guard.commit();
        }
        QByteArray bytes = test::FileBytes(path);
        // Removes pages × 4096 bytes from the end; the bytes written are returned so a test can
        // compare them with any kept copy.
        bytes.chop(pages * 4096);
        test::WriteBytes(path, bytes);
        return bytes;
    }

    test::TestEnvironment env;
    test::ScriptedUserInterface ui;
};

} // namespace

TEST_F(OpenLedgerTest, OpensTheRememberedPathBlanksAroundIt)
{
    const QString path = test::MakeLedger(env);
    // The remembered path has blanks and a tab around it.
    Settings::Save(Settings::Database, QStringLiteral("CurrentDatabase"), QStringLiteral("  ") + path + "\t ");
    auto db = OpenLedger();
    ASSERT_TRUE(db);
    EXPECT_EQ(db->path(), path);
    EXPECT_TRUE(ui.messages().empty());
    // A second open returns the very same Database object.
    EXPECT_EQ(OpenLedger().get(), db.get()); // every record object shares it
    // The remembered path is saved back without the blanks.
    EXPECT_EQ(Settings::CurrentDatabase(), path);
}

TEST_F(OpenLedgerTest, NothingRememberedIsNothingOpened)
{
    // With no remembered path nothing opens, nothing is shown and there is no ding.
    EXPECT_FALSE(OpenLedger());
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(ui.dings(), 0);
}

TEST_F(OpenLedgerTest, AsksOnceForThePasswordAndKeepsIt)
{
    const QString path = encryptedLedger(QStringLiteral("Sesame"));
    // Queues the typed answer for the password box the open will show.
    ui.input(QStringLiteral("Sesame"));
    auto db = OpenLedger();
    ASSERT_TRUE(db);
    EXPECT_EQ(ui.dings(), 1);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].kind, "input");
    EXPECT_EQ(ui.messages()[0].caption, "Opening Tarvo");
    EXPECT_EQ(ui.messages()[0].text, "Password: ");
    // The password box hides what is typed.
    EXPECT_TRUE(ui.lastInputMasked());
    EXPECT_TRUE(IsLedgerPassword(QStringLiteral("Sesame")));
    // The kept password is compared case-sensitively.
    EXPECT_FALSE(IsLedgerPassword(QStringLiteral("sesame")));
    // Later opens, even of a closed file, do not ask again.
    db.reset();
    // The kept password serves the next open, so no second box appears.
    EXPECT_TRUE(OpenLedger());
    EXPECT_EQ(ui.messages().size(), 1u);
    // The kept password is not written to the settings file.
    EXPECT_FALSE(test::FileBytes(Settings::FilePath()).contains("Sesame"));
}

// The quiet open a given file gets: typed errors, no question, no message, settings untouched.
TEST_F(OpenLedgerTest, AGivenFileOpensQuietlyOrThrowsWhatIsWrong)
{
    const QString locked = encryptedLedger(QStringLiteral("right"));
    // A remembered path that is never used, so the check at the end shows that OpenLedgerFile does
    // not touch the setting.
    Settings::SetCurrentDatabase(QStringLiteral("/books/Current.mdb"));
    EXPECT_TRUE(OpenLedgerFile(locked, QStringLiteral("right")));
    const QString other = env.file(QStringLiteral("Other.mdb"));
    // A separate copy, so the wrong password is tried on a file that is not already open.
    ASSERT_TRUE(QFile::copy(locked, other));
    try {
        OpenLedgerFile(other, QStringLiteral("wrong"));
        ADD_FAILURE() << "a wrong password opened the file";
    } catch (const DbError &error) {
        EXPECT_EQ(error.kind(), ErrorKind::WrongPassword);
    }
    const QString plain = env.file(QStringLiteral("Plain.mdb"));
    // A bare SQLite file without the ledger's tables, refused with a Refusal rather than a
    // DbError.
    Database::create(plain);
    try {
        OpenLedgerFile(plain, QString());
        ADD_FAILURE() << "a database without a Control row opened as a ledger";
    } catch (const Refusal &refusal) {
        EXPECT_EQ(refusal.text(), plain + " is not a valid Tarvo database file");
    }
    EXPECT_THROW(OpenLedgerFile(env.file(QStringLiteral("Missing.mdb")), QString()), DbError);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(ui.dings(), 0);
    EXPECT_EQ(Settings::CurrentDatabase(), "/books/Current.mdb");
}

TEST_F(OpenLedgerTest, PlainLedgerOpensWhateverPasswordIsKept)
{
    test::MakeLedger(env);
    // A kept password from elsewhere does not stop a plain ledger from opening.
    SetLedgerPassword(QStringLiteral("left over from another ledger"));
    EXPECT_TRUE(OpenLedger());
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(OpenLedgerTest, RepairsATruncatedLedgerWhenAskedAndKeepsTheOriginal)
{
    // The fixed clock sets the damaged copy's suffix: 2026-04-02 09:30:15 becomes
    // -20260402-093015.
    Clock::Set(QDateTime(QDate(2026, 4, 2), QTime(9, 30, 15)));
    const QString path = test::MakeLedger(env);
    const QByteArray bytes = fillThenCut(
        path,
        QStringLiteral("INSERT INTO Transactions (Voucher, Account, Description, Amount) VALUES (?, 1, 'Line', ?)"),
        [](int i) {
            // Line i goes to voucher i / 2 with -5 when i is even and +5 when odd, so each of the
            // 1500 vouchers balances in two lines before the cut of 8 pages.
            return std::vector<SqlValue>{i / 2, Currency::fromUnits(i % 2 ? 5 : -5)};
        },
        3000, 8);

    // Answers OK to the repair question.
    ui.answer(Answer::Ok);
    auto db = OpenLedger();
    ASSERT_TRUE(db);
    // Two texts: the question, then the repair report.
    ASSERT_EQ(ui.texts().size(), 2);
    EXPECT_EQ(ui.messages()[0].kind, "information");
    EXPECT_EQ(ui.texts()[0], Corrupt);
    // What was kept is said, the damage included.
    const QString kept = path + QStringLiteral(".damaged-20260402-093015");
    const std::int64_t lines = db->queryValue(QStringLiteral("SELECT COUNT(*) FROM Transactions")).toInt64();
    const std::int64_t vouchers =
        db->queryValue(QStringLiteral("SELECT COUNT(DISTINCT Voucher) FROM Transactions")).toInt64();
    EXPECT_TRUE(ui.texts()[1].startsWith(
        QStringLiteral("The ledger was repaired. Kept: %1 lines in %2 vouchers; the highest line ID seen was 3000.\n")
            .arg(lines)
            .arg(vouchers)))
        << ui.texts()[1].toStdString();
    EXPECT_TRUE(ui.texts()[1].endsWith(QStringLiteral("\nThe damaged file is kept as %1.").arg(kept)));
    // The kept copy holds exactly the cut bytes, the file as it was found.
    EXPECT_EQ(test::FileBytes(kept), bytes);
    // Some lines were lost to the cut but well over a thousand were saved.
    EXPECT_GT(lines, 1000);
    EXPECT_LT(lines, 3000);
    EXPECT_EQ(test::MonthTotalsMismatch(*db), QString());
    // Past the cut no key lies above the table's counter: the keys probed one by one are
    // bounded by the 3,000 rows the file held, not by a fixed count.
    EXPECT_LE(LastRepairProbes(), 3000);
    ASSERT_FALSE(ui.progresses().empty());
    EXPECT_EQ(ui.progresses()[0].title, "Repairing the ledger");
    // The six categories and NextCategoryID survive the repair.
    EXPECT_EQ(db->queryValue(QStringLiteral("SELECT COUNT(*) FROM Categories")).toInt64(), 6);
    EXPECT_EQ(db->queryValue(QStringLiteral("SELECT NextCategoryID FROM Control")).toInt64(), 7);
    // The counter still runs past every salvaged line.
    db->execute(QStringLiteral("INSERT INTO Transactions (Voucher) VALUES (9999)"));
    EXPECT_GT(db->lastInsertRowId(), 3000);
    EXPECT_EQ(Settings::CurrentDatabase(), path);
    db.reset();
    // After the handle is released only the ledger and its damaged copy are in the folder.
    EXPECT_EQ(folder(), (QStringList{"Books.mdb", "Books.mdb.damaged-20260402-093015"}));
}

TEST_F(OpenLedgerTest, DeclinedRepairLeavesTheFileAsItWas)
{
    const QString path = test::MakeLedger(env);
    const QByteArray bytes = fillThenCut(
        path, QStringLiteral("INSERT INTO Lookup (Name) VALUES (?)"),
        [](int i) { return std::vector<SqlValue>{QStringLiteral("Text %1").arg(i)}; }, 2000, 4);
    // Cancel at the repair question leaves the file and folder exactly as found, and nothing
    // registered for the path.
    ui.answer(Answer::Cancel);
    EXPECT_FALSE(OpenLedger());
    EXPECT_EQ(ui.texts(), QStringList{Corrupt});
    EXPECT_EQ(test::FileBytes(path), bytes);
    EXPECT_EQ(folder(), QStringList{"Books.mdb"});
    EXPECT_FALSE(Database::find(path));
}

// Voucher v has the lines v + 1 and v + 1501, so a cut end takes one line of the last vouchers.
TEST_F(OpenLedgerTest, RepairSaysWhichVouchersNoLongerBalance)
{
    const QString path = test::MakeLedger(env);
    fillThenCut(
        path,
        QStringLiteral("INSERT INTO Transactions (Voucher, Account, Description, Amount) VALUES (?, 1, 'Line', ?)"),
        [](int i) {
            // Line i goes to voucher i % 1500, at -7 for the first 1500 lines and +7 after, so
            // each voucher's two lines lie 1500 IDs apart.
            return std::vector<SqlValue>{i % 1500, Currency::fromUnits(i < 1500 ? -7 : 7)};
        },
        3000, 6);

    // Repairs directly, with no question asked.
    const RepairReport report = RepairLedgerFile(path, QString());
    ASSERT_TRUE(report.repaired);
    auto db = Database::open(path, QString());
    std::vector<std::int64_t> halves;
    // Counts lines per voucher in voucher order; a voucher with one line is one that lost its
    // other half.
    Statement voucher =
        db->prepare(QStringLiteral("SELECT Voucher, COUNT(*) FROM Transactions GROUP BY Voucher ORDER BY Voucher"));
    std::int64_t vouchers = 0, lines = 0;
    while (voucher.step()) {
        ++vouchers;
        lines += voucher.int64(1);
        if (voucher.int64(1) == 1)
            halves.push_back(voucher.int64(0));
    }
    EXPECT_FALSE(halves.empty());
    // The report lists the unbalanced vouchers in the same ascending order.
    EXPECT_EQ(report.unbalanced, halves);
    EXPECT_EQ(report.lines, lines);
    EXPECT_EQ(report.vouchers, vouchers);
    EXPECT_EQ(report.highestLineId, 3000);
    EXPECT_TRUE(report.unreadable);
    EXPECT_TRUE(report.lost());
    // The text names the first two half vouchers and counts the rest; with five, for instance, it
    // would name two and say "and 3 more".
    EXPECT_EQ(RepairReportText(report, 2)[2], QStringLiteral("These vouchers no longer balance: %1, %2 and %3 more.")
                                                  .arg(halves[0])
                                                  .arg(halves[1])
                                                  .arg(halves.size() - 2));
}

TEST_F(OpenLedgerTest, RepairsAnEncryptedLedgerWithItsKey)
{
    const QString path = encryptedLedger(QStringLiteral("k3y"));
    // The kept key lets both fillThenCut and the repair open the file.
    SetLedgerPassword(QStringLiteral("k3y"));
    fillThenCut(
        path, QStringLiteral("INSERT INTO Lookup (Name) VALUES (?)"),
        [](int i) { return std::vector<SqlValue>{QStringLiteral("Text %1").arg(i)}; }, 2000, 4);
    ui.answer(Answer::Ok);
    auto db = OpenLedger();
    ASSERT_TRUE(db);
    // The repaired ledger is still encrypted.
    EXPECT_TRUE(db->encrypted());
    EXPECT_EQ(ui.texts().value(0), Corrupt);
    EXPECT_GT(db->queryValue(QStringLiteral("SELECT COUNT(*) FROM Lookup")).toInt64(), 0);
}

// Files that are not a usable ledger: each ends in its message, an emptied remembered
// path and the file's bytes as they were.
struct BadFile {
    // Shown in the test name.
    const char *name;
    // Builds the bad file at the given path.
    std::function<void(test::TestEnvironment &, const QString &)> make;
    bool asks;                     // a password box is expected
    std::optional<QString> answer; // what is typed into it (nothing: cancelled)
    QStringList messages;          // "%1" stands for the path
};

class BadFiles : public OpenLedgerTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFiles, EndInAClearMessageAndAnUntouchedFile)
{
    const BadFile &c = GetParam();
    const QString path = env.file(QStringLiteral("Books.mdb"));
    c.make(env, path);
    // The bad file is remembered as the current ledger, so the open must clear the setting.
    Settings::SetCurrentDatabase(path);
    const QByteArray before = test::FileBytes(path);
    const QStringList files = folder();
    // A password answer is queued only when a box is expected.
    if (c.asks)
        ui.input(c.answer);
    // Where a repair is offered it is accepted, so the case also checks what happens after the
    // attempt.
    if (c.messages.contains(Corrupt))
        ui.answer(Answer::Ok);

    EXPECT_FALSE(OpenLedger());

    QStringList expected;
    for (const QString &m : c.messages)
        expected << QString(m).replace(QStringLiteral("%1"), path);
    EXPECT_EQ(ui.texts(), expected);
    // The remembered path is emptied.
    EXPECT_EQ(Settings::CurrentDatabase(), "");
    EXPECT_EQ(test::FileBytes(path), before);
    EXPECT_EQ(folder(), files);
    // No Database stays registered for the path.
    EXPECT_FALSE(Database::find(path));
}

namespace {

void randomBytes(const QString &path, int size)
{
    QByteArray bytes(size, '\0');
    // A fixed seed gives the same noise on every run.
    QRandomGenerator generator(42);
    for (char &b : bytes)
        b = static_cast<char>(generator.bounded(256));
    test::WriteBytes(path, bytes);
}

void ledgerWith(const QString &path, const QString &sql)
{
    // CreateLedger refuses the remembered ledger's path, so the setting is blanked for the call
    // and put back afterwards.
    const QString current = Settings::CurrentDatabase();
    Settings::SetCurrentDatabase(QString());
    ASSERT_TRUE(CreateLedger(path));
    Settings::SetCurrentDatabase(current);
    if (!sql.isEmpty())
        Database::open(path, QString())->exec(sql);
}

void encrypted(const QString &path)
{
    ledgerWith(path, QString());
    // The new ledger is given the password "right".
    ChangeFilePassword(path, QString(), QStringLiteral("right"));
}

const QString Invalid = QStringLiteral("Invalid password");
const QString NotALedger = QStringLiteral("%1 is not a valid Tarvo database file");

} // namespace

// Each case builds a bad file in its own way and names the texts expected in order.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BadFiles,
    ::testing::Values(
        BadFile{"EmptyFile",
                [](auto &, const QString &p) { test::WriteBytes(p, QByteArray()); },
                false,
                {},
                {Corrupt, CantRepair}},
        BadFile{"TextFile",
                [](auto &, const QString &p) { test::WriteBytes(p, "Dear diary,\nnot a ledger.\n"); },
                false,
                {},
                {Corrupt, CantRepair}},
        BadFile{
            "RandomBytes", [](auto &, const QString &p) { randomBytes(p, 10000); }, false, {}, {Corrupt, CantRepair}},
        // Whole pages of noise cannot be told from an encrypted ledger: a password is asked.
        BadFile{"RandomPages",
                [](auto &, const QString &p) { randomBytes(p, 8192); },
                true,
                QStringLiteral("guess"),
                {"Password: ", Invalid}},
        BadFile{"TruncatedToItsHeader",
                [](auto &, const QString &p) {
                    ledgerWith(p, QString());
                    // Keeps only the first 60 bytes of a fresh ledger.
                    test::WriteBytes(p, test::FileBytes(p).left(60));
                },
                false,
                {},
                {Corrupt, CantRepair}},
        BadFile{"HeaderWithGarbagePages",
                [](auto &, const QString &p) {
                    ledgerWith(p, QString());
                    QByteArray b = test::FileBytes(p);
                    // Keeps the 100-byte SQLite header and overwrites every later byte with a
                    // repeating pattern.
                    for (qsizetype i = 100; i < b.size(); ++i)
                        b[i] = static_cast<char>(i * 7);
                    test::WriteBytes(p, b);
                },
                false,
                {},
                {Corrupt, CantRepair}},
        BadFile{"SqliteFileWithoutControl",
                [](auto &, const QString &p) { Database::create(p)->exec(QStringLiteral("CREATE TABLE Other (x)")); },
                false,
                {},
                {NotALedger}},
        BadFile{"MagicDiffersInCase",
                [](auto &, const QString &p) {
                    // The magic text is compared case-sensitively.
                    ledgerWith(p, QStringLiteral("UPDATE Control SET Magic = 'Moravel TARVO'"));
                },
                false,
                {},
                {NotALedger}},
        BadFile{"ControlWithoutARow",
                [](auto &, const QString &p) { ledgerWith(p, QStringLiteral("DELETE FROM Control")); },
                false,
                {},
                {NotALedger}},
        BadFile{
            "UnknownNewerVersion",
            [](auto &, const QString &p) { ledgerWith(p, QStringLiteral("UPDATE Control SET DatabaseVersion = 6")); },
            false,
            {},
            {UnknownVersionText(QStringLiteral("%1"), QStringLiteral("6"))}},
        BadFile{
            "UnknownOlderVersion",
            [](auto &, const QString &p) { ledgerWith(p, QStringLiteral("UPDATE Control SET DatabaseVersion = 1")); },
            false,
            {},
            {UnknownVersionText(QStringLiteral("%1"), QStringLiteral("1"))}},
        BadFile{"EncryptedWrongPassword",
                [](auto &, const QString &p) { encrypted(p); },
                true,
                QStringLiteral("wrong"),
                {"Password: ", Invalid}},
        BadFile{"EncryptedEmptyPassword",
                [](auto &, const QString &p) { encrypted(p); },
                true,
                QString(),
                {"Password: ", Invalid}},
        BadFile{"EncryptedPasswordBoxCancelled",
                [](auto &, const QString &p) { encrypted(p); },
                true,
                std::optional<QString>(),
                {"Password: ", Invalid}},
        BadFile{"MissingFile", [](auto &, const QString &) {}, false, {}, {"14 : %1 does not exist"}},
        BadFile{"Folder", [](auto &, const QString &p) { QDir().mkpath(p); }, false, {}, {"14 : %1 is not a file"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(OpenLedgerTest, FilePasswordIsSetChangedAndRemovedWholesale)
{
    const QString path = test::MakeLedger(env);
    // A marker value to look for in the file bytes.
    Database::open(path, QString())->execute(QStringLiteral("UPDATE Control SET CompanyName = 'Kept Ltd'"));
    auto company = [&](const QString &password) {
        auto db = Database::open(path, password);
        return std::make_pair(db->encrypted(),
                              db->queryValue(QStringLiteral("SELECT CompanyName FROM Control")).toText());
    };

    ChangeFilePassword(path, QString(), QStringLiteral("first"));
    // With a password the file has neither the plain SQLite header nor the marker text, and it is
    // whole 4096-byte pages.
    EXPECT_FALSE(test::FileBytes(path).startsWith("SQLite format 3"));
    EXPECT_FALSE(test::FileBytes(path).contains("Kept Ltd"));
    EXPECT_EQ(test::FileBytes(path).size() % 4096, 0);
    EXPECT_EQ(company(QStringLiteral("first")), std::make_pair(true, QStringLiteral("Kept Ltd")));

    ChangeFilePassword(path, QStringLiteral("first"), QStringLiteral("second"));
    // After the change the old password no longer opens the file.
    EXPECT_THROW(Database::open(path, QStringLiteral("first")), DbError);
    EXPECT_EQ(company(QStringLiteral("second")), std::make_pair(true, QStringLiteral("Kept Ltd")));

    // A wrong current password changes nothing.
    const QByteArray before = test::FileBytes(path);
    // A wrong current password throws WrongPassword and leaves the file's bytes as they were.
    try {
        ChangeFilePassword(path, QStringLiteral("third"), QString());
        FAIL();
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), ErrorKind::WrongPassword);
    }
    EXPECT_EQ(test::FileBytes(path), before);

    ChangeFilePassword(path, QStringLiteral("second"), QString());
    // Removing the password brings the plain header back; no side files are left.
    EXPECT_TRUE(test::FileBytes(path).startsWith("SQLite format 3"));
    EXPECT_EQ(company(QString()), std::make_pair(false, QStringLiteral("Kept Ltd")));
    EXPECT_EQ(folder(), QStringList{"Books.mdb"});
}

TEST_F(OpenLedgerTest, FilePasswordIsNotChangedUnderAnotherHolder)
{
    const QString path = test::MakeLedger(env);
    auto holder = Database::open(path, QString());
    try {
        // Another open holder makes the change fail as LockedOrReadOnly.
        ChangeFilePassword(path, QString(), QStringLiteral("new"));
        FAIL();
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), ErrorKind::LockedOrReadOnly);
    }
    // The holder still sees a plain, readable ledger.
    EXPECT_FALSE(holder->encrypted());
    EXPECT_EQ(holder->queryValue(QStringLiteral("SELECT COUNT(*) FROM Categories")).toInt64(), 6);
}

TEST_F(OpenLedgerTest, ReadOnlyFileOrFolderIsRefusedUntouched)
{
    // Skipped for root, whose access ignores these permissions.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root; the read-only mount test in TwoProcessTest covers this";
    const QString path = test::MakeLedger(env);
    const QByteArray before = test::FileBytes(path);
    // First the file, then its folder, is made read-only; each is refused with the locked text.
    for (const QString &target : {path, env.path()}) {
        QFile::setPermissions(target, QFile::ReadOwner | QFile::ExeOwner);
        Settings::SetCurrentDatabase(path);
        ui.clear();
        EXPECT_FALSE(OpenLedger());
        EXPECT_EQ(ui.texts(), QStringList{"File is locked or write protected"});
        // Write permission is given back before the bytes are compared and before the next pass.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(test::FileBytes(path), before);
    }
}

// Copies a stopped password change left beside the ledger go at its next open, once they read
// as copies of it; anything else of a like name stays.
TEST_F(OpenLedgerTest, LeftoverCopiesOfThisLedgerAreRemovedAtTheNextOpen)
{
    const QString path = encryptedLedger(QStringLiteral("k3y"));
    SetLedgerPassword(QStringLiteral("k3y"));
    // Exports the ledger to a named file under the given key; an empty key gives a plain copy.
    const auto copyOf = [&](const QString &name, const QString &key) {
        Database::open(path, QStringLiteral("k3y"))->exportTo(env.file(name), key);
    };
    copyOf(QStringLiteral("Books.mdb.rekey"), QString());                // a password being removed
    copyOf(QStringLiteral("Books.mdb.rekey-2"), QStringLiteral("k3y"));  // as the ledger was
    test::WriteBytes(env.file(QStringLiteral("Books.mdb.rekey-3")), ""); // made, never written
    test::WriteBytes(env.file(QStringLiteral("Books.mdb.rekey-4-journal")), "");
    copyOf(QStringLiteral("Books.mdb.rekey-5"), QStringLiteral("unknown")); // cannot be told
    test::WriteBytes(env.file(QStringLiteral("Books.mdb.rekey-6")), "the user's own notes");
    copyOf(QStringLiteral("Books.mdb.rekeyed"), QString());
    copyOf(QStringLiteral("Other.mdb.rekey"), QString());

    // The open deletes .rekey, -2, -3 and the -4 journal. It keeps -5, which opens under no known
    // key, -6, which is not a database, .rekeyed, whose suffix is longer, and the copy beside
    // another ledger.
    ASSERT_TRUE(OpenLedger());
    EXPECT_EQ(folder(), (QStringList{"Books.mdb", "Books.mdb.rekey-5", "Books.mdb.rekey-6", "Books.mdb.rekeyed",
                                     "Other.mdb.rekey"}));
    // The removal shows no message.
    EXPECT_TRUE(ui.messages().empty());
}
