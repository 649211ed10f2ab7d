// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/SqlDialect.h"

#include "ledger/Cursor.h"
#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "support/LedgerFixture.h"

#include <gtest/gtest.h>

using namespace tarvo;

// Each case pairs a text as a store writes it with the exact text Translate must return, so
// spacing, letter case and brackets in the untouched parts have to come back unchanged.
struct TranslateCase {
    const char *dialect;
    const char *sqlite;
};

class Translation : public ::testing::TestWithParam<TranslateCase> {};

TEST_P(Translation, Matches)
{
    // The comparison is of whole strings, so a translation that is correct SQL but spaced or cased
    // differently still fails.
    EXPECT_EQ(SqlDialect::Translate(QString::fromUtf8(GetParam().dialect)), QString::fromUtf8(GetParam().sqlite));
}

// Date literals are read as month/day/year, with an optional 12-hour time, so #2/29/2024 1:30:05
// PM# becomes '2024-02-29 13:30:05'. In SET and VALUES, True and False become 1 and 0. In LIKE, *
// and ? become % and _, while a literal % or _ is escaped and ESCAPE '\' is added; for example
// '50%_off[*]*' becomes '50\%\_off*%', where [*] stands for a plain *. A LIKE that already has an
// ESCAPE is left as written.
INSTANTIATE_TEST_SUITE_P(
    Texts, Translation,
    ::testing::Values(
        TranslateCase{"SELECT * FROM [Transactions] WHERE [Date] >= #3/5/2026# AND [Date] <= #12/31/2026#",
                      "SELECT * FROM [Transactions] WHERE [Date] >= '2026-03-05' AND [Date] <= '2026-12-31'"},
        TranslateCase{"WHERE [Date] < #2/29/2024 1:30:05 PM#", "WHERE [Date] < '2024-02-29 13:30:05'"},
        TranslateCase{"WHERE [Date] = #2026-07-01#", "WHERE [Date] = '2026-07-01'"},
        // Compared with a column, Yes is any value but zero and null is No, as older files hold them.
        TranslateCase{"WHERE [Master] = True AND [Prior] = FALSE AND x <> true AND t.[y] = False",
                      "WHERE [Master] <> 0 AND COALESCE([Prior], 0) = 0 AND COALESCE(x, 0) = 0 AND t.[y] = 0"},
        TranslateCase{"UPDATE [Transactions] SET [Prior] = True, [Cleared] = False WHERE [Cleared] <> False",
                      "UPDATE [Transactions] SET [Prior] = 1, [Cleared] = 0 WHERE [Cleared] <> 0"},
        TranslateCase{"INSERT INTO t VALUES (True, False)", "INSERT INTO t VALUES (1, 0)"},
        // Strings, names in brackets or quotes, and comments are left alone.
        TranslateCase{"SELECT 'True #1/2/2026# *', [True], \"False\" -- True\n FROM t",
                      "SELECT 'True #1/2/2026# *', [True], \"False\" -- True\n FROM t"},
        TranslateCase{"WHERE [Name] LIKE 'Off*'", "WHERE [Name] LIKE 'Off%'"},
        TranslateCase{"WHERE [Name] not like  'A?C*';", "WHERE [Name] not like  'A_C%';"},
        TranslateCase{"WHERE [Name] LIKE '50%_off[*]*'", "WHERE [Name] LIKE '50\\%\\_off*%' ESCAPE '\\'"},
        TranslateCase{"WHERE [Name] LIKE 'O''Brien*'", "WHERE [Name] LIKE 'O''Brien%'"},
        TranslateCase{"WHERE [Name] LIKE ? ESCAPE '\\' AND x = '*'", "WHERE [Name] LIKE ? ESCAPE '\\' AND x = '*'"},
        TranslateCase{"WHERE [Name] LIKE 'a%' ESCAPE '\\'", "WHERE [Name] LIKE 'a%' ESCAPE '\\'"},
        TranslateCase{"ALTER TABLE Transactions ADD COLUMN Prior BIT;",
                      "ALTER TABLE Transactions ADD COLUMN Prior INTEGER NOT NULL DEFAULT 0 CHECK (Prior IN (0, 1));"},
        TranslateCase{"CREATE TABLE Lookup ([Name] TEXT (40));",
                      "CREATE TABLE Lookup ([Name] TEXT COLLATE NOCASE CHECK (length([Name]) <= 40));"},
        TranslateCase{"CREATE INDEX NameIdx ON Lookup ([Name]);", "CREATE INDEX NameIdx ON Lookup ([Name]);"},
        TranslateCase{"SELECT [Bit], [Text] FROM t WHERE a = 1.5e3", "SELECT [Bit], [Text] FROM t WHERE a = 1.5e3"}));

