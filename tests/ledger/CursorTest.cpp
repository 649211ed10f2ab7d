// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/Cursor.h"

#include "ledger/DbError.h"
#include "support/LedgerFixture.h"

#include <gtest/gtest.h>

using namespace tarvo;

namespace {

// Fixture giving each test a fresh ledger, opened with an empty password, holding six accounts. In
// Number order they are 1000.0 (ID 5), 1000.1 (3), 1001 (2), 2000 (6), 9999 (4) and 9999.9 (1).
class Accounts : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = Database::open(test::MakeLedger(env), QString());
        // The cursor exists only to add the rows and is gone once SetUp returns, so each test
        // opens its own cursors.
        TableCursor t(db, QStringLiteral("Accounts"));
        // IDs deliberately out of number order; two accounts share a name but not its case.
        const std::vector<std::tuple<int, float, const char *>> rows = {
            {1, 9999.9f, "Suspense"}, {2, 1001.0f, "bank"}, {3, 1000.1f, "Petty cash"},
            {4, 9999.0f, "Clearing"}, {5, 1000.0f, "Cash"}, {6, 2000.0f, "Bank"}};
        for (const auto &[id, number, name] : rows) {
            t.addNew({{QStringLiteral("ID"), id},
                      {QStringLiteral("Number"), number},
                      {QStringLiteral("Name"), QString::fromLatin1(name)}});
        }
    }

    // Collects the ID of each row in the cursor's current order by calling first() and then next()
    // until one returns false, so an empty set gives an empty vector. It takes the Cursor base, so
    // it serves TableCursor and QueryCursor alike.
    static std::vector<std::int64_t> walkForward(Cursor &c)
    {
        std::vector<std::int64_t> ids;
        for (bool ok = c.first(); ok; ok = c.next())
            ids.push_back(c.integer(QStringLiteral("ID")));
        return ids;
    }
    // Mirror of walkForward, running from last() back through previous().
    static std::vector<std::int64_t> walkBackward(Cursor &c)
    {
        std::vector<std::int64_t> ids;
        for (bool ok = c.last(); ok; ok = c.previous())
            ids.push_back(c.integer(QStringLiteral("ID")));
        return ids;
    }

    // Declared before db, so env is destroyed after the database handle is released.
    test::TestEnvironment env;
    std::shared_ptr<Database> db;
};

using Ids = std::vector<std::int64_t>;

} // namespace

TEST_F(Accounts, IndexesOrderTheTableWithTheKeyBreakingTies)
{
    TableCursor t(db, QStringLiteral("Accounts"));
    // A new table cursor is ordered by the key column.
    EXPECT_EQ(t.index(), "ID");
    EXPECT_EQ(walkForward(t), (Ids{1, 2, 3, 4, 5, 6}));
    ASSERT_TRUE(t.setIndex(QStringLiteral("Number")));
    // 1000.1 between 1000 and 1001; 9999.9 after 9999.
    EXPECT_EQ(walkForward(t), (Ids{5, 3, 2, 6, 4, 1}));
    EXPECT_EQ(walkBackward(t), (Ids{1, 4, 6, 2, 3, 5}));
    // The index name is matched without regard to case, and index() then reports the column's own
    // spelling.
    ASSERT_TRUE(t.setIndex(QStringLiteral("name")));
    EXPECT_EQ(t.index(), "Name");
    // Case does not order: "bank" and "Bank" tie and fall back to the key.
    EXPECT_EQ(walkForward(t), (Ids{2, 6, 5, 4, 3, 1}));
    // An unknown index is refused and the previous index stays in force.
    EXPECT_FALSE(t.setIndex(QStringLiteral("Voucher")));
    EXPECT_EQ(t.index(), "Name");
    EXPECT_EQ(t.recordCount(), 6);
    // A bookmark is the row's ID, so bookmark 1 is the 9999.9 row.
    ASSERT_TRUE(t.gotoBookmark(1));
    EXPECT_EQ(t.single(QStringLiteral("Number")), 9999.9f); // the float's value exactly
}

