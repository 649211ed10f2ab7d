// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/Database.h"

#include "ledger/DbError.h"
#include "ledger/EngineProgress.h"
#include "ledger/SafeFile.h"
#include "support/LedgerFixture.h"

#include <QFile>
#include <cerrno>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace tarvo;

namespace {

// Reads the number of Lookup rows as a 64-bit integer through queryValue.
std::int64_t lookupCount(Database &db)
{
    return db.queryValue(QStringLiteral("SELECT COUNT(*) FROM Lookup")).toInt64();
}

// Inserts one Lookup row, with the name bound as a parameter.
void remember(Database &db, const char *name)
{
    db.execute(QStringLiteral("INSERT INTO Lookup (Name) VALUES (?)"), {QString::fromUtf8(name)});
}

} // namespace

TEST(Database, OneSharedConnectionPerFileClosedByTheLastHolder)
{
    test::TestEnvironment env;
    const QString path = test::MakeLedger(env);
    auto a = Database::open(path, QString());
    // A different spelling of the same path gives the same shared object, because open() works
    // from the canonical path, as path() shows.
    auto b = Database::open(env.path() + "/./Books.mdb", QString());
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(a->path(), QFileInfo(path).canonicalFilePath());
    EXPECT_EQ(Database::find(path).get(), a.get());
    a.reset();
    // b still holds the connection, so find() returns it; once b is released, find() returns
    // nothing, so the lookup alone does not keep the database open.
    EXPECT_TRUE(Database::find(path));
    b.reset();
    EXPECT_FALSE(Database::find(path));
}

TEST(Database, TransactionGuardCommitsOrRollsBackAndNests)
{
    test::TestEnvironment env;
    auto db = Database::open(test::MakeLedger(env), QString());
    {
        TransactionGuard outer(*db);
        remember(*db, "kept");
        {
            // This inner guard ends without commit and drops only its own insert. The committed
            // inner guard and the outer commit keep the other two rows, giving 2.
            TransactionGuard inner(*db);
            remember(*db, "dropped with the inner guard");
        }
        {
            TransactionGuard inner(*db);
            remember(*db, "kept too");
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_EQ(lookupCount(*db), 2);
    try {
        TransactionGuard guard(*db);
        remember(*db, "lost");
        // The second insert throws. The guard is destroyed while unwinding and rolls back the
        // first insert too, which leaves 2 rows and no open transaction.
        remember(*db, ""); // refused by the file: a zero-length Lookup name
        guard.commit();
        FAIL();
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), ErrorKind::Constraint);
    }
    EXPECT_EQ(lookupCount(*db), 2);
    EXPECT_EQ(db->transactionDepth(), 0);
}

TEST(Database, ValuesKeepTheirColumnMapping)
{
    test::TestEnvironment env;
    auto db = Database::open(test::MakeLedger(env), QString());
    // Binds a value and selects it back, showing how each kind of value is stored.
    auto roundTrip = [&](const SqlValue &v) { return db->queryValue(QStringLiteral("SELECT ?"), {v}); };
    // Currency is stored as its raw integer.
    EXPECT_EQ(roundTrip(Currency::fromRaw(-123456789012345)).toInt64(), -123456789012345);
    EXPECT_EQ(roundTrip(QDate(2026, 3, 5)).toText(), "2026-03-05");
    // An invalid QDate is stored as 1899-12-30.
    EXPECT_EQ(roundTrip(QDate()).toText(), "1899-12-30");
    // A date-time at midnight is stored as a bare date; any other time adds the time of day.
    EXPECT_EQ(roundTrip(QDateTime(QDate(2026, 6, 30), QTime(0, 0))).toText(), "2026-06-30");
    EXPECT_EQ(roundTrip(QDateTime(QDate(2026, 6, 30), QTime(9, 5, 7))).toText(), "2026-06-30 09:05:07");
    EXPECT_EQ(roundTrip(true).toInt64(), 1);
    // The float comes back as the same value widened to double.
    EXPECT_EQ(roundTrip(1000.1f).toDouble(), static_cast<double>(1000.1f));
    EXPECT_EQ(roundTrip(QStringLiteral("it's \"quoted\" ü")).toText(), "it's \"quoted\" ü");
    EXPECT_TRUE(roundTrip(SqlValue()).isNull());
    EXPECT_EQ(DateTimeFromText(QStringLiteral("2026-06-30 09:05:07")).time(), QTime(9, 5, 7));
    EXPECT_EQ(DateFromText(QStringLiteral("2024-02-29")), QDate(2024, 2, 29));
    // Only the year-month-day form is read; month/day/year gives an invalid date.
    EXPECT_FALSE(DateFromText(QStringLiteral("2/29/2024")).isValid());
}

