// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ledger/Database.h"
#include "ledger/SqlValue.h"
#include "ledger/Statement.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

struct TableDef;

// A record set: a position (before the first row, on a row, past the last row) and reads
// of the current row's columns by name. The row is read from the file when asked for and
// kept only until the connection changes anything, so a value written through another
// record object is seen at once. A bookmark is the row's key (its rowid; the ID where the
// table has an ID key) and stays valid in every record set over the same table.
//
// Moving: next() from before the first row goes to the first; past the last row it stays
// there and returns false (previous() mirrors this). first()/last() on an empty set return
// false.
class Cursor {
public:
    virtual ~Cursor() = default;
    Cursor(const Cursor &) = delete;
    Cursor &operator=(const Cursor &) = delete;

    const std::shared_ptr<Database> &database() const { return db_; }

    virtual bool first() = 0;
    virtual bool last() = 0;
    virtual bool next() = 0;
    virtual bool previous() = 0;
    // Moves to the row with that key; false (position unchanged) when the set has no such row.
    virtual bool gotoBookmark(std::int64_t key) = 0;
    // The number of rows in the set, counted when asked.
    virtual std::int64_t recordCount() = 0;

    bool isBOF() const { return at_ == At::BeforeFirst; }
    bool isEOF() const { return at_ == At::AfterLast; }
    // On a row that still exists.
    bool hasCurrent() const;
    // The current row's key; 0 when not on a row.
    std::int64_t bookmark() const { return at_ == At::Row ? key_ : 0; }

    // Column reads of the current row. Without a current row a read is null (0, empty,
    // false); an unknown column name throws DbError.
    SqlValue value(const QString &column) const;
    bool isNull(const QString &column) const { return value(column).isNull(); }
    QString text(const QString &column) const { return value(column).toText(); }
    std::int64_t integer(const QString &column) const { return value(column).toInt64(); }
    double real(const QString &column) const { return value(column).toDouble(); }
    float single(const QString &column) const { return static_cast<float>(real(column)); }
    Currency currency(const QString &column) const;
    QDate date(const QString &column) const { return DateFromText(text(column)); }
    QDateTime dateTime(const QString &column) const { return DateTimeFromText(text(column)); }
    bool boolean(const QString &column) const { return integer(column) != 0; }
    // The set's column names, in order.
    QStringList columnNames() const;

    // Writing, for a set over one table: update() rewrites columns of the current row;
    // addNew() appends a row and returns its key (a table cursor stays where it was, a query
    // cursor adds the key to its end); deleteCurrent() removes the current row, after which
    // next()/previous() go on from where it stood. Values for Single columns are rounded
    // through float. Each throws DbError (no current row, a rule of the file, ...).
    void update(const Fields &fields);
    std::int64_t addNew(const Fields &fields);
    void deleteCurrent();

protected:
    enum class At { BeforeFirst, Row, AfterLast };

    explicit Cursor(std::shared_ptr<Database> db) : db_(std::move(db)) {}

    // The table rows are written to; empty when the set cannot be written.
    virtual QString writableTable() const = 0;
    // Reads the row with the key into values, and the column names into names when asked;
    // false when the row is gone.
    virtual bool loadRow(std::int64_t key, std::vector<SqlValue> &values, QStringList *names) const = 0;
    virtual void rowAdded(std::int64_t key) { (void)key; }
    virtual void rowDeleted() {}

    void setRow(std::int64_t key)
    {
        at_ = At::Row;
        key_ = key;
    }
    void setOff(At at) { at_ = at; }
    At at() const { return at_; }
    std::int64_t key() const { return key_; }
    // Clears the cached row so the next read goes to the file.
    void forgetRow() const { cache_.valid = false; }

    // A statement prepared once per cursor, by name.
    Statement &statement(const QString &name, const QString &sql);
    void dropStatements() { statements_.clear(); }

private:
    const std::vector<SqlValue> *row() const;
    SqlValue forColumn(const QString &column, const SqlValue &v) const;

    std::shared_ptr<Database> db_;
    At at_ = At::BeforeFirst;
    std::int64_t key_ = 0;
    std::map<QString, Statement> statements_;

