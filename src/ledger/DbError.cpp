// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/DbError.h"

#include <cerrno>
#include <cstring>
#include <sqlite3.h>

namespace tarvo {

// The what() text is the same "code : description" string that numbered() builds, so a caught
// std::runtime_error reads the same as the critical box.
DbError::DbError(int code, const QString &description, ErrorKind kind, int systemErrno)
    : std::runtime_error(QStringLiteral("%1 : %2").arg(code).arg(description).toStdString()), code_(code),
      description_(description), kind_(kind), systemErrno_(systemErrno)
{
}

QString DbError::numbered() const
{
    return QStringLiteral("%1 : %2").arg(code_).arg(description_);
}

// The errno is looked at first and wins over the code: an SQLITE_IOERR with ENOSPC is DiskFull,
// and one with EACCES is LockedOrReadOnly. Callers pass 0 when the errno means nothing, which
// skips this switch.
ErrorKind DbError::kindOf(int code, int systemErrno)
{
    switch (systemErrno) {
    case ENOSPC:
    case EDQUOT:
        return ErrorKind::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return ErrorKind::LockedOrReadOnly;
    default:
        break;
    }
    // The key conflicts are matched on the whole extended code before masking, because their
    // primary code is SQLITE_CONSTRAINT and would otherwise come out as Constraint.
    switch (code) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_ROWID:
        return ErrorKind::DuplicateKey;
    default:
        break;
    }
    // The low byte is the primary result code, so every extended variant of these codes lands in
    // the same kind.
    switch (code & 0xff) {
    case SQLITE_FULL:
        return ErrorKind::DiskFull;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return ErrorKind::LockedOrReadOnly;
    case SQLITE_CONSTRAINT:
        return ErrorKind::Constraint;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return ErrorKind::Damaged;
    default:
        return ErrorKind::Other;
    }
}

DbError DbError::fromConnection(sqlite3 *db, int rc)
{
    // Without a connection (an open that gave no handle) only rc and the engine's generic text for
    // it are known, and there is no errno.
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    const int err = db ? sqlite3_system_errno(db) : 0;
    const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    // Only I/O-flavoured results carry a meaningful errno.
    const int primary = code & 0xff;
    // Other results pass errno 0 to kindOf, so an errno left by an earlier file operation cannot
    // turn, for example, a corrupt file into DiskFull.
    const bool ioResult = primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL ||
                          primary == SQLITE_READONLY || primary == SQLITE_PERM;
    ErrorKind kind = kindOf(code, ioResult ? err : 0);
    // A sum too large for an integer and an I/O failure inside a function (the export) come
    // back as a plain error; their words are the engine's own.
    if (primary == SQLITE_ERROR && text == QLatin1String("integer overflow"))
        kind = ErrorKind::Constraint;
    else if (primary == SQLITE_ERROR && text == QString::fromUtf8(sqlite3_errstr(SQLITE_FULL)))
        kind = ErrorKind::DiskFull;
    return DbError(code, text, kind, ioResult ? err : 0);
}

// The code is always SQLITE_IOERR, so an errno kindOf does not list gives ErrorKind::Other.
DbError DbError::fromErrno(int err, const QString &what)
{
    return DbError(SQLITE_IOERR, what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err)),
                   kindOf(SQLITE_IOERR, err), err);
}

QString KnownErrorText(const DbError &error)
{
    switch (error.kind()) {
    case ErrorKind::DiskFull:
        return QStringLiteral("Not enough space on the destination disk");
    case ErrorKind::LockedOrReadOnly:
        // kindOf maps SQLITE_MISUSE to Other, so that case is reached only by an error built
        // directly with this kind.
        switch (error.code() & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return QStringLiteral("The ledger is in use by another program");
        case SQLITE_MISUSE:
            return QStringLiteral("The ledger is in use");
        default:
            return QStringLiteral("File is locked or write protected");
        }
    case ErrorKind::Constraint:
        // A NOT NULL refusal is worded as a missing value; every other constraint, including an
        // integer overflow, is worded as out of range.
        return error.code() == SQLITE_CONSTRAINT_NOTNULL
                   ? QStringLiteral("A value the ledger needs is missing")
                   : QStringLiteral("A value is out of the range the ledger can hold");
    case ErrorKind::InvalidNull:
        return QStringLiteral("A value the ledger needs is missing");
    // DuplicateKey, Damaged, WrongPassword, NotFound and Other have no text of their own here, so
    // ErrorText shows the numbered form alone.
    default:
        return QString();
    }
}

QString ErrorText(const DbError &error)
{
    QString text = KnownErrorText(error);
    if (text.isEmpty())
        return error.numbered();
    // The detail line is left off when the error's own description already is the program's text,
    // so the words never show twice.
    if (error.description() != text)
        text += QStringLiteral("\nDetails: ") + error.numbered();
    return text;
}

} // namespace tarvo
