// SPDX-License-Identifier: GPL-3.0-or-later
#include "sample/LedgerGenerator.h"

#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "sample/CompanyPlan.h"
#include "shell/Clock.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

namespace tarvo {
namespace {

using test::ScriptedUserInterface;
using test::TestEnvironment;

// Fixes the clock at 2026-03-10 09:00 before each test, so the demo's dates and the stored year
// end are predictable.
class LedgerGeneratorTest : public testing::Test {
protected:
    LedgerGeneratorTest() { Clock::Set(QDateTime(QDate(2026, 3, 10), QTime(9, 0))); }

    // Every row of every table, in key order: equal dumps are equal ledgers.
    static QStringList dump(const QString &path, const QString &key = QString())
    {
        // Opens with the given key; an empty key opens an unencrypted file. Tables are read in a
        // fixed order and rows by rowid, each row prefixed with its table name and joined with
        // '|', so two dumps compare equal only when every row matches.
        const auto db = Database::open(path, key);
        QStringList out;
        for (const char *table : {"Control", "Categories", "Accounts", "Transactions", "Lookup"}) {
            Statement s = db->prepare(QStringLiteral("SELECT * FROM [%1] ORDER BY rowid").arg(QLatin1String(table)));
            while (s.step()) {
                QStringList row{QLatin1String(table)};
                for (int c = 0; c < s.columnCount(); ++c)
                    row << s.value(c).toText();
                out << row.join(QLatin1Char('|'));
            }
        }
        return out;
    }

    // SQLite's own SQL, first column of the first row.
    static SqlValue value(Database &db, const QString &sql)
    {
        Statement s = db.prepare(sql);
        // A query that returns no row gives a default SqlValue instead of failing.
        return s.step() ? s.value(0) : SqlValue();
    }
    // Takes the first column of the first row as a 64-bit integer, for COUNT, MAX and similar
    // queries.
    static std::int64_t count(Database &db, const char *sql) { return value(db, QString::fromLatin1(sql)).toInt64(); }