// Covers February 30, month 13, a word in place of a date, and a literal with no closing #.
// ADD_FAILURE is reached only if Translate returns normally, and the catch also requires the error
// text to mention a date.
TEST(SqlDialect, RefusesAnUnreadableDateLiteral)
{
    for (const char *text :
         {"WHERE [Date] = #2/30/2026#", "WHERE [Date] = #13/1/2026#", "WHERE d = #soon#", "WHERE d = #1/1/2026"}) {
        try {
            SqlDialect::Translate(QString::fromLatin1(text));
            ADD_FAILURE() << text;
        } catch (const DbError &e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral("date"))) << text;
        }
    }
}

// Tokenizing must lose nothing: whitespace, the block comment, the bracketed and quoted names, the
// doubled quote, the date literal and the numbered parameter ?2 all have to reappear when the
// token texts are joined.
TEST(SqlDialect, TokensGiveTheTextBack)
{
    const QString text = QStringLiteral("SELECT a,[b c] FROM \"t\" /* x */ WHERE d >= #1/2/2026# AND n LIKE 'x''y' ?2");
    QString joined;
    for (const auto &t : SqlDialect::Tokenize(text))
        joined += t.text;
    EXPECT_EQ(joined, text);
}

// A null table marks a text that must not be recognised. Otherwise table is the name as written,
// brackets kept; ref is the alias, or the table name when there is none; and selectList is the
// text between SELECT and FROM.
struct ShapeCase {
    const char *sql;
    const char *table; // nullptr: not a simple select
    const char *ref;
    const char *selectList;
};

class SelectShape : public ::testing::TestWithParam<ShapeCase> {};

// Only a plain select over one table may be walked by its keys; anything that groups,
// joins or combines rows must be read as it comes.
TEST_P(SelectShape, IsRecognisedOnlyForOneTableWithoutGrouping)
{
    const ShapeCase c = GetParam();
    const auto shape = SqlDialect::SimpleSelectOf(QString::fromUtf8(c.sql));
    // ASSERT_EQ stops the case here when recognition differs from the expectation, so the
    // dereferences below run only on a shape that was both expected and found.
    ASSERT_EQ(shape.has_value(), c.table != nullptr) << c.sql;
    if (!shape)
        return;
    EXPECT_EQ(shape->table, c.table);
    EXPECT_EQ(shape->tableRef, c.ref);
    // The select list is trimmed before comparing, so the spaces around it after SELECT and before
    // FROM do not matter.
    EXPECT_EQ(shape->selectList.trimmed(), c.selectList);
}

// WHERE, ORDER BY, LIMIT, a trailing semicolon, and an alias with or without AS are all accepted.
// An aggregate, a subquery in the select list, DISTINCT, GROUP BY, either form of join, UNION, a
// second statement and any non-SELECT are all refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, SelectShape,
    ::testing::Values(
        ShapeCase{"SELECT * FROM [Accounts] WHERE [Master] = 1 ORDER BY [Number]", "[Accounts]", "[Accounts]", "*"},
        ShapeCase{"select a.Name, (a.Number) FROM Accounts AS a LIMIT 3", "Accounts", "a", "a.Name, (a.Number)"},
        ShapeCase{"SELECT Name FROM Lookup l WHERE Name LIKE 'a%';", "Lookup", "l", "Name"},
        ShapeCase{"SELECT COUNT(*) FROM Accounts", nullptr, nullptr, nullptr},
        ShapeCase{"SELECT Name, (SELECT MAX (ID) FROM t) FROM Accounts", nullptr, nullptr, nullptr},
        ShapeCase{"SELECT DISTINCT Voucher FROM Transactions", nullptr, nullptr, nullptr},
        ShapeCase{"SELECT Account, SUM (Amount) FROM Transactions GROUP BY Account", nullptr, nullptr, nullptr},
        ShapeCase{"SELECT * FROM Accounts a JOIN Categories c ON a.Category = c.ID", nullptr, nullptr, nullptr},
        ShapeCase{"SELECT * FROM Accounts, Categories", nullptr, nullptr, nullptr},
        ShapeCase{"SELECT ID FROM Accounts UNION SELECT ID FROM Categories", nullptr, nullptr, nullptr},
        ShapeCase{"SELECT 1; DELETE FROM Accounts", nullptr, nullptr, nullptr},
        ShapeCase{"UPDATE Accounts SET Name = 'x'", nullptr, nullptr, nullptr}));

