// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/RecordSet.h"

#include "ledger/DbError.h"

#include <charconv>

namespace tarvo {

RecordSet::RecordSet(std::shared_ptr<Database> db, QString table, QString index, std::function<void()> noCurrent)
    : db_(std::move(db)), tableName_(std::move(table)), startIndex_(std::move(index)), noCurrent_(std::move(noCurrent))
{
    // The constructor always opens the table, so table_ is never null and cursor() and table() can
    // dereference it.
    openTable();
}

void RecordSet::openTable()
{
    // The new cursor is made and indexed before it replaces table_, so a throw from setIndex
    // leaves the old cursor in place. Dropping query_ afterwards switches to table mode.
    auto table = std::make_unique<TableCursor>(db_, tableName_);
    table->setIndex(startIndex_);
    table_ = std::move(table);
    query_.reset();
}

void RecordSet::returnToTable()
{
    openTable();
    firstCurrent();
}

void RecordSet::openQuery(const QString &text, const std::vector<SqlValue> &params)
{
    // Built first, so a refused text changes nothing.
    auto query = std::make_unique<QueryCursor>(db_, text, params);
    // Replacing query_ destroys any earlier query cursor, so a new query replaces the old one
    // instead of stacking on it.
    query_ = std::move(query);
}

bool RecordSet::empty() const
{
    // In query mode the query's record count decides. In table mode the engine is asked whether
    // any row exists, with the table name bracket-quoted.
    if (query_)
        return query_->recordCount() == 0;
    return db_->queryValue(QStringLiteral("SELECT EXISTS (SELECT 1 FROM [%1])").arg(tableName_)).toInt64() == 0;
}

void RecordSet::takePosition()
{
    // A position before the first row or after the last means there is no current row, not a stale
    // bookmark.
    const Cursor &c = cursor();
    if (c.isBOF() || c.isEOF())
        current_.reset();
    else
        current_ = c.bookmark();
}

bool RecordSet::makeCurrent(std::int64_t key)
{
    if (cursor().gotoBookmark(key)) {
        current_ = key;
        return true;
    }
    current_.reset();
    return false;
}

bool RecordSet::endCurrent(bool first)
{
    if (first ? cursor().first() : cursor().last()) {
        takePosition();
        return true;
    }
    current_.reset();
    return false;
}

bool RecordSet::step(bool forward)
{
    if (forward ? cursor().next() : cursor().previous()) {
        takePosition();
        return true;
    }
    // A move that runs off the rows falls back to the nearest end. For example, next on the last
    // row fails, and endCurrent(false) makes the last row current again.
    endCurrent(!forward);
    return false;
}

Cursor &RecordSet::position() const
{
    Cursor &c = cursor();
    // The cursor is moved back only when it stands off the rows; a cursor standing on some other
    // row than current_ is left there.
    if (current_ && (c.isBOF() || c.isEOF()))
        c.gotoBookmark(*current_);
    return c;
}

SqlValue RecordSet::read(const QString &column) const
{
    if (!current_) {
        if (noCurrent_)
            noCurrent_();
        return SqlValue();
    }
    return position().value(column);
}

bool IsZeroDate(const QDate &date)
{
    return !date.isValid() || date == ZeroDate;
}

// to_chars in fixed format with no precision gives the shortest text that reads back as the same
// float: 1000.1f gives "1000.1" and 1000.0f gives "1000". The output is not null-terminated, so
// the length comes from result.ptr.
QString AccountNumberText(float number)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed);
    return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

} // namespace tarvo