    struct Cache {
        bool valid = false;
        bool exists = false;
        std::int64_t key = 0;
        std::int64_t changes = -1;
        std::vector<SqlValue> values;
    };
    mutable Cache cache_;
    mutable QStringList names_;
    mutable QHash<QString, int> positions_;
};

// A table-type record set: walks one table in the order of a logical index (see
// TableDef::indexes; "ID" orders by the row key alone). Each move is one indexed keyset
// query; no rows are loaded beyond the current one.
class TableCursor : public Cursor {
public:
    enum class Seek { Equal, GreaterOrEqual };

    // Opens the table on its first logical index (none for Control), before the first row.
    TableCursor(std::shared_ptr<Database> db, const QString &table);

    const QString &table() const { return table_; }
    const QString &index() const { return index_; }
    // Switches the order, keeping the same current row; false (nothing changed) for a name
    // the table has no index of.
    bool setIndex(const QString &logicalName);
    // Finds the first row, in index order, whose index column equals key ("=") or is at or
    // after key (">="); text compares without case. Not found: false, position unchanged.
    bool seek(Seek op, const SqlValue &key);

    bool first() override;
    bool last() override;
    bool next() override;
    bool previous() override;
    bool gotoBookmark(std::int64_t key) override;
    std::int64_t recordCount() override;

protected:
    QString writableTable() const override { return table_; }
    bool loadRow(std::int64_t key, std::vector<SqlValue> &values, QStringList *names) const override;

private:
    bool take(Statement &s, At otherwise);
    bool move(bool forward);
    std::optional<SqlValue> currentKeyValue();
    QString select(const QString &where, bool descending) const;

    QString table_;
    QString quotedTable_;
    const TableDef *def_ = nullptr;
    QString index_;
    QString column_; // empty: the row key alone
    SqlValue keyValue_;
    mutable std::optional<Statement> rowStatement_;
};

// A query record set: runs a SQL text in the program's dialect (translated, parameters
// bound). A plain selection from one table (no DISTINCT, grouping, aggregate or join) keeps
// only the keys of its rows, in the query's order, reads columns of the current row on
// demand and can be written; any other query (aggregates, DISTINCT) keeps its rows'
// values and is read-only.
class QueryCursor : public Cursor {
public:
    QueryCursor(std::shared_ptr<Database> db, const QString &text, const std::vector<SqlValue> &params = {});

    // Whether the set holds row keys of one table (and can be written).
    bool keyed() const { return !table_.isEmpty(); }

    bool first() override;
    bool last() override;
    bool next() override;
    bool previous() override;
    bool gotoBookmark(std::int64_t key) override;
    std::int64_t recordCount() override { return static_cast<std::int64_t>(size()); }

    // Moves to the first / last / next / previous row of the set that meets the criteria
    // (a WHERE condition in the program's dialect, over the set's table); false and position
    // unchanged when none does. Keyed sets only.
    bool findFirst(const QString &criteria, const std::vector<SqlValue> &params = {});
    bool findLast(const QString &criteria, const std::vector<SqlValue> &params = {});
    bool findNext(const QString &criteria, const std::vector<SqlValue> &params = {});
    bool findPrevious(const QString &criteria, const std::vector<SqlValue> &params = {});

protected:
    QString writableTable() const override { return table_; }
    bool loadRow(std::int64_t key, std::vector<SqlValue> &values, QStringList *names) const override;
    void rowAdded(std::int64_t key) override;
    void rowDeleted() override;

private:
    std::size_t size() const { return keyed() ? keys_.size() : rows_.size(); }
    std::int64_t keyAt(std::size_t i) const { return keyed() ? keys_[i] : static_cast<std::int64_t>(i + 1); }
    bool moveTo(std::size_t i);
    bool find(const QString &criteria, const std::vector<SqlValue> &params, std::ptrdiff_t from, int step);

    QString table_;      // keyed: the table behind the rows
    QString tableRef_;   // its name or alias in the text
    QString selectList_; // keyed: what one row reads
    std::vector<std::int64_t> keys_;
    std::vector<std::vector<SqlValue>> rows_; // not keyed: the rows themselves
    QStringList columns_;
    std::size_t pos_ = 0;      // index of the current row while on a row
    bool afterDelete_ = false; // the row at pos_ is the one that followed a deleted row
    mutable std::optional<Statement> rowStatement_;
};

} // namespace tarvo
