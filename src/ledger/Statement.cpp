// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/Statement.h"

#include "ledger/Database.h"
#include "ledger/DbError.h"

#include <sqlite3.h>

namespace tarvo {

// Owns one compiled sqlite3_stmt and finalizes it in the destructor or when a moved-in statement
// replaces it. The shared Database pointer keeps the connection open for as long as the statement
// lives. A statement is used as bind, then step until false, then reset, and can be used again
// after reset. Binding and stepping failures throw DbError, and a failed step resets the statement
// first. Column readers work only on the row that the last step returned, and value() turns
// SQLite's storage class into the matching SqlValue kind.
Statement::Statement(std::shared_ptr<Database> db, const QString &sql) : db_(std::move(db))
{
    const QByteArray text = sql.toUtf8();
    // The UTF-8 byte length is passed, so no terminator is needed. With a null tail pointer,
    // SQLite compiles only the first statement of the text and ignores the rest.
    const int rc = sqlite3_prepare_v2(db_->handle(), text.constData(), static_cast<int>(text.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        // The error is read from the connection before finalize runs, so it keeps the prepare
        // failure's code and message.
        const DbError error = DbError::fromConnection(db_->handle(), rc);
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw error;
    }
    // SQLite returns OK with no statement for text that holds only whitespace or comments.
    if (!stmt_)
        throw DbError(SQLITE_MISUSE, QStringLiteral("Empty SQL text"), ErrorKind::Other);
}

Statement::~Statement()
{
    if (stmt_)
        sqlite3_finalize(stmt_);
}

Statement::Statement(Statement &&other) noexcept : db_(std::move(other.db_)), stmt_(other.stmt_)
{
    // The moved-from object keeps a null handle, so its destructor finalizes nothing.
    other.stmt_ = nullptr;
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    // A self-move would otherwise finalize the handle it is about to keep.
    if (this != &other) {
        if (stmt_)
            sqlite3_finalize(stmt_);
        db_ = std::move(other.db_);
        stmt_ = other.stmt_;
        other.stmt_ = nullptr;
    }
    return *this;
}

namespace {
// The connection comes from the statement itself, so bind helpers need no Database. Any non-OK
// bind result throws, for example an index outside the statement's parameters.
void check(sqlite3_stmt *stmt, int rc)
{
    if (rc != SQLITE_OK)
        throw DbError::fromConnection(sqlite3_db_handle(stmt), rc);
}
} // namespace

Statement &Statement::bind(int index, const SqlValue &value)
{
    switch (value.type()) {
    case SqlValue::Type::Null:
        return bindNull(index);
    case SqlValue::Type::Integer:
        return bindInt64(index, value.toInt64());
    case SqlValue::Type::Real:
        return bindDouble(index, value.toDouble());
    case SqlValue::Type::Text:
        return bindText(index, value.toText());
    case SqlValue::Type::Blob: {
        const QByteArray bytes = value.toBlob();
        check(stmt_,
              sqlite3_bind_blob(stmt_, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
        return *this;
    }
    }
    // Reached only for a Type value outside the five enumerators.
    return *this;
}

Statement &Statement::bindText(int index, const QString &value)
{
    // The length is counted in UTF-8 bytes, not QChars: "é" is one QChar but two bytes.
    const QByteArray bytes = value.toUtf8();
    check(stmt_, sqlite3_bind_text(stmt_, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
    return *this;
}

Statement &Statement::bindInt64(int index, std::int64_t value)
{
    check(stmt_, sqlite3_bind_int64(stmt_, index, value));
    return *this;
}

Statement &Statement::bindDouble(int index, double value)
{
    check(stmt_, sqlite3_bind_double(stmt_, index, value));
    return *this;
}

Statement &Statement::bindNull(int index)
{
    check(stmt_, sqlite3_bind_null(stmt_, index));
    return *this;
}

Statement &Statement::bindAll(const std::vector<SqlValue> &values)
{
    // Parameters count from 1, so values[0] goes to index 1. A vector longer than the parameter
    // list throws on the first extra index. A shorter one leaves the later bindings as they were.
    for (std::size_t i = 0; i < values.size(); ++i)
        bind(static_cast<int>(i + 1), values[i]);
    return *this;
}

bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any code other than ROW or DONE, such as busy or a constraint failure, is captured before
    // the reset, so the reset cannot change the reported error.
    const DbError error = DbError::fromConnection(db_->handle(), rc);
    sqlite3_reset(stmt_);
    throw error;
}

void Statement::run()
{
    // Rows are stepped through and dropped. If step throws, it has already reset the statement, so
    // the reset below runs only on success.
    while (step()) {
    }
    reset();
}

void Statement::reset()
{
    sqlite3_reset(stmt_);
}
void Statement::clearBindings()
{
    // Sets every parameter back to NULL, which reset alone does not do.
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(stmt_);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(stmt_, column));
}

int Statement::columnIndex(const QString &name) const
{
    const int n = columnCount();
    // A linear scan, so when two result columns share a name, the first one wins.
    for (int i = 0; i < n; ++i) {
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}
std::int64_t Statement::int64(int column) const
{
    // SQLite converts a non-integer value, and a NULL reads as 0.
    return sqlite3_column_int64(stmt_, column);
}
double Statement::real(int column) const
{
    return sqlite3_column_double(stmt_, column);
}

QString Statement::text(int column) const
{
    // The text pointer is fetched before the byte count, as SQLite requires, so the count is that
    // of the UTF-8 text. A SQL NULL gives a null pointer and a null QString.
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, column));
    return bytes ? QString::fromUtf8(bytes, sqlite3_column_bytes(stmt_, column)) : QString();
}

SqlValue Statement::value(int column) const
{
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
        // Booleans and dates return as Integer and Text, because their mapping exists only in
        // SqlValue's constructors.
        return SqlValue(static_cast<long long>(int64(column)));
    case SQLITE_FLOAT:
        return SqlValue(real(column));
    case SQLITE_TEXT:
        return SqlValue(text(column));
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(stmt_, column));
        // A zero-length blob gives a null pointer, and the QByteArray built from it is empty.
        return SqlValue(QByteArray(data, sqlite3_column_bytes(stmt_, column)));
    }
    default:
        return SqlValue();
    }
}

} // namespace tarvo
