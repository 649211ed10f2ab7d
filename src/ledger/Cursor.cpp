// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/Cursor.h"

#include "ledger/DbError.h"
#include "ledger/Schema.h"
#include "ledger/SqlDialect.h"

#include <cmath>
#include <sqlite3.h>

namespace tarvo {

namespace {

// Gives each cursor a current position (a row key or a place before the first or after the last
// row), a cache of prepared statements by name and a cached copy of the current row that is read
// again when the key or the database's change stamp differs. Reads go through row() and value();
// update, addNew and deleteCurrent build SQL against writableTable, convert bound values with
// forColumn and tell the subclass through rowAdded and rowDeleted. TableCursor walks a table one
// LIMIT 1 query at a time in index order with rowid as tiebreaker. QueryCursor runs its query
// once, keeping either the rowids of a single-table select, whose rows are read again by rowid, or
// every row's values, and moves by position in that list.
QString bracket(const QString &name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

DbError noSuchColumn(const QString &column)
{
    return DbError(SQLITE_ERROR, QStringLiteral("Item not found in this collection: ") + column, ErrorKind::Other);
}

// Reads the row with the key through a "... WHERE rowid = ?1" statement.
bool readRow(Statement &s, std::int64_t key, std::vector<SqlValue> &values)
{
    s.bindInt64(1, key);
    const bool found = s.step();
    if (found) {
        for (int i = 0; i < s.columnCount(); ++i)
            values.push_back(s.value(i));
    }
    // Reset on both outcomes so the cached statement can be bound and stepped again; when no row
    // is found, values is left untouched.
    s.reset();
    return found;
}

DbError noCurrentRow()
{
    return DbError(SQLITE_MISUSE, QStringLiteral("No current record."), ErrorKind::Other);
}

} // namespace

// ---------------------------------------------------------------- Cursor

Statement &Cursor::statement(const QString &name, const QString &sql)
{
    // The SQL is used only on the first request for a name, so a name must always stand for the
    // same text; callers whose SQL varies pass the SQL itself as the name.
    auto it = statements_.find(name);
    if (it == statements_.end())
        it = statements_.emplace(name, db_->prepare(sql)).first;
    return it->second;
}

const std::vector<SqlValue> *Cursor::row() const
{
    // Not on a row: null without touching the cache.
    if (at_ != At::Row)
        return nullptr;
    const std::int64_t changes = db_->changeStamp();
    // A different key or change stamp means the cached values may be stale, so the row is fetched
    // again.
    if (!cache_.valid || cache_.key != key_ || cache_.changes != changes) {
        cache_.values.clear();
        // Column positions are set up before the first row is cached, so value() can map a name
        // onto these values.
        if (names_.isEmpty())
            columnNames();
        // False when the row no longer exists; the position still says Row, but hasCurrent then
        // reports false.
        cache_.exists = loadRow(key_, cache_.values, nullptr);
        cache_.key = key_;
        cache_.changes = changes;
        cache_.valid = true;
    }
    return cache_.exists ? &cache_.values : nullptr;
}

bool Cursor::hasCurrent() const
{
    return row() != nullptr;
}

SqlValue Cursor::value(const QString &column) const
{
    const std::vector<SqlValue> *values = row();
    if (names_.isEmpty())
        columnNames();
    // Lookup is by lowercased name, so column names match regardless of case.
    const auto it = positions_.constFind(column.toLower());
    if (it == positions_.constEnd())
        throw noSuchColumn(column);
    // A known column with no current row reads as a null SqlValue; an unknown column throws even
    // then.
    if (!values || *it >= static_cast<int>(values->size()))
        return SqlValue();
    return (*values)[*it];
}

Currency Cursor::currency(const QString &column) const
{
    const SqlValue v = value(column);
    // A Real is scaled by Currency::Scale and rounded to the nearest integer by llround; an
    // unparsable text gives a default Currency.
    if (v.type() == SqlValue::Type::Real)
        return Currency::fromRaw(std::llround(v.toDouble() * Currency::Scale));
    if (v.type() == SqlValue::Type::Text)
        return Currency::parse(v.toText().toStdString()).value_or(Currency());
    // Any other type is taken as the already scaled integer.
    return Currency::fromRaw(v.toInt64());
}

QStringList Cursor::columnNames() const
{
    if (names_.isEmpty()) {
        // Names come with the first row read; an empty set asks the statement itself.
        std::vector<SqlValue> ignored;
        QStringList names;
        // Key 0 serves only to reach the statement for its names; any row values are discarded.
        loadRow(0, ignored, &names);
        names_ = names;
        for (int i = 0; i < names.size(); ++i)
            positions_.insert(names[i].toLower(), i);
    }
    return names_;
}

SqlValue Cursor::forColumn(const QString &column, const SqlValue &v) const
{
    const TableDef *def = Schema::Table(writableTable());
    const ColumnDef *c = def ? def->column(column) : nullptr;
    // Values for a Single column are narrowed to float before binding; other columns, and tables
    // without a schema entry, keep the value as given.
    if (c && c->type == ColumnType::Single && (v.type() == SqlValue::Type::Real || v.type() == SqlValue::Type::Integer))
        return SqlValue(static_cast<float>(v.toDouble()));
    return v;
}

void Cursor::update(const Fields &fields)
{
    const QString table = writableTable();
    if (table.isEmpty())
        throw DbError(SQLITE_READONLY, QStringLiteral("The record set is not updatable."), ErrorKind::Other);
    if (!hasCurrent())
        throw noCurrentRow();
    // The checks come first, so an empty field list still throws on a read-only set or with no
    // current row.
    if (fields.empty())
        return;
    QStringList sets;
    for (const auto &f : fields)
        sets << bracket(f.first) + QStringLiteral(" = ?");
    const QString sql =
        QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(bracket(table), sets.join(QStringLiteral(", ")));
    // The SQL text is the cache name, giving one prepared statement per distinct list of columns.
    Statement &s = statement(sql, sql);
    int i = 1;
    for (const auto &f : fields)
        s.bind(i++, forColumn(f.first, f.second));
    // The rowid takes the last placeholder, numbered one past the fields.
    s.bindInt64(i, key_);
    s.run();
    forgetRow();
}

std::int64_t Cursor::addNew(const Fields &fields)
{
    const QString table = writableTable();
    if (table.isEmpty())
        throw DbError(SQLITE_READONLY, QStringLiteral("The record set is not updatable."), ErrorKind::Other);
    QString sql;
    if (fields.empty()) {
        // With no fields every column takes its default.
        sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(bracket(table));
    } else {
        QStringList columns, marks;
        for (const auto &f : fields) {
            columns << bracket(f.first);
            marks << QStringLiteral("?");
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(bracket(table), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }
    // Prepared once per cursor and column set: postings add rows by the thousand.
    Statement &s = statement(sql, sql);
    int i = 1;
    for (const auto &f : fields)
        s.bind(i++, forColumn(f.first, f.second));
    s.run();
    // The new rowid is reported to the subclass; the cursor's position is not changed here.
    const std::int64_t key = db_->lastInsertRowId();
    rowAdded(key);
    return key;
}

void Cursor::deleteCurrent()
{
    const QString table = writableTable();
    if (table.isEmpty())
        throw DbError(SQLITE_READONLY, QStringLiteral("The record set is not updatable."), ErrorKind::Other);
    if (!hasCurrent())
        throw noCurrentRow();
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(bracket(table));
    Statement &s = statement(sql, sql);
    s.bindInt64(1, key_);
    s.run();
    forgetRow();
    // Called after the DELETE has run, while the position still refers to the deleted row.
    rowDeleted();
}

// ---------------------------------------------------------------- TableCursor

TableCursor::TableCursor(std::shared_ptr<Database> db, const QString &table)
    : Cursor(std::move(db)), table_(table), quotedTable_(bracket(table)), def_(Schema::Table(table))
{
    if (!database()->hasTable(table))
        throw DbError(SQLITE_ERROR, QStringLiteral("no such table: ") + table, ErrorKind::Other);
    // The first index in the schema definition is the starting order; with no schema entry or no
    // index, column_ stays empty and rows are ordered by rowid.
    if (def_ && !def_->indexes.empty()) {
        index_ = def_->indexes.front().logicalName;
        column_ = def_->indexes.front().column;
    }
}

bool TableCursor::setIndex(const QString &logicalName)
{
    const IndexDef *i = def_ ? def_->index(logicalName) : nullptr;
    if (!i)
        return false;
    if (i->logicalName == index_)
        return true;
    // Remembered before the switch, since the position must be found again under the new order.
    const std::optional<std::int64_t> current = at() == At::Row ? std::optional<std::int64_t>(key()) : std::nullopt;
    index_ = i->logicalName;
    column_ = i->column;
    // Cached statements embed the old column in their SQL and must be prepared again.
    dropStatements();
    // Off-row positions (before first, after last) are kept as they are.
    if (current)
        gotoBookmark(*current);
    return true;
}

QString TableCursor::select(const QString &where, bool descending) const
{
    const QString dir = descending ? QStringLiteral(" DESC") : QString();
    // NULL keeps the key in column 1 when there is no index, so take() can always read it.
    const QString keyCol = column_.isEmpty() ? QStringLiteral("NULL") : bracket(column_);
    const QString order =
        column_.isEmpty() ? QStringLiteral("rowid") + dir : bracket(column_) + dir + QStringLiteral(", rowid") + dir;
    return QStringLiteral("SELECT rowid, %1 FROM %2%3 ORDER BY %4 LIMIT 1")
        .arg(keyCol, quotedTable_, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where, order);
}

bool TableCursor::take(Statement &s, At otherwise)
{
    const bool found = s.step();
    if (found) {
        setRow(s.int64(0));
        keyValue_ = s.value(1);
    } else if (otherwise != At::Row) {
        setOff(otherwise);
    }
    s.reset();
    return found;
}

bool TableCursor::first()
{
    // On an empty table the position goes after the last row, so a later previous() calls last().
    return take(statement(QStringLiteral("first"), select(QString(), false)), At::AfterLast);
}
bool TableCursor::last()
{
    return take(statement(QStringLiteral("last"), select(QString(), true)), At::BeforeFirst);
}

std::optional<SqlValue> TableCursor::currentKeyValue()
{
    // No index: the key is null and moves go by rowid alone.
    if (column_.isEmpty())
        return SqlValue();
    // The row may have been rewritten since we stood on it; its key now decides the order.
    Statement &s =
        statement(QStringLiteral("locate"),
                  QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid = ?1").arg(bracket(column_), quotedTable_));
    s.bindInt64(1, key());
    // If the row is gone, the key remembered at the last move is used instead.
    if (s.step())
        keyValue_ = s.value(1);
    s.reset();
    return keyValue_;
}

bool TableCursor::next()
{
    return move(true);
}
bool TableCursor::previous()
{
    return move(false);
}

bool TableCursor::move(bool forward)
{
    const At entry = forward ? At::BeforeFirst : At::AfterLast;
    const At beyond = forward ? At::AfterLast : At::BeforeFirst;
    // Moving forward from before the first row is the same as first(); backward from after the
    // last is last().
    if (at() == entry)
        return forward ? first() : last();
    if (at() == beyond)
        return false;
    const SqlValue k = *currentKeyValue();
    const QString name = forward ? QStringLiteral("next") : QStringLiteral("prev");
    const QString beyondKey = forward ? QStringLiteral("rowid > ?2") : QStringLiteral("rowid < ?2");
    if (column_.isEmpty()) {
        Statement &s = statement(name, select(beyondKey, !forward));
        s.bindInt64(2, key());
        return take(s, beyond);
    }
    const QString col = bracket(column_);
    // IS matches null with null, so rows sharing the key, null included, are stepped through by
    // rowid first.
    Statement &same = statement(name + QStringLiteral("Same"),
                                select(QStringLiteral("%1 IS ?1 AND %2").arg(col, beyondKey), !forward));
    same.bind(1, k).bindInt64(2, key());
    if (take(same, At::Row))
        return true;
    // Nulls sort first: after a null come the values; before one, nothing.
    if (k.isNull()) {
        if (!forward) {
            setOff(beyond);
            return false;
        }
        return take(statement(QStringLiteral("nextNotNull"), select(col + QStringLiteral(" IS NOT NULL"), false)),
                    beyond);
    }
    Statement &other = statement(name + QStringLiteral("Other"),
                                 select(col + (forward ? QStringLiteral(" > ?1") : QStringLiteral(" < ?1")), !forward));
    other.bind(1, k);
    // Forward, a miss goes past the end; backward, it keeps the position so the null rows can
    // still be tried.
    const bool found = take(other, forward ? beyond : At::Row);
    if (found || forward)
        return found;
    return take(statement(QStringLiteral("prevNull"), select(col + QStringLiteral(" IS NULL"), true)), beyond);
}

bool TableCursor::seek(Seek op, const SqlValue &keyValue)
{
    SqlValue k = keyValue;
    const ColumnDef *c = def_ && !column_.isEmpty() ? def_->column(column_) : nullptr;
    // A Single key is compared as float, so it equals the stored float value.
    if (c && c->type == ColumnType::Single)
        k = SqlValue(static_cast<float>(keyValue.toDouble()));
    const QString col = column_.isEmpty() ? QStringLiteral("rowid") : bracket(column_);
    Statement &s = op == Seek::Equal
                       ? statement(QStringLiteral("seekEq"), select(QStringLiteral("%1 = ?1").arg(col), false))
                       : statement(QStringLiteral("seekGe"), select(QStringLiteral("%1 >= ?1").arg(col), false));
    s.bind(1, k);
    // The first match in index order becomes current; a miss leaves the position untouched.
    return take(s, At::Row);
}

bool TableCursor::gotoBookmark(std::int64_t key)
{
    // Found by rowid whatever the index, while still reading the index column as the key for later
    // moves.
    Statement &s = statement(QStringLiteral("bookmark"),
                             QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid = ?1")
                                 .arg(column_.isEmpty() ? QStringLiteral("NULL") : bracket(column_), quotedTable_));
    s.bindInt64(1, key);
    return take(s, At::Row);
}

std::int64_t TableCursor::recordCount()
{
    // Counts the whole table; the position plays no part.
    Statement &s = statement(QStringLiteral("count"), QStringLiteral("SELECT COUNT(*) FROM %1").arg(quotedTable_));
    s.step();
    const std::int64_t n = s.int64(0);
    s.reset();
    return n;
}

bool TableCursor::loadRow(std::int64_t key, std::vector<SqlValue> &values, QStringList *names) const
{
    // Prepared once on first use; the column names come from the prepared statement, so they are
    // available even when no row exists.
    if (!rowStatement_)
        rowStatement_.emplace(
            database()->prepare(QStringLiteral("SELECT * FROM %1 WHERE rowid = ?1").arg(quotedTable_)));
    Statement &s = *rowStatement_;
    for (int i = 0; names && i < s.columnCount(); ++i)
        *names << s.columnName(i);
    return readRow(s, key, values);
}

// ---------------------------------------------------------------- QueryCursor

namespace {

QString unquote(const QString &name)
{
    // Drops the first and last character when the first is an opening quote: "[Accounts]" gives
    // Accounts.
    if (name.size() >= 2 &&
        (name.front() == QLatin1Char('[') || name.front() == QLatin1Char('"') || name.front() == QLatin1Char('`')))
        return name.mid(1, name.size() - 2);
    return name;
}

} // namespace

QueryCursor::QueryCursor(std::shared_ptr<Database> db, const QString &text, const std::vector<SqlValue> &params)
    : Cursor(std::move(db))
{
    const QString sql = SqlDialect::Translate(text);
    if (const auto simple = SqlDialect::SimpleSelectOf(sql)) {
        // The rowid comes first as tarvo_key so each result row's key is collected, and is skipped
        // when the column names are taken.
        const QString keySql = QStringLiteral("SELECT %1.rowid AS tarvo_key, %2 FROM %3")
                                   .arg(simple->tableRef, simple->selectList.trimmed(), simple->rest);
        Statement s = database()->prepare(keySql);
        s.bindAll(params);
        for (int i = 1; i < s.columnCount(); ++i)
            columns_ << s.columnName(i);
        while (s.step())
            keys_.push_back(s.int64(0));
        table_ = unquote(simple->table);
        tableRef_ = simple->tableRef;
        selectList_ = simple->selectList.trimmed();
        QString from = simple->table;
        // The alias is kept so the select list's references resolve in the per-row statement.
        if (simple->tableRef != simple->table)
            from += QLatin1Char(' ') + simple->tableRef;
        // Values are read by rowid when needed, so they reflect later writes to the table.
        rowStatement_.emplace(database()->prepare(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3.rowid = ?1").arg(selectList_, from, tableRef_)));
    } else {
        Statement s = database()->prepare(sql);
        s.bindAll(params);
        for (int i = 0; i < s.columnCount(); ++i)
            columns_ << s.columnName(i);
        // A query that is not a simple select is run to the end now, and every row's values are
        // kept; later changes to the table are not seen.
        while (s.step()) {
            std::vector<SqlValue> row;
            for (int i = 0; i < s.columnCount(); ++i)
                row.push_back(s.value(i));
            rows_.push_back(std::move(row));
        }
    }
}

bool QueryCursor::loadRow(std::int64_t key, std::vector<SqlValue> &values, QStringList *names) const
{
    if (names)
        *names = columns_;
    if (!keyed()) {
        // Without rowids, key is a 1-based position: key 1 is rows_[0].
        if (key < 1 || key > static_cast<std::int64_t>(rows_.size()))
            return false;
        values = rows_[static_cast<std::size_t>(key - 1)];
        return true;
    }
    return readRow(*rowStatement_, key, values);
}

bool QueryCursor::moveTo(std::size_t i)
{
    // Cleared on every move, including one that fails.
    afterDelete_ = false;
    if (i >= size())
        return false;
    pos_ = i;
    setRow(keyAt(i));
    return true;
}

bool QueryCursor::first()
{
    if (!moveTo(0)) {
        setOff(At::AfterLast);
        return false;
    }
    return true;
}

bool QueryCursor::last()
{
    // The size check comes first because size() - 1 would wrap around on an empty list.
    if (size() == 0 || !moveTo(size() - 1)) {
        setOff(At::BeforeFirst);
        return false;
    }
    return true;
}

bool QueryCursor::next()
{
    if (at() == At::BeforeFirst)
        return first();
    if (at() == At::AfterLast)
        return false;
    // After a delete the keys have shifted down, so pos_ already holds the following row: keys 10,
    // 11, 12 with 11 deleted leave 10, 12, and pos_ 1 is now 12.
    const std::size_t target = afterDelete_ ? pos_ : pos_ + 1;
    if (moveTo(target))
        return true;
    setOff(At::AfterLast);
    return false;
}

bool QueryCursor::previous()
{
    if (at() == At::AfterLast)
        return last();
    if (at() == At::BeforeFirst)
        return false;
    // pos_ 0 has no predecessor, and pos_ - 1 would wrap; after a delete pos_ - 1 is still the row
    // before.
    if (pos_ > 0 && moveTo(pos_ - 1))
        return true;
    setOff(At::BeforeFirst);
    return false;
}

bool QueryCursor::gotoBookmark(std::int64_t key)
{
    for (std::size_t i = 0; i < size(); ++i) {
        if (keyAt(i) == key)
            return moveTo(i);
    }
    return false;
}

void QueryCursor::rowAdded(std::int64_t key)
{
    // A new key goes at the end of the list whatever the query's order.
    keys_.push_back(key);
}

void QueryCursor::rowDeleted()
{
    // The position stays on the deleted key (nothing to read) until the next move.
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(pos_));
    afterDelete_ = true;
}

bool QueryCursor::find(const QString &criteria, const std::vector<SqlValue> &params, std::ptrdiff_t from, int step)
{
    if (!keyed())
        throw DbError(SQLITE_ERROR, QStringLiteral("Operation is not supported for this type of object."),
                      ErrorKind::Other);
    // Parameter 1 is the rowid under test; the caller's parameters follow from 2.
    Statement s = database()->prepare(QStringLiteral("SELECT 1 FROM %1 %2 WHERE %2.rowid = ?1 AND (%3)")
                                          .arg(bracket(table_), tableRef_, SqlDialect::Translate(criteria)));
    for (std::size_t i = 0; i < params.size(); ++i)
        s.bind(static_cast<int>(i + 2), params[i]);
    // Keys are tested one by one from from in the step direction, and the first match becomes
    // current; a start of -1 or past the end tests nothing.
    for (std::ptrdiff_t i = from; i >= 0 && i < static_cast<std::ptrdiff_t>(keys_.size()); i += step) {
        s.bindInt64(1, keys_[static_cast<std::size_t>(i)]);
        const bool match = s.step();
        s.reset();
        if (match)
            return moveTo(static_cast<std::size_t>(i));
    }
    return false;
}

bool QueryCursor::findFirst(const QString &criteria, const std::vector<SqlValue> &params)
{
    return find(criteria, params, 0, 1);
}

bool QueryCursor::findLast(const QString &criteria, const std::vector<SqlValue> &params)
{
    return find(criteria, params, static_cast<std::ptrdiff_t>(keys_.size()) - 1, -1);
}

bool QueryCursor::findNext(const QString &criteria, const std::vector<SqlValue> &params)
{
    if (at() == At::AfterLast)
        return false;
    const std::ptrdiff_t start =
        at() == At::BeforeFirst ? 0 : static_cast<std::ptrdiff_t>(pos_) + (afterDelete_ ? 0 : 1);
    return find(criteria, params, start, 1);
}

bool QueryCursor::findPrevious(const QString &criteria, const std::vector<SqlValue> &params)
{
    if (at() == At::BeforeFirst)
        return false;
    const std::ptrdiff_t start =
        at() == At::AfterLast ? static_cast<std::ptrdiff_t>(keys_.size()) - 1 : static_cast<std::ptrdiff_t>(pos_) - 1;
    return find(criteria, params, start, -1);
}

} // namespace tarvo