TEST_F(Accounts, MovesPastTheEndsAndBack)
{
    TableCursor t(db, QStringLiteral("Accounts"));
    t.setIndex(QStringLiteral("Number"));
    // A new cursor stands before the first row, with no current row, bookmark 0 and null values.
    EXPECT_TRUE(t.isBOF());
    EXPECT_FALSE(t.hasCurrent());
    EXPECT_EQ(t.bookmark(), 0);
    EXPECT_TRUE(t.value(QStringLiteral("Name")).isNull());
    EXPECT_TRUE(t.next()); // from before the first row: the first
    // 5 is the ID of the lowest Number, 1000.0.
    EXPECT_EQ(t.bookmark(), 5);
    // Stepping back from the first row fails and leaves the cursor before the first row.
    EXPECT_FALSE(t.previous());
    EXPECT_TRUE(t.isBOF());
    EXPECT_TRUE(t.last());
    EXPECT_FALSE(t.next());
    EXPECT_TRUE(t.isEOF());
    // Once past the end, further next() calls keep failing.
    EXPECT_FALSE(t.next());
    EXPECT_TRUE(t.previous()); // from past the end: the last
    EXPECT_EQ(t.bookmark(), 1);
}

// One seek: index to use, comparison, key, and the bookmark expected afterwards.
struct SeekCase {
    const char *index;
    TableCursor::Seek op;
    SqlValue key;
    std::int64_t found; // 0: not found
};

class Seeks : public Accounts, public ::testing::WithParamInterface<SeekCase> {};

TEST_P(Seeks, FindTheFirstMatchInIndexOrder)
{
    const SeekCase &c = GetParam();
    TableCursor t(db, QStringLiteral("Accounts"));
    t.setIndex(QString::fromLatin1(c.index));
    // The search starts from row 4, so a failed seek can be seen to leave the cursor where it was.
    ASSERT_TRUE(t.gotoBookmark(4));
    EXPECT_EQ(t.seek(c.op, c.key), c.found != 0);
    EXPECT_EQ(t.bookmark(), c.found ? c.found : 4); // not found: the position stays
}

// For example, GreaterOrEqual 1500 on Number lands on 2000.0 (ID 6), and 1000.05 on 1000.1 (ID 3).
// Equal "BANK" on Name matches both "bank" and "Bank", and the tie goes to the lower key, 2.
// GreaterOrEqual "c" finds "Cash" (5) before "Clearing". A key holding a quote and comment marks
// is matched as a plain value and finds nothing.
INSTANTIATE_TEST_SUITE_P(Keys, Seeks,
                         ::testing::Values(SeekCase{"Number", TableCursor::Seek::GreaterOrEqual, 1500.0, 6},
                                           SeekCase{"Number", TableCursor::Seek::Equal, 1500.0, 0},
                                           // A double key is compared as the float the column holds.
                                           SeekCase{"Number", TableCursor::Seek::Equal, 1000.1, 3},
                                           SeekCase{"Number", TableCursor::Seek::GreaterOrEqual, 1000.05, 3},
                                           SeekCase{"Number", TableCursor::Seek::GreaterOrEqual, 10000.0, 0},
                                           SeekCase{"Name", TableCursor::Seek::Equal, "BANK", 2},
                                           SeekCase{"Name", TableCursor::Seek::GreaterOrEqual, "c", 5},
                                           SeekCase{"Name", TableCursor::Seek::Equal, "Bank'; --", 0},
                                           SeekCase{"ID", TableCursor::Seek::Equal, 6, 6}));

TEST_F(Accounts, IndexSwitchAndBookmarksKeepTheRow)
{
    TableCursor t(db, QStringLiteral("Accounts"));
    ASSERT_TRUE(t.gotoBookmark(3));
    // Changing the index keeps the current row: the cursor is still on ID 3, now placed by its
    // Number.
    t.setIndex(QStringLiteral("Number"));
    EXPECT_EQ(t.bookmark(), 3);
    EXPECT_TRUE(t.next());
    EXPECT_EQ(t.bookmark(), 2); // 1000.1 -> 1001
    // A bookmark with no row fails and leaves the position unchanged.
    EXPECT_FALSE(t.gotoBookmark(77));
    EXPECT_EQ(t.bookmark(), 2);
    // A bookmark is valid in every record set over the table.
    QueryCursor q(db, QStringLiteral("SELECT * FROM [Accounts] ORDER BY [Name]"));
    // The query cursor accepts a bookmark taken from the table cursor because both use row IDs.
    EXPECT_TRUE(q.gotoBookmark(t.bookmark()));
    EXPECT_EQ(q.text(QStringLiteral("Name")), "bank");
}

