// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ledger/Cursor.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

// The one record set a record object works on, in table mode (a table-type cursor walking
// a logical index) or in query mode (a cursor over a SQL text), together with the object's
// current row (CurrentBookmark). Column reads follow the record set's position; whether a
// row counts as current at all is the bookmark's business, so the two may differ after a
// move that the object does not take as "making current".
class RecordSet {
public:
    // Opens the table in table mode on index, before its first row. noCurrent is what the
    // object shows when a column is read without a current row.
    RecordSet(std::shared_ptr<Database> db, QString table, QString index, std::function<void()> noCurrent);

    const std::shared_ptr<Database> &database() const { return db_; }
    Cursor &cursor() const { return query_ ? static_cast<Cursor &>(*query_) : static_cast<Cursor &>(*table_); }
    bool sqlMode() const { return query_ != nullptr; }
    // The table-type cursor, also while in query mode (kept for the return to table mode).
    TableCursor &table() const { return *table_; }
    QueryCursor *query() const { return query_.get(); }

    // Back to table mode: a fresh table-type cursor on the starting index, before its first
    // row; the current row is left to the caller.
    void openTable();
    // Back to table mode with the first row current (none when the table is empty).
    void returnToTable();
    // returnToTable when in query mode.
    void leaveQueryMode()
    {
        if (query_)
            returnToTable();
    }
    // Query mode on the text (the program's dialect; user text only in params). Throws
    // DbError and leaves mode, record set and current row as they were when the engine
    // refuses the text.
    void openQuery(const QString &text, const std::vector<SqlValue> &params = {});

    // Whether the record set holds no row (one indexed lookup in table mode).
    bool empty() const;

    bool hasCurrent() const { return current_.has_value(); }
    std::int64_t currentBookmark() const { return current_.value_or(0); }
    // Takes the record set's position as the current row (none when it stands off the rows).
    void takePosition();
    void clearCurrent() { current_.reset(); }
    // Makes the row with the key current and moves the record set onto it; false (no
    // current row) when the record set does not hold it.
    bool makeCurrent(std::int64_t key);

    // The first (last) row becomes current, none when there are no rows; whether there was one.
    bool endCurrent(bool first);
    bool firstCurrent() { return endCurrent(true); }
    bool lastCurrent() { return endCurrent(false); }
    // The next (previous) row becomes current. Past the end (beginning) the last (first) row
    // stays current and the result is false; with no rows none is current.
    bool step(bool forward);
    bool moveNext() { return step(true); }
    bool movePrevious() { return step(false); }

    // The record set, standing on the current row when it had moved off the rows.
    Cursor &position() const;
    // The record set's column for the current row; without one, noCurrent and null.
    SqlValue read(const QString &column) const;

private:
    std::shared_ptr<Database> db_;
    QString tableName_;
    QString startIndex_;
    std::function<void()> noCurrent_;
    std::unique_ptr<TableCursor> table_;
    std::unique_ptr<QueryCursor> query_;
    std::optional<std::int64_t> current_;
};

// A zero (or null) date: "not given" in the date arguments of the stores.
bool IsZeroDate(const QDate &date);

// The shortest decimal text of an account number that reads back as the same float
// ("1000.1", "9999.9", "1000").
QString AccountNumberText(float number);

} // namespace tarvo