// The six names are chosen so that each wildcard character has a near miss: "50 and more" for %,
// and "axb" for _.
TEST(SqlDialect, LikePrefixMatchesOnlyTheLiteralText)
{
    test::TestEnvironment env;
    auto db = Database::open(test::MakeLedger(env), QString());
    for (const char *name : {"50% off", "50 and more", "a_b", "axb", "Back\\slash", "Office"})
        db->execute(QStringLiteral("INSERT INTO Lookup (Name) VALUES (?)"), {QString::fromUtf8(name)});
    // The prefix is bound as a parameter and the statement always supplies ESCAPE '\', which is
    // the form LikePrefix must produce a pattern for.
    auto count = [&](const char *prefix) {
        return db
            ->queryValue(QStringLiteral("SELECT COUNT (*) FROM [Lookup] WHERE [Name] LIKE ? ESCAPE '\\'"),
                         {SqlDialect::LikePrefix(QString::fromUtf8(prefix))})
            .toInt64();
    };
    // "50%" has to match "50% off" but not "50 and more", so the % in the prefix must be escaped
    // rather than act as a wildcard.
    EXPECT_EQ(count("50%"), 1);
    EXPECT_EQ(count("a_"), 1);
    // The C string "back\\" is back followed by one backslash, and it must match "Back\slash" even
    // though the letter case differs; "OFF" likewise finds "Office".
    EXPECT_EQ(count("back\\"), 1);
    EXPECT_EQ(count("OFF"), 1);
    // Bound as a value, the quote and semicolons are only characters of a prefix that no name
    // begins with. An empty prefix matches all six rows.
    EXPECT_EQ(count("'; DROP TABLE Lookup; --"), 0);
    EXPECT_EQ(count(""), 6);
}

// The SQL texts the record stores build, run on a small ledger: each must be valid SQL for
// the engine after translation and give the old engine's answer.
struct StoreQuery {
    // The text in the store's dialect, handed to QueryCursor without being translated first.
    const char *text;
    const char *expected; // first column of the first row as text; for row sets, the number of rows
    // True compares expected with the cursor's recordCount; false compares it with the first
    // column of the first row.
    bool rows;
};