// An engine result code, the system errno that went with it, and the kind expected from the pair.
struct KindCase {
    int code;
    int systemErrno;
    ErrorKind kind;
};

class ErrorKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(ErrorKinds, FollowCodeAndErrno)
{
    EXPECT_EQ(DbError::kindOf(GetParam().code, GetParam().systemErrno), GetParam().kind);
}

// For input/output errors the errno decides the kind. SQLITE_IOERR_WRITE with ENOSPC is a full
// disk and SQLITE_IOERR with EROFS is read-only, while SQLITE_IOERR_READ with EIO falls to Other.
// A primary key constraint is a duplicate key, and other constraints stay Constraint.
INSTANTIATE_TEST_SUITE_P(Codes, ErrorKinds,
                         ::testing::Values(KindCase{SQLITE_FULL, 0, ErrorKind::DiskFull},
                                           KindCase{SQLITE_IOERR_WRITE, ENOSPC, ErrorKind::DiskFull},
                                           KindCase{SQLITE_CANTOPEN, EACCES, ErrorKind::LockedOrReadOnly},
                                           KindCase{SQLITE_IOERR, EROFS, ErrorKind::LockedOrReadOnly},
                                           KindCase{SQLITE_BUSY, 0, ErrorKind::LockedOrReadOnly},
                                           KindCase{SQLITE_READONLY, 0, ErrorKind::LockedOrReadOnly},
                                           KindCase{SQLITE_CONSTRAINT_PRIMARYKEY, 0, ErrorKind::DuplicateKey},
                                           KindCase{SQLITE_CONSTRAINT_CHECK, 0, ErrorKind::Constraint},
                                           KindCase{SQLITE_CORRUPT, 0, ErrorKind::Damaged},
                                           KindCase{SQLITE_NOTADB, 0, ErrorKind::Damaged},
                                           KindCase{SQLITE_IOERR_READ, EIO, ErrorKind::Other},
                                           KindCase{SQLITE_ERROR, 0, ErrorKind::Other}));