TEST_F(Accounts, ReadsAreFreshAndMovesFollowRewrittenKeys)
{
    TableCursor reader(db, QStringLiteral("Accounts"));
    TableCursor writer(db, QStringLiteral("Accounts"));
    reader.setIndex(QStringLiteral("Number"));
    ASSERT_TRUE(reader.gotoBookmark(3)); // 1000.1
    EXPECT_EQ(reader.text(QStringLiteral("Name")), "Petty cash");
    ASSERT_TRUE(writer.gotoBookmark(3));
    // The writer moves row 3 from 1000.1 to 5000 while the reader stands on it.
    writer.update({{QStringLiteral("Name"), QStringLiteral("Float")}, {QStringLiteral("Number"), 5000.0}});
    // The reader sees the new name without moving, so values come from the row as it is now.
    EXPECT_EQ(reader.text(QStringLiteral("Name")), "Float");
    // The row now stands at 5000, so the next one is 9999.
    EXPECT_TRUE(reader.next());
    EXPECT_EQ(reader.bookmark(), 4);

    ASSERT_TRUE(writer.gotoBookmark(4));
    // Row 4 is the one the reader is on, so deleting it leaves both cursors without a current row.
    writer.deleteCurrent();
    EXPECT_FALSE(writer.hasCurrent());
    EXPECT_FALSE(reader.hasCurrent());
    EXPECT_TRUE(reader.previous()); // from where the deleted row stood
    // Row 3 now sits at 5000, the nearest row below 9999's old place.
    EXPECT_EQ(reader.bookmark(), 3);
    // Updating with no current row throws instead of writing anywhere.
    EXPECT_THROW(writer.update({{QStringLiteral("Name"), QStringLiteral("x")}}), DbError);
    EXPECT_THROW(reader.value(QStringLiteral("NoSuchColumn")), DbError);
}

TEST_F(Accounts, ReadsForgetWritesThatWereRolledBack)
{
    TableCursor reader(db, QStringLiteral("Accounts"));
    ASSERT_TRUE(reader.gotoBookmark(5));
    EXPECT_EQ(reader.text(QStringLiteral("Name")), "Cash");
    // The lambda takes the guard only to show which guard it runs under, and the reader sees the
    // rename at once.
    const auto renameInside = [&](TransactionGuard &) {
        TableCursor writer(db, QStringLiteral("Accounts"));
        ASSERT_TRUE(writer.gotoBookmark(5));
        writer.update({{QStringLiteral("Name"), QStringLiteral("Till")}});
        EXPECT_EQ(reader.text(QStringLiteral("Name")), "Till");
    };
    {
        // The outer guard ends without commit, which undoes the rename.
        TransactionGuard outer(db);
        renameInside(outer);
    }
    EXPECT_EQ(reader.text(QStringLiteral("Name")), "Cash");
    {
        TransactionGuard outer(db);
        {
            // The inner guard ends uncommitted, so its rename is undone even though the outer
            // guard commits afterwards.
            TransactionGuard inner(db);
            renameInside(inner);
        }
        EXPECT_EQ(reader.text(QStringLiteral("Name")), "Cash");
        outer.commit();
    }
    EXPECT_EQ(reader.text(QStringLiteral("Name")), "Cash");
}

TEST_F(Accounts, KeyedQueryHoldsKeysAndWritesThrough)
{
    // The ? is bound to 5000.0, and the table alias does not stop the query being keyed.
    QueryCursor q(db,
                  QStringLiteral("SELECT [Name], [Number] FROM [Accounts] AS A WHERE A.[Number] < ? ORDER BY "
                                 "[Number] DESC"),
                  {5000.0});
    // The query is keyed even though ID is not selected, and bookmark() still gives IDs.
    ASSERT_TRUE(q.keyed());
    EXPECT_EQ(q.recordCount(), 4);
    EXPECT_EQ(q.columnNames(), (QStringList{"Name", "Number"}));
    QStringList names;
    for (bool ok = q.first(); ok; ok = q.next())
        names << q.text(QStringLiteral("Name")) + QLatin1Char('/') + QString::number(q.bookmark());
    // The four rows below 5000 in descending Number order: 2000 (6), 1001 (2), 1000.1 (3), 1000
    // (5).
    EXPECT_EQ(names, (QStringList{"Bank/6", "bank/2", "Petty cash/3", "Cash/5"}));
    EXPECT_THROW(q.value(QStringLiteral("ID")), DbError); // not selected
    ASSERT_TRUE(q.gotoBookmark(2));
    // The update goes through to the table, as the table cursor read below shows.
    q.update({{QStringLiteral("Name"), QStringLiteral("Bank 2")}});
    EXPECT_EQ(q.text(QStringLiteral("Name")), "Bank 2");
    TableCursor t(db, QStringLiteral("Accounts"));
    ASSERT_TRUE(t.gotoBookmark(2));
    EXPECT_EQ(t.text(QStringLiteral("Name")), "Bank 2");
}

