// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/NewLedger.h"

#include "ledger/Cursor.h"
#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "ledger/Schema.h"
#include "shell/Clock.h"
#include "shell/Settings.h"
#include "support/LedgerFixture.h"
#include "support/ScriptedUserInterface.h"

#include <QDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace tarvo;

TEST(NewLedger, StartsWithTheControlRowAndSixCategories)
{
    test::TestEnvironment env;
    // The clock is fixed in 2026, so FiscalYearEnds, expected to be 2026-12-31, does not depend on
    // the day the test runs.
    Clock::Set(QDateTime(QDate(2026, 5, 17), QTime(10, 0)));
    auto db = Database::open(test::MakeLedger(env), QString());
    TableCursor control(db, QStringLiteral("Control"));
    EXPECT_EQ(control.recordCount(), 1);
    ASSERT_TRUE(control.first());
    // Each value is compared as text, numbers included; the list is in column order.
    const std::vector<std::pair<const char *, const char *>> expected = {{"Magic", "Moravel Tarvo"},
                                                                         {"CompanyName", ""},
                                                                         {"DatabaseVersion", "5"},
                                                                         {"NextVoucher", "1"},
                                                                         {"NextCategoryID", "7"},
                                                                         {"NextAccountID", "1"},
                                                                         {"LastCheckNumber", "1000"},
                                                                         {"LastDepositFolio", ""},
                                                                         {"LastGeneralFolio", ""},
                                                                         {"LastCashFolio", ""},
                                                                         {"LastSalesFolio", ""},
                                                                         {"LastCreditCardFolio", ""},
                                                                         {"FiscalYearEnds", "2026-12-31"},
                                                                         {"PLAccount", "0"},
                                                                         {"IncomeSummaryAccount", "0"},
                                                                         {"CheckRegisterAccount", "0"},
                                                                         {"CashJournalAccount", "0"},
                                                                         {"CreditCardJournalAccount", "0"},
                                                                         {"SalesAccount", "0"},
                                                                         {"VoucherDifferenceAccount", "0"},
                                                                         {"UseTodaysDate", "0"},
                                                                         {"AutoComplete", "0"},
                                                                         {"EnterDescriptionBox", "0"}};
    QStringList columns;
    for (const auto &[column, value] : expected) {
        columns << QString::fromLatin1(column);
        // An empty expected value must still be a non-null column: empty text and NULL are told
        // apart here.
        EXPECT_FALSE(control.isNull(QString::fromLatin1(column))) << column;
        EXPECT_EQ(control.text(QString::fromLatin1(column)), QString::fromLatin1(value)) << column;
    }
    // The names gathered from expected must equal the table's columns, which pins the count, 23,
    // and the order as well as the values.
    EXPECT_EQ(db->columnNames(QStringLiteral("Control")), columns); // the schema's order

    TableCursor categories(db, QStringLiteral("Categories"));
    // Rows come in Sequence order, each rendered as "ID Sequence Type Name".
    categories.setIndex(QStringLiteral("Sequence"));
    QStringList rows;
    for (bool ok = categories.first(); ok; ok = categories.next()) {
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(categories.integer("ID"))
                    .arg(categories.integer("Sequence"))
                    .arg(categories.integer("Type"))
                    .arg(categories.text("Name"));
    }
    // Six categories, each with ID, Sequence and Type all equal, from 1 to 6.
    EXPECT_EQ(rows, (QStringList{"1 1 1 ASSETS", "2 2 2 LIABILITIES", "3 3 3 EQUITY", "4 4 4 REVENUE",
                                 "5 5 5 COST OF GOODS SOLD", "6 6 6 EXPENSES"}));
    // The remaining tables start with no rows.
    for (const char *empty : {"Accounts", "Transactions", "Lookup"})
        EXPECT_EQ(TableCursor(db, QString::fromLatin1(empty)).recordCount(), 0) << empty;
}

// One column limit: a string of length characters is written to table.column, and stored says
// whether the insert must succeed.
struct LimitCase {
    const char *table;
    const char *column;
    int length;
    bool stored;
};

class TextLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(TextLimits, AreKeptByTheFileItself)
{
    const LimitCase &c = GetParam();
    test::TestEnvironment env;
    auto db = Database::open(test::MakeLedger(env), QString());
    // A run of length 'x' characters; length 0 gives the empty string.
    const QString value(c.length, QLatin1Char('x'));
    Fields fields = {{QString::fromLatin1(c.column), value}};
    // Accounts rows get ID 1 and Categories rows ID 9, clear of the six starting categories, so
    // the insert turns on the tested column.
    if (QLatin1String(c.table) == QLatin1String("Accounts"))
        fields.push_back({QStringLiteral("ID"), 1});
    if (QLatin1String(c.table) == QLatin1String("Categories"))
        fields.push_back({QStringLiteral("ID"), 9});
    TableCursor t(db, QString::fromLatin1(c.table));
    if (c.stored) {
        EXPECT_NO_THROW(t.addNew(fields));
    } else {
        // A refusal must come as a CHECK constraint error; if addNew returns instead, ADD_FAILURE
        // records the length that got through.
        try {
            t.addNew(fields);
            ADD_FAILURE() << c.table << "." << c.column << " took " << c.length << " characters";
        } catch (const DbError &e) {
            EXPECT_EQ(e.code(), SQLITE_CONSTRAINT_CHECK);
        }
    }
}

// The cases include both sides of each limit: Description takes 40 characters and the empty text
// but not 41, Folio takes 15 but not 16, and Lookup Name and Control Magic refuse the empty text.
INSTANTIATE_TEST_SUITE_P(
    Columns, TextLimits,
    ::testing::Values(LimitCase{"Transactions", "Description", 40, true},
                      LimitCase{"Transactions", "Description", 41, false},
                      LimitCase{"Transactions", "Description", 0, true}, LimitCase{"Transactions", "Folio", 15, true},
                      LimitCase{"Transactions", "Folio", 16, false}, LimitCase{"Accounts", "Name", 41, false},
                      LimitCase{"Categories", "Name", 41, false}, LimitCase{"Lookup", "Name", 40, true},
                      LimitCase{"Lookup", "Name", 41, false}, LimitCase{"Lookup", "Name", 0, false},
                      LimitCase{"Control", "CompanyName", 51, false},
                      LimitCase{"Control", "LastGeneralFolio", 21, false}, LimitCase{"Control", "Magic", 0, false}));

TEST(NewLedger, FileRefusesValuesOutsideTheColumnTypes)
{
    test::TestEnvironment env;
    auto db = Database::open(test::MakeLedger(env), QString());
    // Each statement breaks exactly one column rule: Sequence 256, Cleared 2, a fractional Amount,
    // a date not in ISO form, a Voucher of 2^31, and a NULL Folio.
    for (const char *sql :
         {"INSERT INTO Categories (ID, Sequence) VALUES (20, 256)", "INSERT INTO Transactions (Cleared) VALUES (2)",
          "INSERT INTO Transactions (Amount) VALUES (1.5)", "INSERT INTO Transactions (Date) VALUES ('3/5/2026')",
          "INSERT INTO Transactions (Voucher) VALUES (2147483648)", "INSERT INTO Transactions (Folio) VALUES (NULL)"}) {
        EXPECT_THROW(db->execute(QString::fromLatin1(sql)), DbError) << sql;
    }
}

TEST(NewLedger, BalancedVoucherSumsToExactlyZero)
{
    test::TestEnvironment env;
    auto db = Database::open(test::MakeLedger(env), QString());
    TableCursor t(db, QStringLiteral("Transactions"));
    // Amounts that drift in binary floating point.
    for (const char *amount : {"-0.1", "-0.2", "0.3", "-1234567.8901", "1234567.8901"})
        t.addNew({{QStringLiteral("Voucher"), 1}, {QStringLiteral("Amount"), *Currency::parse(amount)}});
    const SqlValue sum = db->queryValue(QStringLiteral("SELECT SUM (Amount) AS Total FROM [Transactions] WHERE "
                                                       "[Voucher] = 1"));
    // SUM returns an integer, which shows Amount is kept as integer units rather than as reals.
    EXPECT_EQ(sum.type(), SqlValue::Type::Integer);
    EXPECT_EQ(sum.toInt64(), 0);
    ASSERT_TRUE(t.last());
    // The last row reads back equal to the parsed text, with no rounding of its four decimals.
    EXPECT_EQ(t.currency(QStringLiteral("Amount")), *Currency::parse("1234567.8901"));
}

