// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/Database.h"

#include "ledger/DbError.h"
#include "support/LedgerFixture.h"

#include <QFile>
#include <cerrno>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace tarvo;

namespace {

std::int64_t lookupCount(Database &db)
{
    return db.queryValue(QStringLiteral("SELECT COUNT(*) FROM Lookup")).toInt64();
}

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
    auto b = Database::open(env.path() + "/./Books.mdb", QString());
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(a->path(), QFileInfo(path).canonicalFilePath());
    EXPECT_EQ(Database::find(path).get(), a.get());
    a.reset();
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
    auto roundTrip = [&](const SqlValue &v) { return db->queryValue(QStringLiteral("SELECT ?"), {v}); };
    EXPECT_EQ(roundTrip(Currency::fromRaw(-123456789012345)).toInt64(), -123456789012345);
    EXPECT_EQ(roundTrip(QDate(2026, 3, 5)).toText(), "2026-03-05");
    EXPECT_EQ(roundTrip(QDate()).toText(), "1899-12-30");
    EXPECT_EQ(roundTrip(QDateTime(QDate(2026, 6, 30), QTime(0, 0))).toText(), "2026-06-30");
    EXPECT_EQ(roundTrip(QDateTime(QDate(2026, 6, 30), QTime(9, 5, 7))).toText(), "2026-06-30 09:05:07");
    EXPECT_EQ(roundTrip(true).toInt64(), 1);
    EXPECT_EQ(roundTrip(1000.1f).toDouble(), static_cast<double>(1000.1f));
    EXPECT_EQ(roundTrip(QStringLiteral("it's \"quoted\" ü")).toText(), "it's \"quoted\" ü");
    EXPECT_TRUE(roundTrip(SqlValue()).isNull());
    EXPECT_EQ(DateTimeFromText(QStringLiteral("2026-06-30 09:05:07")).time(), QTime(9, 5, 7));
    EXPECT_EQ(DateFromText(QStringLiteral("2024-02-29")), QDate(2024, 2, 29));
    EXPECT_FALSE(DateFromText(QStringLiteral("2/29/2024")).isValid());
}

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
    const auto failure = [&](const char *sql) {
        try {
            db->execute(QString::fromUtf8(sql));
        } catch (const DbError &e) {
            return ErrorText(e);
        }
        return QString();
    };
    EXPECT_EQ(failure("INSERT INTO Lookup (Name) VALUES ('12345678901234567890123456789012345678901')"),
              "A value is out of the range the ledger can hold\nDetails: 275 : CHECK constraint failed: Lookup");
    EXPECT_EQ(failure("SELECT SUM(x) FROM (SELECT 9223372036854775807 AS x UNION ALL SELECT 1)"),
              "A value is out of the range the ledger can hold\nDetails: 1 : integer overflow");
}

TEST(Database, ExportWritesAWholeCopyKeyedOrPlain)
{
    test::TestEnvironment env;
    auto db = Database::open(test::MakeLedger(env), QString());
    db->execute(QStringLiteral("INSERT INTO Transactions (Voucher, Amount) VALUES (1, 5), (1, -5)"));
    db->execute(QStringLiteral("DELETE FROM Transactions WHERE ID = 2"));
    const QString secret = env.file("secret.mdb");
    db->exportTo(secret, QStringLiteral("pa'ss wörd"));
    EXPECT_THROW(db->exportTo(secret, QString()), DbError); // never over an existing file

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
    keyed->exportTo(plain, QString());
    keyed.reset();
    auto reopened = Database::open(plain, QStringLiteral("anything"));
    EXPECT_FALSE(reopened->encrypted());
    // The counter survives: an ID once handed out is not given again.
    reopened->execute(QStringLiteral("INSERT INTO Transactions (Voucher) VALUES (2)"));
    EXPECT_EQ(reopened->lastInsertRowId(), 3);
}
