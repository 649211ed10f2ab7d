// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/Schema.h"

#include "ledger/Database.h"
#include "ledger/MonthTotals.h"

namespace tarvo {

// Scans columns in declaration order and returns the first whose name matches without regard to
// case, so "number" finds Accounts' Number; nullptr when none matches. The pointer stays valid
// only while this table's vector is unchanged.
const ColumnDef *TableDef::column(const QString &name) const
{
    for (const ColumnDef &c : columns) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

// The same case-blind scan, over logical index names: for Transactions, "date" finds the entry
// backed by Transactions_Date.
const IndexDef *TableDef::index(const QString &logicalName) const
{
    for (const IndexDef &i : indexes) {
        if (i.logicalName.compare(logicalName, Qt::CaseInsensitive) == 0)
            return &i;
    }
    return nullptr;
}

namespace Schema {

namespace {

// The default is SQL text and carries its own quotes: the plain "''" gives DEFAULT '', and an
// empty defaultSql gives no DEFAULT clause.
ColumnDef text(const char *name, int size, bool zeroLength = true, const char *defaultSql = "''")
{
    return {QString::fromLatin1(name), ColumnType::Text, size, zeroLength, QString::fromLatin1(defaultSql)};
}

ColumnDef of(const char *name, ColumnType type, const char *defaultSql)
{
    return {QString::fromLatin1(name), type, 0, true, QString::fromLatin1(defaultSql)};
}

// An empty column and physical name mark the row-key entry, for which CreateIndexSql makes no
// SQLite index.
IndexDef index(const char *logical, const char *column, const char *physical)
{
    return {QString::fromLatin1(logical), QString::fromLatin1(column), QString::fromLatin1(physical)};
}

// The push_back order is the order Tables() reports and Create makes the tables in; each entry is
// name, columns, logical indexes, extra indexes.
std::vector<TableDef> build()
{
    using T = ColumnType;
    std::vector<TableDef> tables;
    // Control has no key and no indexes. Magic may not be empty and defaults to the text of
    // Schema::Magic; DatabaseVersion defaults to 5, equal to CurrentVersion.
    tables.push_back({QStringLiteral("Control"),
                      {text("Magic", 15, false, "'Moravel Tarvo'"),
                       text("CompanyName", 50),
                       of("DatabaseVersion", T::Long, "5"),
                       of("NextVoucher", T::Long, "1"),
                       of("NextCategoryID", T::Long, "1"),
                       of("NextAccountID", T::Long, "1"),
                       of("LastCheckNumber", T::Long, "1000"),
                       text("LastDepositFolio", 20),
                       text("LastGeneralFolio", 20),
                       text("LastCashFolio", 20),
                       text("LastSalesFolio", 20),
                       text("LastCreditCardFolio", 20),
                       of("FiscalYearEnds", T::Date, "'1899-12-30'"),
                       of("PLAccount", T::Long, "0"),
                       of("IncomeSummaryAccount", T::Long, "0"),
                       of("CheckRegisterAccount", T::Long, "0"),
                       of("CashJournalAccount", T::Long, "0"),
                       of("CreditCardJournalAccount", T::Long, "0"),
                       of("SalesAccount", T::Long, "0"),
                       of("VoucherDifferenceAccount", T::Long, "0"),
                       of("UseTodaysDate", T::YesNo, "0"),
                       of("AutoComplete", T::YesNo, "0"),
                       of("EnterDescriptionBox", T::YesNo, "0")},
                      {},
                      {}});
    tables.push_back({QStringLiteral("Categories"),
                      {of("ID", T::Key, ""), of("Sequence", T::Byte, "0"), of("Type", T::Byte, "0"), text("Name", 40)},
                      {index("ID", "", ""), index("Sequence", "Sequence", "Categories_Sequence")},
                      {}});
    tables.push_back(
        {QStringLiteral("Accounts"),
         {of("ID", T::Key, ""), of("Number", T::Single, "9999"), text("Name", 40), of("Category", T::Long, "0"),
          of("Type", T::Byte, "0"), of("YTDBalance", T::Currency, "0"), of("MonthBalance", T::Currency, "0"),
          of("Master", T::YesNo, "0"), of("Parent", T::Long, "0"), of("Reconcilable", T::YesNo, "0")},
         {index("ID", "", ""), index("Number", "Number", "Accounts_Number"), index("Name", "Name", "Accounts_Name")},
         {}});
    // ID is a Counter, so SQLite never hands out a number again once used, even after the row with
    // the largest ID is deleted.
    tables.push_back(
        {QStringLiteral("Transactions"),
         {of("ID", T::Counter, ""), of("Voucher", T::Long, "0"), of("Account", T::Long, "0"),
          of("Date", T::Date, "'1899-12-30'"), text("Folio", 15), text("Description", 40),
          of("Amount", T::Currency, "0"), of("Cleared", T::YesNo, "0"), of("Prior", T::YesNo, "0")},
         {index("ID", "", ""), index("Date", "Date", "Transactions_Date"),
          index("Voucher", "Voucher", "Transactions_Voucher"), index("Account", "Account", "Transactions_Account")},
         // Covers the per-account sums over a period without touching the rows.
         {{QStringLiteral("Transactions_AccountDate"), QStringLiteral("Account, Date, Amount")}}});
    // Lookup has no key column, so its rows use SQLite's hidden rowid. Name has no default and
    // must be non-empty, so every insert must supply it.
    tables.push_back(
        {QStringLiteral("Lookup"), {text("Name", 40, false, "")}, {index("NameIdx", "Name", "Lookup_Name")}, {}});
    return tables;
}

QString quoted(const QString &name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// An empty schema gives no prefix and the main database; "aux" gives "aux." before the table or
// index name.
QString prefix(const QString &schema)
{
    return schema.isEmpty() ? QString() : schema + QLatin1Char('.');
}

} // namespace

// Built on the first call only (a function-local static is initialized once), so pointers from
// Table() stay valid for the program's life.
const std::vector<TableDef> &Tables()
{
    static const std::vector<TableDef> tables = build();
    return tables;
}

const TableDef *Table(const QString &name)
{
    for (const TableDef &t : Tables()) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

// Each case gives the bracketed name, the storage type, NOT NULL, the DEFAULT clause when set,
// then a CHECK that keeps values within the logical type.
QString ColumnSql(const ColumnDef &c)
{
    const QString n = quoted(c.name);
    const QString deflt = c.defaultSql.isEmpty() ? QString() : QStringLiteral(" DEFAULT ") + c.defaultSql;
    switch (c.type) {
    case ColumnType::Text: {
        const QString minimum = c.zeroLength ? QString() : QStringLiteral("length(%1) > 0 AND ").arg(n);
        // The three-value arg fills both %1s, %2 and %3, leaving %4 for the size: text("Name", 40)
        // gives [Name] TEXT COLLATE NOCASE NOT NULL DEFAULT '' CHECK (length([Name]) <= 40).
        return QStringLiteral("%1 TEXT COLLATE NOCASE NOT NULL%2 CHECK (%3length(%1) <= %4)")
            .arg(n, deflt, minimum)
            .arg(c.size);
    }
    case ColumnType::Byte:
        return QStringLiteral("%1 INTEGER NOT NULL%2 CHECK (%1 BETWEEN 0 AND 255)").arg(n, deflt);
    case ColumnType::Long:
        return QStringLiteral("%1 INTEGER NOT NULL%2 CHECK (%1 BETWEEN -2147483648 AND 2147483647)").arg(n, deflt);
    case ColumnType::Single:
        return QStringLiteral("%1 REAL NOT NULL%2").arg(n, deflt);
    case ColumnType::Currency:
        // typeof rejects a real such as 1.5, which an INTEGER column would otherwise keep as REAL,
        // so amounts stay whole ten-thousandths.
        return QStringLiteral("%1 INTEGER NOT NULL%2 CHECK (typeof(%1) = 'integer')").arg(n, deflt);
    case ColumnType::Date:
        // Accepts 'yyyy-MM-dd' (10 characters) or 'yyyy-MM-dd HH:mm:ss' (19); the GLOB checks only
        // the date's digits and dashes.
        return QStringLiteral("%1 TEXT NOT NULL%2 CHECK (length(%1) IN (10, 19) AND %1 GLOB "
                              "'[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]*')")
            .arg(n, deflt);
    case ColumnType::YesNo:
        return QStringLiteral("%1 INTEGER NOT NULL%2 CHECK (%1 IN (0, 1))").arg(n, deflt);
    case ColumnType::Key:
        // INTEGER PRIMARY KEY makes the column the rowid; no DEFAULT is written.
        return QStringLiteral("%1 INTEGER PRIMARY KEY NOT NULL CHECK (%1 BETWEEN -2147483648 AND 2147483647)").arg(n);
    case ColumnType::Counter:
        return QStringLiteral("%1 INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL").arg(n);
    }
    return n;
}

QString CreateTableSql(const TableDef &table, const QString &schema)
{
    QStringList columns;
    for (const ColumnDef &c : table.columns)
        columns << QStringLiteral("    ") + ColumnSql(c);
    return QStringLiteral("CREATE TABLE %1%2 (\n%3\n)")
        .arg(prefix(schema), quoted(table.name), columns.join(QStringLiteral(",\n")));
}

// Only entries with a physical name give a statement, e.g. CREATE INDEX Accounts_Number ON
// [Accounts] ([Number]). Extra indexes follow, with their column list inserted unquoted.
QStringList CreateIndexSql(const TableDef &table, const QString &schema)
{
    QStringList out;
    for (const IndexDef &i : table.indexes) {
        if (!i.physicalName.isEmpty())
            out << QStringLiteral("CREATE INDEX %1%2 ON %3 (%4)")
                       .arg(prefix(schema), i.physicalName, quoted(table.name), quoted(i.column));
    }
    for (const auto &[name, columns] : table.extraIndexes)
        out << QStringLiteral("CREATE INDEX %1%2 ON %3 (%4)").arg(prefix(schema), name, quoted(table.name), columns);
    return out;
}

// Each table's indexes follow the table, and the month totals come after all five. An exception
// from any exec leaves the commit unreached. No schema is passed, so everything goes to the main
// database.
void Create(Database &db)
{
    TransactionGuard guard(db);
    for (const TableDef &t : Tables()) {
        db.exec(CreateTableSql(t));
        for (const QString &sql : CreateIndexSql(t))
            db.exec(sql);
    }
    for (const QString &sql : MonthTotals::CreateSql())
        db.exec(sql);
    guard.commit();
}

} // namespace Schema
} // namespace tarvo
