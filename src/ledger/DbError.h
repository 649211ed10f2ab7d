// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <stdexcept>

struct sqlite3;

namespace tarvo {

// What callers need to know to pick one of the program's fixed texts.
enum class ErrorKind {
    Other,
    DiskFull,         // ENOSPC, SQLITE_FULL
    LockedOrReadOnly, // busy, locked, read-only file, folder or file system, permission denied
    DuplicateKey,     // a primary or unique key already taken
    Constraint,       // a CHECK or NOT NULL rule of the file refused the value; a sum overflowed
    Damaged,          // not a database, corrupt, truncated or empty
    WrongPassword,    // an encrypted ledger the given password does not open
    NotFound,         // no file at the path
    InvalidNull,      // a null read where a value is required
};

// An error of the database engine or of the file system around it. code is the engine's
// (extended) result code, or SQLITE_IOERR with systemErrno for plain file operations.
class DbError : public std::runtime_error {
public:
    DbError(int code, const QString &description, ErrorKind kind, int systemErrno = 0);

    int code() const { return code_; }
    const QString &description() const { return description_; }
    ErrorKind kind() const { return kind_; }
    int systemErrno() const { return systemErrno_; }
    // "number : description", as the critical boxes show an engine error the program has no
    // text of its own for.
    QString numbered() const;

    // The error left on a connection by a call that returned rc.
    static DbError fromConnection(sqlite3 *db, int rc);
    // A failed file operation; errno decides the kind.
    static DbError fromErrno(int err, const QString &what);
    static ErrorKind kindOf(int code, int systemErrno);

private:
    int code_;
    QString description_;
    ErrorKind kind_;
    int systemErrno_;
};

// What the user is told about an engine error: for the conditions the program knows (disk
// full, file in use, file locked or write protected, a value out of range, a missing value)
// its own text, with the engine's "number : description" as a second, detail line; for any
// other error "number : description" alone.
QString ErrorText(const DbError &error);
// The program's own text of ErrorText alone (no detail line); empty for an error it has no
// text of its own for.
QString KnownErrorText(const DbError &error);

} // namespace tarvo