// Every case shares one ledger, built once for the whole suite, so a case that writes changes what
// the later cases read.
class StoreQueries : public ::testing::TestWithParam<StoreQuery> {
protected:
    static void SetUpTestSuite()
    {
        // Both objects are held through static pointers so they live across every case.
        // TearDownTestSuite deletes db_ before env_, in reverse order of creation, so the database
        // is released before the environment it was opened in.
        env_ = new test::TestEnvironment;
        db_ = new std::shared_ptr<Database>(Database::open(test::MakeLedger(*env_), QString()));
        Database &db = **db_;
        // Account 2 is the only master, and account 3 names it as its Parent. The balances are
        // given in whole units through Currency.
        const char *accounts = "INSERT INTO Accounts (ID, Number, Name, Category, Type, Master, Parent, YTDBalance, "
                               "MonthBalance) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
        const std::vector<std::vector<SqlValue>> rows = {
            {1, 1000.0f, "Cash", 1, 1, false, 0, Currency::fromUnits(-5), Currency::fromUnits(-1)},
            {2, 4000.0f, "Sales", 4, 4, true, 0, Currency::fromUnits(0), Currency::fromUnits(0)},
            {3, 4000.1f, "Sales East", 4, 4, false, 2, Currency::fromUnits(7), Currency::fromUnits(3)},
            {4, 6000.0f, "Rent", 6, 6, false, 0, Currency::fromUnits(0), Currency::fromUnits(0)}};
        for (const auto &r : rows)
            db.execute(QString::fromLatin1(accounts), r);
        // There are four vouchers of two lines each, and every voucher touches account 1. Voucher
        // 1 is the prior-year balance forward, the only one with Prior set, and only account 1's
        // lines in vouchers 1 and 2 are Cleared.
        const char *lines = "INSERT INTO Transactions (Voucher, Account, Date, Folio, Description, Amount, Cleared, "
                            "Prior) VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
        const std::vector<std::vector<SqlValue>> tx = {
            {1, 1, QDate(2025, 12, 31), "Closing", "Balance Forward", Currency::fromUnits(-100), true, true},
            {1, 3, QDate(2025, 12, 31), "Closing", "Balance Forward", Currency::fromUnits(100), false, true},
            {2, 1, QDate(2026, 2, 28), "A1", "Sale", Currency::fromUnits(-40), true, false},
            {2, 3, QDate(2026, 2, 28), "A1", "Sale", Currency::fromUnits(40), false, false},
            {3, 1, QDate(2026, 3, 1), "A2", "Sale", Currency::fromUnits(-60), false, false},
            {3, 3, QDate(2026, 3, 1), "A2", "Sale", Currency::fromUnits(60), false, false},
            {4, 4, QDate(2026, 3, 31), "A3", "Rent", Currency::fromUnits(-9), false, false},
            {4, 1, QDate(2026, 3, 31), "A3", "Rent", Currency::fromUnits(9), false, false}};
        for (const auto &r : tx)
            db.execute(QString::fromLatin1(lines), r);
        for (const char *name : {"Office rent", "Office supplies", "Postage"})
            db.execute(QStringLiteral("INSERT INTO Lookup (Name) VALUES (?)"), {QString::fromLatin1(name)});
    }
    static void TearDownTestSuite()
    {
        delete db_;
        delete env_;
    }
    static test::TestEnvironment *env_;
    static std::shared_ptr<Database> *db_;
};

test::TestEnvironment *StoreQueries::env_ = nullptr;
std::shared_ptr<Database> *StoreQueries::db_ = nullptr;

TEST_P(StoreQueries, RunAndAnswer)
{
    // The text is handed to QueryCursor as the store wrote it, True, #dates# and * included.
    const StoreQuery &q = GetParam();
    QueryCursor cursor(*db_, QString::fromUtf8(q.text));
    if (q.rows) {
        // Row counts are compared as text, so expected is written in the same form for both kinds
        // of case.
        EXPECT_EQ(QString::number(cursor.recordCount()), QString::fromLatin1(q.expected)) << q.text;
    } else {
        // ASSERT_TRUE ends the case when the query returns no row, before value() could read from
        // an empty cursor.
        ASSERT_TRUE(cursor.first()) << q.text;
        EXPECT_EQ(cursor.value(cursor.columnNames().front()).toText(), QString::fromLatin1(q.expected)) << q.text;
    }
}

