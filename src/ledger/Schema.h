// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace tarvo {

class Database;

// The ledger's five tables as the engine stores them.
//   Text(n):   TEXT COLLATE NOCASE NOT NULL with CHECK (length <= n), and > 0 when
//              zero-length texts are not allowed (the old engine compared text without case)
//   Byte/Long: INTEGER with a range CHECK
//   Single:    REAL holding a float's value
//   Currency:  INTEGER count of ten-thousandths
//   Date:      ISO text, zero date '1899-12-30'
//   Yes/No:    INTEGER 0/1, never null
//   Key:       a Long primary key handed out by the program (the row's rowid)
//   Counter:   INTEGER PRIMARY KEY AUTOINCREMENT (never reused)
enum class ColumnType { Text, Byte, Long, Single, Currency, Date, YesNo, Key, Counter };

struct ColumnDef {
    QString name;
    ColumnType type;
    int size = 0;           // Text(n)
    bool zeroLength = true; // Text: the empty text is allowed
    QString defaultSql;     // SQL literal of the default; empty for none
};

// A logical index ("Number", "Date", ...): the order of its column, then the row key.
// An empty column orders by the row key alone (the "ID" index).
struct IndexDef {
    QString logicalName;
    QString column;
    QString physicalName; // the SQLite index behind it; empty for the row key
};

struct TableDef {
    QString name;
    std::vector<ColumnDef> columns;
    std::vector<IndexDef> indexes;
    // Further physical indexes that serve queries only (name, column list).
    std::vector<std::pair<QString, QString>> extraIndexes;

    const ColumnDef *column(const QString &name) const;
    const IndexDef *index(const QString &logicalName) const;
};

namespace Schema {

inline const QString Magic = QStringLiteral("Moravel Tarvo");
constexpr int CurrentVersion = 5;

// Control, Categories, Accounts, Transactions, Lookup, in the order they are created.
const std::vector<TableDef> &Tables();
// nullptr for a table that is not one of the five (the name compares without case).
const TableDef *Table(const QString &name);

// The column's definition in CREATE TABLE.
QString ColumnSql(const ColumnDef &column);
// In the attached database schema when one is given.
QString CreateTableSql(const TableDef &table, const QString &schema = QString());
// CREATE INDEX statements of the table.
QStringList CreateIndexSql(const TableDef &table, const QString &schema = QString());

// Creates the five tables, their indexes and the month totals (MonthTotals) in an empty
// database, in one transaction.
void Create(Database &db);

} // namespace Schema
} // namespace tarvo