    TestEnvironment env_;
    ScriptedUserInterface ui_;
};

TEST_F(LedgerGeneratorTest, TheSameSeedGivesTheSameLedger)
{
    GeneratorOptions options;
    options.lines = 600;
    options.years = 2;
    // 25 accounts beyond the generator's base set.
    options.accounts = BaseAccountCount() + 25;
    options.seed = 9;
    options.vouchersPerCommit = 50;
    ASSERT_TRUE(GenerateLedger(env_.file(QStringLiteral("a.mdb")), options));
    ASSERT_TRUE(GenerateLedger(env_.file(QStringLiteral("b.mdb")), options));
    // Only the seed changes for c.mdb, so any difference from a.mdb comes from the seed.
    options.seed = 10;
    ASSERT_TRUE(GenerateLedger(env_.file(QStringLiteral("c.mdb")), options));

    const QStringList a = dump(env_.file(QStringLiteral("a.mdb")));
    EXPECT_EQ(a, dump(env_.file(QStringLiteral("b.mdb"))));
    EXPECT_NE(a, dump(env_.file(QStringLiteral("c.mdb"))));
    // The generator must not have put any message through the user interface.
    EXPECT_TRUE(ui_.messages().empty()) << ui_.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(LedgerGeneratorTest, PostsBalancedVouchersAndKeepsTheCountersConsistent)
{
    GeneratorOptions options;
    options.lines = 1000;
    options.years = 3;
    options.accounts = 120;
    options.vouchersPerCommit = 64;
    const QString path = env_.file(QStringLiteral("Books.mdb"));
    GeneratedLedger summary;
    ASSERT_TRUE(GenerateLedger(path, options, &summary));
    EXPECT_TRUE(ui_.messages().empty()) << ui_.texts().join(QLatin1Char('\n')).toStdString();

    const auto db = Database::open(path, QString());
    Database &d = *db;
    EXPECT_EQ(count(d, "SELECT COUNT(*) FROM Transactions"), 1000);
    EXPECT_EQ(summary.lines, 1000);
    // The summary's voucher count equals the number of distinct vouchers. Together with MIN 1 and
    // MAX equal to that count, this proves vouchers are numbered 1 to N with no gaps.
    EXPECT_EQ(count(d, "SELECT COUNT(DISTINCT Voucher) FROM Transactions"), summary.vouchers);
    EXPECT_EQ(count(d, "SELECT COUNT(*) FROM Accounts"), 120);
    // The category count stays at 10 however many accounts are asked for.
    EXPECT_EQ(count(d, "SELECT COUNT(*) FROM Categories"), 10);

    // Vouchers: balanced, 2 to 6 lines, one date and one folio each, numbered 1, 2, 3, ...
    EXPECT_EQ(count(d, "SELECT COUNT(*) FROM (SELECT Voucher FROM Transactions GROUP BY Voucher "
                       "HAVING SUM(Amount) <> 0 OR COUNT(*) NOT BETWEEN 2 AND 6 "
                       "OR COUNT(DISTINCT Date) <> 1 OR COUNT(DISTINCT Folio) <> 1)"),
              0);
    EXPECT_EQ(count(d, "SELECT MAX(Voucher) FROM Transactions"), summary.vouchers);
    EXPECT_EQ(count(d, "SELECT MIN(Voucher) FROM Transactions"), 1);

    // Counters: what the last posting of each journal left.
    EXPECT_EQ(count(d, "SELECT NextVoucher FROM Control"), summary.vouchers + 1);
    // GLOB '[0-9]*' keeps folios that start with a digit, the check numbers, and leaves out
    // prefixed folios such as GJ-; the stored last check must be the highest of them.
    EXPECT_EQ(count(d, "SELECT LastCheckNumber FROM Control"),
              count(d, "SELECT MAX(CAST(Folio AS INTEGER)) FROM Transactions WHERE Folio GLOB '[0-9]*'"));
    // Each journal's Control column name and folio prefix. Its stored last folio must equal the
    // folio of the highest-numbered voucher with that prefix, and must not be empty, so every
    // journal was used.
    const std::pair<const char *, const char *> journals[] = {
        {"General", "GJ-"}, {"Cash", "CJ-"}, {"Sales", "SJ-"}, {"CreditCard", "CC-"}, {"Deposit", "DEP-"}};
    for (const auto &[journal, prefix] : journals) {
        SCOPED_TRACE(journal);
        const QString last =
            value(*db, QStringLiteral("SELECT Last%1Folio FROM Control").arg(QLatin1String(journal))).toText();
        const QString latest = value(*db, QStringLiteral("SELECT Folio FROM Transactions WHERE Folio LIKE '%1%' "
                                                         "ORDER BY Voucher DESC LIMIT 1")
                                              .arg(QLatin1String(prefix)))
                                   .toText();
        EXPECT_FALSE(last.isEmpty());
        EXPECT_EQ(last, latest);
    }
    // Both ID counters sit one past the highest ID in use.
    EXPECT_EQ(count(d, "SELECT NextAccountID FROM Control"), count(d, "SELECT MAX(ID) + 1 FROM Accounts"));
    EXPECT_EQ(count(d, "SELECT NextCategoryID FROM Control"), count(d, "SELECT MAX(ID) + 1 FROM Categories"));

    // The seven default accounts name existing accounts that are not masters.
    for (const char *column : {"PLAccount", "IncomeSummaryAccount", "CheckRegisterAccount", "CashJournalAccount",
                               "CreditCardJournalAccount", "SalesAccount", "VoucherDifferenceAccount"}) {
        SCOPED_TRACE(column);
        EXPECT_EQ(value(*db, QStringLiteral("SELECT COUNT(*) FROM Accounts JOIN Control "
                                            "ON Accounts.ID = Control.%1 WHERE Master = 0")
                                 .arg(QLatin1String(column)))
                      .toInt64(),
                  1);
    }
    EXPECT_EQ(count(d, "SELECT AutoComplete FROM Control"), 1);

    // Masters carry sub accounts and no lines; the profit and loss accounts take no lines.
    EXPECT_EQ(count(d, "SELECT COUNT(*) FROM Accounts M WHERE Master = 1 AND NOT EXISTS "
                       "(SELECT 1 FROM Accounts S WHERE S.Parent = M.ID)"),
              0);
    // Every sub account's parent must exist and be a master.
    EXPECT_EQ(count(d, "SELECT COUNT(*) FROM Accounts S WHERE Parent <> 0 AND NOT EXISTS "
                       "(SELECT 1 FROM Accounts M WHERE M.ID = S.Parent AND M.Master = 1)"),
              0);
    // No lines may be posted to a master, the profit and loss account or the income summary
    // account.
    EXPECT_EQ(count(d, "SELECT COUNT(*) FROM Transactions T JOIN Accounts A ON A.ID = T.Account "
                       "WHERE A.Master = 1 OR A.ID IN (SELECT PLAccount FROM Control UNION "
                       "SELECT IncomeSummaryAccount FROM Control)"),
              0);

    // Past years and the current one, ending at the stored year end.
    EXPECT_EQ(value(*db, QStringLiteral("SELECT FiscalYearEnds FROM Control")).toText(), QStringLiteral("2026-12-31"));
    EXPECT_EQ(value(*db, QStringLiteral("SELECT MIN(Date) FROM Transactions")).toText(), QStringLiteral("2024-01-01"));
    EXPECT_LE(value(*db, QStringLiteral("SELECT MAX(Date) FROM Transactions")).toText(), QStringLiteral("2026-12-31"));
    EXPECT_GT(count(d, "SELECT COUNT(*) FROM Transactions WHERE Date >= '2026-01-01'"), 0);
    EXPECT_EQ(count(d, "SELECT COUNT(*) FROM Transactions WHERE Prior <> 0"), 0);

    // Reconcilable accounts have cleared and outstanding lines; nothing else is cleared.
    EXPECT_GT(count(d, "SELECT COUNT(*) FROM Transactions WHERE Cleared = 1"), 0);
    EXPECT_GT(count(d, "SELECT COUNT(*) FROM Transactions T JOIN Accounts A ON A.ID = T.Account "
                       "WHERE A.Reconcilable = 1 AND T.Cleared = 0"),
              0);
    EXPECT_EQ(count(d, "SELECT COUNT(*) FROM Transactions T JOIN Accounts A ON A.ID = T.Account "
                       "WHERE A.Reconcilable = 0 AND T.Cleared = 1"),
              0);

    // Every description can be completed from the remembered ones.
    EXPECT_GT(count(d, "SELECT COUNT(*) FROM Lookup"), 0);
    // substr(Name, 1, length(D)) = D holds when the description is a prefix of a remembered name,
    // so typing any description can complete to a Lookup entry.
    EXPECT_EQ(count(d, "SELECT COUNT(*) FROM (SELECT DISTINCT Description AS D FROM Transactions) WHERE NOT EXISTS "
                       "(SELECT 1 FROM Lookup WHERE substr(Name, 1, length(D)) = D)"),
              0);
}

TEST_F(LedgerGeneratorTest, EncryptsWithTheGivenKey)
{
    GeneratorOptions options;
    options.lines = 40;
    // Asks for exactly the base number of accounts.
    options.accounts = BaseAccountCount();
    options.key = QStringLiteral("bench key");
    const QString path = env_.file(QStringLiteral("Locked.mdb"));
    ASSERT_TRUE(GenerateLedger(path, options));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // An encrypted file must not start with SQLite's plain-text header.
    EXPECT_FALSE(file.read(16).startsWith("SQLite format 3"));
    file.close();
    try {
        // If opening with the wrong key does not throw, the next line marks the test failed.
        Database::open(path, QStringLiteral("other"));
        ADD_FAILURE() << "opened with the wrong key";
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), ErrorKind::WrongPassword);
    }
    // Opening with the key used at generation reads all 40 lines.
    EXPECT_EQ(count(*Database::open(path, options.key), "SELECT COUNT(*) FROM Transactions"), 40);
}

TEST_F(LedgerGeneratorTest, TheDemoCoversTheYearUpToToday)
{
    const QString path = env_.file(QStringLiteral("Demo.mdb"));
    GeneratedLedger summary;
    // An empty key leaves the demo unencrypted, so it can be opened below without one.
    ASSERT_TRUE(BuildDemoLedger(path, QString(), &summary));
    EXPECT_TRUE(ui_.messages().empty()) << ui_.texts().join(QLatin1Char('\n')).toStdString();

    const auto db = Database::open(path, QString());
    EXPECT_EQ(value(*db, QStringLiteral("SELECT CompanyName FROM Control")).toText(),
              QStringLiteral("Harbour Lane Bakery"));
    EXPECT_EQ(value(*db, QStringLiteral("SELECT FiscalYearEnds FROM Control")).toText(), QStringLiteral("2026-12-31"));
    EXPECT_EQ(value(*db, QStringLiteral("SELECT MIN(Date) FROM Transactions")).toText(), QStringLiteral("2025-03-11"));
    // The latest line falls between the first of the clock's month and the clock's date,
    // 2026-03-10.
    EXPECT_LE(value(*db, QStringLiteral("SELECT MAX(Date) FROM Transactions")).toText(), QStringLiteral("2026-03-10"));
    EXPECT_GE(value(*db, QStringLiteral("SELECT MAX(Date) FROM Transactions")).toText(), QStringLiteral("2026-03-01"));
    // Each journal's first folio, and the first check after the starting check number.
    for (const char *folio : {"GJ-1", "DEP-1", "CJ-1", "CC-1", "SJ-1", "1001"}) {
        EXPECT_GT(
            value(*db, QStringLiteral("SELECT COUNT(*) FROM Transactions WHERE Folio = '%1'").arg(QLatin1String(folio)))
                .toInt64(),
            0)
            << folio;
    }
    // The bank account has lines cleared and lines still outstanding.
    const char *bank = "SELECT COUNT(*) FROM Transactions WHERE Account = (SELECT CheckRegisterAccount FROM Control) "
                       "AND Cleared = %1";
    EXPECT_GT(value(*db, QString::fromLatin1(bank).arg(1)).toInt64(), 0);
    EXPECT_GT(value(*db, QString::fromLatin1(bank).arg(0)).toInt64(), 0);
    EXPECT_GT(count(*db, "SELECT COUNT(*) FROM Lookup"), 0);
    // The demo asks for no accounts beyond the base set.
    EXPECT_EQ(summary.accounts, BaseAccountCount());
}

} // namespace
} // namespace tarvo