// Expected totals are raw Currency values, at 10000 per unit. Account 1's lines are -100, -40, -60
// and +9, which sum to -191, shown as -1910000. Of these, -140 falls before March, -40 falls in
// January and February, and -51 falls in March. The cleared lines up to 2/28 give -140, and the
// YTDBalance of account 3, whose Parent is 2, gives 7. MAX(Voucher) up to 3/30 is 3, because
// voucher 4 is dated 3/31.
INSTANTIATE_TEST_SUITE_P(
    Texts, StoreQueries,
    ::testing::Values(
        StoreQuery{"SELECT COUNT (*) AS Total FROM [Accounts] Where [Category] = 4", "2", false},
        StoreQuery{"SELECT COUNT (*) AS Total FROM [Categories] WHERE [Type] = 1", "1", false},
        StoreQuery{"SELECT COUNT (*) AS Total FROM [Transactions] WHERE [Account] = 1", "4", false},
        StoreQuery{"SELECT * FROM [Accounts] WHERE [Master] = True ORDER BY [Number]", "1", true},
        StoreQuery{"SELECT * FROM [Accounts] WHERE [Master] = False ORDER BY [Number]", "3", true},
        StoreQuery{"SELECT COUNT (*) As Total FROM [Accounts] WHERE [Category] = 4 AND [Parent] < 1 AND "
                   "([MonthBalance] + [YTDBalance] <> 0);",
                   "0", false},
        StoreQuery{"SELECT SUM (YTDBalance + MonthBalance) AS Total FROM [Accounts] Where [Type] = 4 AND [Parent] < 1;",
                   "0", false},
        StoreQuery{"SELECT SUM (YTDBalance) AS Total FROM [Accounts] Where [Parent] = 2", "70000", false},
        StoreQuery{"SELECT MIN (Voucher) AS MV FROM [Transactions] WHERE [Date] >= #3/1/2026#", "3", false},
        StoreQuery{"SELECT MIN (Voucher) AS MinV FROM [Transactions] WHERE [Prior] = FALSE;", "2", false},
        StoreQuery{"SELECT MAX (Voucher) AS MV FROM [Transactions] WHERE [Prior] = FALSE AND [Date] <= #3/30/2026#",
                   "3", false},
        StoreQuery{"SELECT MAX (Voucher) AS MV FROM [Transactions] WHERE [Prior] = FALSE;", "4", false},
        StoreQuery{"SELECT * FROM [Transactions] WHERE [Date] >= #3/1/2026# AND [Date] <= #3/31/2026# ORDER BY "
                   "[Voucher], [ID];",
                   "4", true},
        StoreQuery{"SELECT DISTINCT [Voucher] FROM [Transactions] WHERE [Date] >= #2/1/2026# AND [Date] <= "
                   "#3/31/2026#;",
                   "3", true},
        StoreQuery{"SELECT DISTINCT [Account] FROM [Transactions] WHERE [Date] >= #3/1/2026# AND [Date] <= "
                   "#3/31/2026#;",
                   "3", true},
        StoreQuery{"SELECT SUM (Amount) AS Total FROM [Transactions] Where [Account] = 1", "-1910000", false},
        StoreQuery{"SELECT SUM (Amount) AS Total FROM [Transactions] Where [Account] = 1 AND [Date] < #3/1/2026#",
                   "-1400000", false},
        StoreQuery{"SELECT SUM (Amount) AS Total FROM [Transactions] Where [Account] = 1 AND [Date] >= #1/1/2026# "
                   "AND [Date] < #3/1/2026#",
                   "-400000", false},
        StoreQuery{"SELECT SUM (Amount) AS Total FROM [Transactions] Where [Account] = 1 AND [Date] >= #3/1/2026# "
                   "AND DATE <= #3/31/2026#",
                   "-510000", false},
        StoreQuery{"SELECT SUM (Amount) AS Total FROM [Transactions] Where [Account] = 1 AND [Date] <= #2/28/2026# "
                   "AND [Cleared] = True;",
                   "-1400000", false},
        StoreQuery{"SELECT MIN (Date) AS MD FROM [Transactions] WHERE [Prior] = FALSE;", "2026-02-28", false},
        StoreQuery{"SELECT MAX (Date) AS MD FROM [Transactions];", "2026-03-31", false},
        StoreQuery{"SELECT * FROM [Transactions] WHERE [Voucher] = 3 ORDER BY [ID];", "2", true},
        StoreQuery{"SELECT * FROM [Accounts] WHERE [Type] = 4 OR [Type] = 5 OR [Type] = 6;", "3", true},
        StoreQuery{"SELECT * FROM [Lookup] WHERE [Name] LIKE 'office*';", "2", true},
        StoreQuery{"SELECT * FROM [Transactions] ORDER BY [Date];", "8", true},
        // Last: it clears the balances the sums above read.
        StoreQuery{"UPDATE [Accounts] SET [YTDBalance] = 0, [MonthBalance] = 0;", "0", true}));