// The conditions the program knows get its own words, the engine's as a detail line; any
// other error keeps the engine's number and words.
TEST(Database, ErrorTextsSayWhatHappened)
{
    // In the busy case the engine's message differs from the program's words and comes after
    // "Details:". The read-only case gives one line because the two texts are the same. fromErrno
    // builds the text from the path and the system message.
    const struct {
        DbError error;
        const char *text;
    } cases[] = {
        {DbError(SQLITE_FULL, "database or disk is full", ErrorKind::DiskFull),
         "Not enough space on the destination disk\nDetails: 13 : database or disk is full"},
        {DbError(SQLITE_BUSY, "/b/Books.mdb is in use by another program", ErrorKind::LockedOrReadOnly),
         "The ledger is in use by another program\nDetails: 5 : /b/Books.mdb is in use by another program"},
        {DbError(SQLITE_READONLY, "File is locked or write protected", ErrorKind::LockedOrReadOnly),
         "File is locked or write protected"},
        {DbError::fromErrno(EROFS, "/b/Books.mdb"),
         "File is locked or write protected\nDetails: 10 : /b/Books.mdb: Read-only file system"},
        {DbError(94, "Invalid use of Null", ErrorKind::InvalidNull),
         "A value the ledger needs is missing\nDetails: 94 : Invalid use of Null"},
        {DbError(SQLITE_ERROR, "no such table: Ledger", ErrorKind::Other), "1 : no such table: Ledger"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ErrorText(c.error), QString::fromUtf8(c.text));

    // Values out of range, as the engine reports them.
    test::TestEnvironment env;
    auto db = Database::open(test::MakeLedger(env), QString());
    // Returns the error text of a failing statement, or an empty string if the statement runs.
    const auto failure = [&](const char *sql) {
        try {
            db->execute(QString::fromUtf8(sql));
        } catch (const DbError &e) {
            return ErrorText(e);
        }
        return QString();
    };
    // 41 characters break Lookup's CHECK constraint, which is reported as a range error with code
    // 275.
    EXPECT_EQ(failure("INSERT INTO Lookup (Name) VALUES ('12345678901234567890123456789012345678901')"),
              "A value is out of the range the ledger can hold\nDetails: 275 : CHECK constraint failed: Lookup");
    // Adding 1 to the largest 64-bit integer overflows SUM. The engine reports code 1, but the
    // text still says out of range.
    EXPECT_EQ(failure("SELECT SUM(x) FROM (SELECT 9223372036854775807 AS x UNION ALL SELECT 1)"),
              "A value is out of the range the ledger can hold\nDetails: 1 : integer overflow");
}

TEST(Database, ExportWritesAWholeCopyKeyedOrPlain)
{
    test::TestEnvironment env;
    auto db = Database::open(test::MakeLedger(env), QString());
    // The inserts take IDs 1 and 2; deleting 2 leaves the highest ID handed out with no row.
    db->execute(QStringLiteral("INSERT INTO Transactions (Voucher, Amount) VALUES (1, 5), (1, -5)"));
    db->execute(QStringLiteral("DELETE FROM Transactions WHERE ID = 2"));
    const QString secret = env.file("secret.mdb");
    // A non-empty password gives an encrypted copy; this one holds a quote and non-ASCII
    // characters.
    db->exportTo(secret, QStringLiteral("pa'ss wörd"));
    EXPECT_THROW(db->exportTo(secret, QString()), DbError); // never over an existing file

    // The copy does not begin with the plain engine header, so it is encrypted.
    EXPECT_FALSE(test::FileBytes(secret).startsWith("SQLite format 3"));
    try {
        Database::open(secret, QStringLiteral("wrong"));
        FAIL();
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), ErrorKind::WrongPassword);
    }
    auto keyed = Database::open(secret, QStringLiteral("pa'ss wörd"));
    EXPECT_TRUE(keyed->encrypted());
    EXPECT_EQ(keyed->queryValue(QStringLiteral("SELECT COUNT(*) FROM Categories")).toInt64(), 6);
    const QString plain = env.file("plain.mdb");
    // An empty password exports an unencrypted copy.
    keyed->exportTo(plain, QString());
    keyed.reset();
    // The plain file opens even though a password is given.
    auto reopened = Database::open(plain, QStringLiteral("anything"));
    EXPECT_FALSE(reopened->encrypted());
    // The counter survives: an ID once handed out is not given again.
    reopened->execute(QStringLiteral("INSERT INTO Transactions (Voucher) VALUES (2)"));
    // The new row gets 3, not 2, so the counter is carried through both exports.
    EXPECT_EQ(reopened->lastInsertRowId(), 3);
}