TEST_F(Accounts, QueryCursorMovesFindsAndEdits)
{
    QueryCursor q(db, QStringLiteral("SELECT * FROM [Accounts] WHERE [Number] < 9000 ORDER BY [Number]"));
    ASSERT_TRUE(q.keyed());
    EXPECT_EQ(walkForward(q), (Ids{5, 3, 2, 6}));
    // '*' acts as the wildcard, and searching from the end finds "Bank" (2000, ID 6) as the last
    // b-name.
    EXPECT_TRUE(q.findLast(QStringLiteral("[Name] LIKE 'b*'")));
    EXPECT_EQ(q.bookmark(), 6);
    // The bound "BANK" matches "bank" without regard to case, found before row 6.
    EXPECT_TRUE(q.findPrevious(QStringLiteral("[Name] = ?"), {QStringLiteral("BANK")}));
    EXPECT_EQ(q.bookmark(), 2);
    // Rows 5 and 3 lie before row 2 and neither is named Bank, so the search fails and the
    // position stays.
    EXPECT_FALSE(q.findPrevious(QStringLiteral("[Name] = 'Bank'")));
    EXPECT_EQ(q.bookmark(), 2);
    EXPECT_TRUE(q.findFirst(QStringLiteral("[ID] = 3")));

    // Reconcilable is not in the WHERE clause, but SELECT * makes every column writable through
    // the query.
    q.update({{QStringLiteral("Reconcilable"), true}});
    EXPECT_TRUE(q.boolean(QStringLiteral("Reconcilable")));
    q.deleteCurrent();
    EXPECT_FALSE(q.hasCurrent());
    EXPECT_EQ(q.recordCount(), 3);
    // After the delete, next() goes to the row that followed the deleted one.
    EXPECT_TRUE(q.next());
    EXPECT_EQ(q.bookmark(), 2);
    // The new row's Number, 3000, meets the WHERE clause, so it joins the set as the highest
    // Number and becomes last.
    const std::int64_t added = q.addNew({{QStringLiteral("ID"), 9}, {QStringLiteral("Number"), 3000.0}});
    EXPECT_EQ(added, 9);
    EXPECT_TRUE(q.last());
    EXPECT_EQ(q.bookmark(), 9);
    EXPECT_EQ(q.recordCount(), 4);
}

TEST_F(Accounts, AggregateAndDistinctQueriesKeepTheirRows)
{
    QueryCursor count(db, QStringLiteral("SELECT COUNT (*) AS Total FROM [Accounts] WHERE [Number] >= ?"), {9999.0});
    // An aggregate row has no key, so the cursor is not keyed and update() throws.
    EXPECT_FALSE(count.keyed());
    ASSERT_TRUE(count.first());
    EXPECT_EQ(count.integer(QStringLiteral("Total")), 2);
    EXPECT_THROW(count.update({{QStringLiteral("Total"), 1}}), DbError);

    QueryCursor names(db, QStringLiteral("SELECT DISTINCT [Name] FROM [Accounts]"));
    EXPECT_EQ(names.recordCount(), 5); // "bank" and "Bank" are one
    QueryCursor none(db, QStringLiteral("SELECT * FROM [Accounts] WHERE [ID] > 100"));
    EXPECT_FALSE(none.first());
    EXPECT_FALSE(none.last());
    EXPECT_EQ(none.recordCount(), 0);
    // With no current row, every column reads as null.
    EXPECT_TRUE(none.isNull(QStringLiteral("Name")));
}

TEST_F(Accounts, EngineRefusalsAreErrorsWithTheEngineNumber)
{
    try {
        QueryCursor bad(db, QStringLiteral("SELECT * FROM [NoSuchTable]"));
        FAIL();
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), 1);
        // numbered() puts the engine's code before its message, separated by " : ".
        EXPECT_EQ(e.numbered(), "1 : no such table: NoSuchTable");
    }
    TableCursor t(db, QStringLiteral("Accounts"));
    try {
        // ID 1 is already in the table, so the insert is reported as a duplicate key.
        t.addNew({{QStringLiteral("ID"), 1}});
        FAIL();
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), ErrorKind::DuplicateKey);
    }
}
