// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ledger/SqlValue.h"

#include <QString>
#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace tarvo {

class Database;

// One prepared statement of a connection (the text is SQLite's own; no translation
// here). Binds count from 1, columns from 0. step() throws DbError on failure and
// resets the statement, so a failed statement can be used again.
class Statement {
public:
    Statement(std::shared_ptr<Database> db, const QString &sql);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Statement &bind(int index, const SqlValue &value);
    Statement &bindText(int index, const QString &value);
    Statement &bindInt64(int index, std::int64_t value);
    Statement &bindDouble(int index, double value);
    Statement &bindNull(int index);
    // Binds the values to 1, 2, ... in order.
    Statement &bindAll(const std::vector<SqlValue> &values);

    // true while a row is available; false when done.
    bool step();
    // Runs to completion (for statements that return no rows).
    void run();
    // Ready to step again from the start; bindings stay.
    void reset();
    void clearBindings();

    int columnCount() const;
    QString columnName(int column) const;
    // -1 when there is no such column (case-insensitive).
    int columnIndex(const QString &name) const;
    bool isNull(int column) const;
    std::int64_t int64(int column) const;
    double real(int column) const;
    QString text(int column) const;
    SqlValue value(int column) const;

    sqlite3_stmt *handle() const { return stmt_; }
    Database &database() const { return *db_; }

private:
    std::shared_ptr<Database> db_;
    sqlite3_stmt *stmt_ = nullptr;
};

} // namespace tarvo