namespace {

// A picture of the file and its journal as a crash in the middle of a write leaves them: the
// write's pages half in the file and the journal that undoes them beside it.
void crashImage(const QString &from, const QString &to, const QString &key)
{
    // Works on the file directly through sqlite3, outside Database, applying the key only when one
    // is given.
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(from).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const QByteArray k = key.toUtf8();
    if (!key.isEmpty())
        sqlite3_key(raw, k.constData(), static_cast<int>(k.size()));
    // The tiny cache makes the engine write changed pages into the file before the transaction
    // ends.
    for (const char *sql : {"PRAGMA cipher_page_size = 4096", "PRAGMA cache_size = 2", "BEGIN",
                            "UPDATE Categories SET Name = 'half written'"})
        ASSERT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    // 3000 inserts are more than two cached pages can hold, so pages spill into the file with the
    // journal beside it.
    ASSERT_EQ(sqlite3_exec(raw,
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                           "INSERT INTO Lookup (Name) SELECT 'name ' || i FROM n",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The file and its journal are copied while the transaction is still open; the rollback
    // afterwards leaves the source as it was.
    ASSERT_TRUE(QFile::copy(from, to));
    ASSERT_TRUE(QFile::copy(from + "-journal", to + "-journal"));
    sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
}

// Adds to a journal the record that names the super-journal of a transaction over several files.
void nameSuperJournal(const QString &journal, const QString &super)
{
    // Appends, in order, a big-endian 32-bit number, the name, its length, a checksum of its bytes
    // and an 8-byte marker. Each byte is taken as signed before it is added, so a byte of 0xFF
    // adds -1 modulo 2^32.
    const QByteArray name = QFile::encodeName(super);
    quint32 sum = 0;
    for (const char c : name)
        sum += static_cast<quint32>(static_cast<qint32>(static_cast<signed char>(c)));
    // Writes v as four bytes, most significant first.
    const auto be32 = [](quint32 v) {
        return QByteArray(1, char(v >> 24)) + char(v >> 16 & 0xff) + char(v >> 8 & 0xff) + char(v & 0xff);
    };
    QFile f(journal);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(be32(0x40000000 / 4096 + 1) + name + be32(static_cast<quint32>(name.size())) + be32(sum) +
            QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8));
}

} // namespace

// Read-only: read, never written, its journal never played back; an unfinished write in it is
// told apart from one whose transaction over several files committed.
TEST(Database, AttachedReadOnlyIsReadAndNeverWritten)
{
    test::TestEnvironment env;
    auto db = Database::open(test::MakeLedger(env), QString());
    const QString plain = env.file("Plain.mdb");
    test::MakeLedger(env, "Plain.mdb", false);
    const QString keyed = env.file("Keyed.mdb");
    // The temporary Database is released at the end of the statement, after the keyed copy is
    // written.
    Database::open(plain, QString())->exportTo(keyed, QStringLiteral("key"));
    const QString torn = env.file("Torn.mdb");
    crashImage(plain, torn, QString());
    const QString committed = env.file("Committed.mdb");
    crashImage(plain, committed, QString());
    // The super-journal named here is never created, and the case table expects this file to read
    // normally.
    nameSuperJournal(committed + "-journal", env.file("Books.mdb-mj0123ABCD"));
    const QString inFlight = env.file("InFlight.mdb");
    crashImage(plain, inFlight, QString());
    nameSuperJournal(inFlight + "-journal", env.file("Books.mdb-mj4567EFAB"));
    // Here the named super-journal exists, and the case table expects the file to be refused as
    // damaged.
    QFile(env.file("Books.mdb-mj4567EFAB")).open(QIODevice::WriteOnly);
    const QString text = env.file("Text.mdb");
    // 4096 bytes of text are no database, so opening them with a key reports a wrong password.
    test::WriteBytes(text, QByteArray(4096, 'x'));

    const struct {
        QString file;
        QString key;
        // Expected engine code; 0 means the attach succeeds and the file is read.
        int code; // 0: read
        ErrorKind kind;
    } cases[] = {
        {plain, QString(), 0, ErrorKind::Other},
        {plain, QStringLiteral("ignored"), 0, ErrorKind::Other},
        {keyed, QStringLiteral("key"), 0, ErrorKind::Other},
        {committed, QString(), 0, ErrorKind::Other},
        {keyed, QStringLiteral("wrong"), SQLITE_NOTADB, ErrorKind::WrongPassword},
        {keyed, QString(), SQLITE_NOTADB, ErrorKind::WrongPassword},
        {torn, QString(), SQLITE_READONLY_ROLLBACK, ErrorKind::Damaged},
        {inFlight, QString(), SQLITE_READONLY_ROLLBACK, ErrorKind::Damaged},
        {text, QStringLiteral("key"), SQLITE_NOTADB, ErrorKind::WrongPassword},
        {env.file("Missing.mdb"), QString(), SQLITE_CANTOPEN, ErrorKind::NotFound},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString() + " " + c.key.toStdString());
        // The file and its journal are captured so the checks below can prove that neither was
        // written, whether the attach worked or not.
        const QByteArray bytes = test::FileBytes(c.file);
        const QByteArray journal = test::FileBytes(c.file + "-journal");
        try {
            db->attachReadOnly(c.file, QStringLiteral("other"), c.key);
            EXPECT_EQ(c.code, 0);
            EXPECT_EQ(db->queryValue(QStringLiteral("SELECT COUNT(*) FROM other.Categories")).toInt64(), 6);
            // Writing to the attached file throws because it is attached read-only.
            EXPECT_THROW(db->exec(QStringLiteral("INSERT INTO other.Lookup (Name) VALUES ('x')")), DbError);
            db->detach(QStringLiteral("other"));
        } catch (const DbError &e) {
            EXPECT_EQ(e.code(), c.code) << e.numbered().toStdString();
            EXPECT_EQ(e.kind(), c.kind);
        }
        EXPECT_EQ(test::FileBytes(c.file), bytes);
        EXPECT_EQ(test::FileBytes(c.file + "-journal"), journal);
        // Only the ledger itself is listed, so a failed attach leaves nothing attached and detach
        // removes the file.
        Statement attached = db->prepare(QStringLiteral("PRAGMA database_list"));
        int files = 0;
        while (attached.step())
            ++files;
        EXPECT_EQ(files, 1);
    }
    // Writes to the ledger itself go on meanwhile, in a transaction that asks no lock of the other file.
    db->attachReadOnly(plain, QStringLiteral("other"), QString());
    // A deferred begin asks for no locks until a statement needs them, so the other file is never
    // locked for writing.
    TransactionGuard guard(*db, TransactionGuard::Begin::Deferred);
    remember(*db, "written beside a read-only file");
    guard.commit();
    db->detach(QStringLiteral("other"));
    // Only the one row written here is in the fresh ledger's Lookup.
    EXPECT_EQ(lookupCount(*db), 1);
}

