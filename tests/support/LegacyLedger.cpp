// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/LegacyLedger.h"

#include "ledger/Database.h"
#include "ledger/Schema.h"

namespace tarvo::test {

namespace {

// Decides whether a column of today's schema is left out of a file of the given version.
// Transactions.Prior is dropped below version 5. Control's three option columns are dropped only
// at version 2. Example: version 4, Transactions, Prior gives 4 < 5, so it is dropped; version 3,
// Control, AutoComplete gives false, so it is kept.
bool dropped(int version, const QString &table, const QString &column)
{
    if (table == QLatin1String("Transactions") && column == QLatin1String("Prior"))
        return version < 5;
    return version == 2 && table == QLatin1String("Control") &&
           (column == QLatin1String("UseTodaysDate") || column == QLatin1String("AutoComplete") ||
            column == QLatin1String("EnterDescriptionBox"));
}

// Builds one column definition with today's type and default but none of today's rules, so nothing
// stops a text from holding null. Key and Counter take no default, and every type not named in the
// switch becomes INTEGER.
QString legacyColumn(const ColumnDef &c)
{
    // An empty defaultSql gives an empty deflt, so the column gets no DEFAULT clause at all.
    const QString deflt = c.defaultSql.isEmpty() ? QString() : QStringLiteral(" DEFAULT ") + c.defaultSql;
    switch (c.type) {
    case ColumnType::Text:
        return QStringLiteral("[%1] TEXT COLLATE NOCASE%2").arg(c.name, deflt);
    case ColumnType::Single:
        return QStringLiteral("[%1] REAL%2").arg(c.name, deflt);
    case ColumnType::Date:
        // Dates are kept as plain text without NOCASE, unlike Text columns.
        return QStringLiteral("[%1] TEXT%2").arg(c.name, deflt);
    case ColumnType::Key:
        return QStringLiteral("[%1] INTEGER PRIMARY KEY").arg(c.name);
    case ColumnType::Counter:
        return QStringLiteral("[%1] INTEGER PRIMARY KEY AUTOINCREMENT").arg(c.name);
    default:
        return QStringLiteral("[%1] INTEGER%2").arg(c.name, deflt);
    }
}

} // namespace

// All tables and rows are written under one TransactionGuard, and commit runs only after the last
// write.
void LegacyLedger::build(const QString &path) const
{
    auto db = Database::create(path, password);
    TransactionGuard guard(*db);
    for (const TableDef &t : Schema::Tables()) {
        // Version 2 files have no Lookup table, so both the table and its indexes are skipped.
        if (version == 2 && t.name == QLatin1String("Lookup"))
            continue;
        QStringList columns;
        for (const ColumnDef &c : t.columns) {
            if (!dropped(version, t.name, c.name))
                columns << legacyColumn(c);
        }
        // The indexes of each table are created right after that table, so CreateIndexSql always
        // finds its columns present.
        db->exec(QStringLiteral("CREATE TABLE [%1] (%2)").arg(t.name, columns.join(QStringLiteral(", "))));
        for (const QString &sql : Schema::CreateIndexSql(t))
            db->exec(sql);
    }
    // With nullFolios, all five folio parameters bind a null; otherwise each one is "F1".
    const SqlValue folio = nullFolios ? SqlValue() : SqlValue(QStringLiteral("F1"));
    // Control gets its single row. PLAccount 2 is the Profit and loss account, and NextCategoryID
    // 7 and NextAccountID 3 follow the six categories and two accounts inserted below.
    db->execute(QStringLiteral("INSERT INTO Control (DatabaseVersion, CompanyName, NextVoucher, NextCategoryID, "
                               "NextAccountID, FiscalYearEnds, LastDepositFolio, LastGeneralFolio, LastCashFolio, "
                               "LastSalesFolio, LastCreditCardFolio, PLAccount) VALUES (?, ?, 40, 7, 3, '2025-12-31', "
                               "?, ?, ?, ?, ?, 2)"),
                {version, companyName, folio, folio, folio, folio, folio});
    // Names are read as names[i - 1], so category i has ID, Sequence and Type all equal to i (1
    // ASSETS through 6 EXPENSES).
    const char *names[] = {"ASSETS", "LIABILITIES", "EQUITY", "REVENUE", "COST OF GOODS SOLD", "EXPENSES"};
    for (int i = 1; i <= 6; ++i) {
        db->execute(QStringLiteral("INSERT INTO Categories (ID, Sequence, Type, Name) VALUES (?, ?, ?, ?)"),
                    {i, i, i, QString::fromLatin1(names[i - 1])});
    }
    db->execute(QStringLiteral("INSERT INTO Accounts (ID, Number, Name, Category, Type, Reconcilable) VALUES "
                               "(1, 1000, 'Bank', 1, 1, 1), (2, 3900, 'Profit and loss', 3, 3, 0)"));
    // Each LegacyLine becomes one Transactions row, and its ID is left to AUTOINCREMENT.
    for (const LegacyLine &l : lines) {
        db->execute(QStringLiteral("INSERT INTO Transactions (Voucher, Account, Date, Folio, Description, Amount, "
                                   "Cleared) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {l.voucher, l.account, l.date, l.folio, l.description, l.amount, l.cleared});
    }
    if (transactionSequence > 0) {
        // The subselect reuses the rowid of any existing Transactions entry, so INSERT OR REPLACE
        // overwrites that entry rather than adding a second one. When no entry exists yet, the
        // rowid is null and SQLite makes a new row. Example: three lines and transactionSequence
        // 50 make seq 50, although the lines only used IDs up to 3.
        db->execute(QStringLiteral("INSERT OR REPLACE INTO sqlite_sequence (rowid, name, seq) VALUES ((SELECT rowid "
                                   "FROM sqlite_sequence WHERE name = 'Transactions'), 'Transactions', ?)"),
                    {transactionSequence});
    }
    for (const QString &name : lookup)
        db->execute(QStringLiteral("INSERT INTO Lookup (Name) VALUES (?)"), {name});
    // Yes values are written as -1 and nulls through plain exec, as the header describes. Account
    // 3's number 1000.0999755859375 is what 1000.1 becomes as a single-precision float.
    if (oldYesNo) {
        db->exec(QStringLiteral("UPDATE Accounts SET Master = -1, Reconcilable = -1 WHERE ID = 1"));
        db->exec(
            QStringLiteral("INSERT INTO Accounts (ID, Number, Name, Category, Type, Master, Parent, "
                           "Reconcilable) VALUES (3, 1000.0999755859375, 'Bank current', 1, 1, 0, 1, -1), (4, 4000, "
                           "'Sales', 4, 4, NULL, 0, NULL)"));
        // The amounts -300000 and 300000 are the header's 30.00 sale in stored units, and they
        // balance within voucher 1.
        db->exec(QStringLiteral("INSERT INTO Transactions (Voucher, Account, Date, Folio, Description, Amount, "
                                "Cleared) VALUES (1, 3, '2026-01-05', 'G1', 'Sale', -300000, -1), (1, 4, "
                                "'2026-01-05', 'G1', 'Sale', 300000, NULL)"));
        // Version 2 files lack AutoComplete and UseTodaysDate, because dropped() removes them, so
        // this update runs only above version 2.
        if (version > 2)
            db->exec(QStringLiteral("UPDATE Control SET AutoComplete = -1, UseTodaysDate = NULL"));
    }
    guard.commit();
}

} // namespace tarvo::test