TEST(NewLedger, RefusesToOverwriteTheCurrentLedger)
{
    test::TestEnvironment env;
    test::ScriptedUserInterface ui;
    const QString current = test::MakeLedger(env);
    const QByteArray before = test::FileBytes(current);
    // The remembered path is stored padded with blanks, so the check has to trim before it
    // compares paths.
    Settings::SetCurrentDatabase(QStringLiteral("  ") + current + QStringLiteral(" "));
    // The same file named three ways: exactly as stored, with trailing blanks, and through "./";
    // each must be refused.
    for (const QString &path : {current, current + QStringLiteral("  "), env.path() + QStringLiteral("/./Books.mdb")}) {
        ui.clear();
        EXPECT_FALSE(CreateLedgerReporting(path));
        EXPECT_EQ(ui.texts(), QStringList{"Can't overwrite the current ledger"});
    }
    // The current ledger's bytes must be untouched after all three refusals.
    EXPECT_EQ(test::FileBytes(current), before);
    EXPECT_EQ(test::FileBytes(current).size(), before.size());
}

TEST(NewLedger, ReplacesAnotherFileButNotOneThatIsOpen)
{
    test::TestEnvironment env;
    test::ScriptedUserInterface ui;
    const QString other = env.file("Other.mdb");
    // A file that is not a ledger is replaced without any message.
    test::WriteBytes(other, "an old file");
    EXPECT_TRUE(CreateLedgerReporting(other));
    EXPECT_TRUE(ui.texts().isEmpty());
    auto db = Database::open(other, QString());
    EXPECT_EQ(db->queryValue(QStringLiteral("SELECT Magic FROM Control")).toText(), "Moravel Tarvo");

    // db still holds the new ledger open, so creating over it must fail with the locked text and
    // leave the open file's data in place.
    db->execute(QStringLiteral("UPDATE Control SET CompanyName = 'Open elsewhere'"));
    EXPECT_FALSE(CreateLedgerReporting(other));
    EXPECT_EQ(ui.texts(), QStringList{"File is locked or write protected"});
    EXPECT_EQ(db->queryValue(QStringLiteral("SELECT CompanyName FROM Control")).toText(), "Open elsewhere");
    // A failed create leaves no Other.mdb.* side files behind.
    const QStringList leftovers = QDir(env.path()).entryList({QStringLiteral("Other.mdb.*")});
    EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(' ').toStdString();
}

TEST(NewLedger, FailureTextsFollowTheKindOfError)
{
    // DuplicateKey maps to the empty text, and Damaged shares the unknown-reason text with Other.
    const std::vector<std::pair<ErrorKind, QString>> cases = {
        {ErrorKind::DiskFull, "Not enough space on the destination disk"},
        {ErrorKind::LockedOrReadOnly, "File is locked or write protected"},
        {ErrorKind::DuplicateKey, ""},
        {ErrorKind::Other, "Couldn't create the ledger. Reason unknown."},
        {ErrorKind::Damaged, "Couldn't create the ledger. Reason unknown."}};
    for (const auto &[kind, text] : cases)
        EXPECT_EQ(CreateLedgerFailureText(DbError(1, "x", kind)), text);

    test::TestEnvironment env;
    test::ScriptedUserInterface ui;
    // A path in a folder that does not exist ends in the unknown-reason text.
    EXPECT_FALSE(CreateLedgerReporting(env.file("no/such/folder/New.mdb")));
    EXPECT_EQ(ui.texts(), QStringList{"Couldn't create the ledger. Reason unknown."});
}

TEST(NewLedger, StartingRowsNeedAnOpenableFile)
{
    test::TestEnvironment env;
    test::ScriptedUserInterface ui;
    // A file that cannot be opened ends through FatalExit with code 101; if WriteLedgerDefaults
    // returns, FAIL marks it.
    try {
        WriteLedgerDefaults(env.file("Missing.mdb"));
        FAIL();
    } catch (const test::FatalExit &e) {
        EXPECT_EQ(e.code, 101);
        EXPECT_EQ(e.text, "Couldn't open the new ledger");
    }
}

TEST(Schema, PhysicalIndexesBehindTheLogicalOnes)
{
    test::TestEnvironment env;
    auto db = Database::open(test::MakeLedger(env), QString());
    // sql IS NOT NULL drops the indexes SQLite makes for itself, leaving only those the schema
    // declares.
    QueryCursor indexes(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                                           "ORDER BY name"));
    QStringList names;
    for (bool ok = indexes.first(); ok; ok = indexes.next())
        names << indexes.text(QStringLiteral("name"));
    // Eight declared indexes, compared in name order.
    EXPECT_EQ(names, (QStringList{"Accounts_Name", "Accounts_Number", "Categories_Sequence", "Lookup_Name",
                                  "Transactions_Account", "Transactions_AccountDate", "Transactions_Date",
                                  "Transactions_Voucher"}));
}