TEST(Database, RenameNoReplaceNeverOverwrites)
{
    test::TestEnvironment env;
    test::WriteBytes(env.file("a"), "a");
    test::WriteBytes(env.file("b"), "b");
    try {
        // The target exists, so the rename throws with EEXIST and b keeps its bytes.
        RenameNoReplace(env.file("a"), env.file("b"));
        FAIL();
    } catch (const DbError &e) {
        EXPECT_EQ(e.systemErrno(), EEXIST);
    }
    EXPECT_EQ(test::FileBytes(env.file("b")), "b");
    RenameNoReplace(env.file("a"), env.file("c"));
    EXPECT_FALSE(QFile::exists(env.file("a")));
    EXPECT_EQ(test::FileBytes(env.file("c")), "a");
}

// Engine ticks come from inside one long statement; a request to stop there interrupts it,
// the connection stays usable, and an inner watch hands the ticks back to the outer one.
TEST(Database, EngineTicksComeFromInsideALongStatementAndCanStopIt)
{
    test::TestEnvironment env;
    auto db = Database::create(env.file(QStringLiteral("t.db")));
    // Counting two million generated rows keeps one statement running long enough to give many
    // ticks.
    const QString longQuery = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < "
                                             "2000000) SELECT COUNT(*) FROM c");
    int outerTicks = 0, innerTicks = 0;
    const Progress outer = [&](const ProgressStep &step) { outerTicks += step.tick; };
    const Progress inner = [&](const ProgressStep &step) { innerTicks += step.tick; };
    {
        EngineTicks watch(*db, outer);
        {
            // While the nested watch is active it alone gets the ticks; when it ends, the outer
            // watch gets them again.
            EngineTicks nested(*db, inner);
            EXPECT_EQ(db->queryValue(longQuery).toInt64(), 2000000);
        }
        EXPECT_GT(innerTicks, 10);
        EXPECT_EQ(outerTicks, 0);
        db->queryValue(longQuery);
        EXPECT_GT(outerTicks, 10);
    }
    const int before = outerTicks;
    // Once the outer watch ends, no callback receives ticks.
    db->queryValue(longQuery);
    EXPECT_EQ(outerTicks, before);

    int safeTicks = 0;
    // Throws on the fifth tick that has step.safe set; the exception ends the statement and leaves
    // WithEngineTicks.
    const Progress stopping = [&](const ProgressStep &step) {
        if (step.safe && ++safeTicks == 5)
            throw OperationCancelled();
    };
    EXPECT_THROW(WithEngineTicks(*db, stopping, [&] { db->queryValue(longQuery); }), OperationCancelled);
    EXPECT_EQ(safeTicks, 5);
    // The interrupted connection still runs statements.
    EXPECT_EQ(db->queryValue(QStringLiteral("SELECT 6 * 7")).toInt64(), 42);
}
