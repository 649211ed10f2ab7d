// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ledger/SqlValue.h"
#include "ledger/Statement.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

namespace tarvo {

// The cipher page size of every encrypted ledger, set on each keyed open.
constexpr int CipherPageSize = 4096;

// One connection to one ledger file, shared by every holder in the process: open() hands
// out the connection already open for the same file (by canonical path) or opens it; the
// file closes when the last holder lets go. Key derivation therefore happens once per file
// and run.
//
// While open, the file is locked against every other process (exclusive locking mode,
// lock taken at open), so another program can neither read nor change it. Writes are
// durable (synchronous FULL) and go through a rollback journal: with the exclusive lock
// there is no reader to serve concurrently, and between transactions the one file at the
// path is the whole ledger, which is what copies and backups of the file rely on.
//
// Everything throws DbError.
class Database : public std::enable_shared_from_this<Database> {
    struct Private {};

public:
    // Opens an existing ledger file read-write (never creates one). A file that starts with
    // the SQLite header is opened without a key whatever password holds; any other file is
    // opened with password as its key. Kinds of failure: NotFound (no file), Damaged (empty,
    // truncated, corrupt, not a database), WrongPassword (no header and the key does not
    // open it; also an empty password), LockedOrReadOnly (held by another program, read-only
    // file, folder or file system).
    static std::shared_ptr<Database> open(const QString &path, const QString &password);
    // Opens an existing ledger file for reading only, as it stands, for the commands that only
    // read a file that cannot be written in place (read-only medium, folder or file): nothing
    // is ever written to it, a journal beside it is never played back, and while open no other
    // program can write it. Shared like open() (a connection already open for the file is
    // handed out instead); writes through it fail as on a write-protected file. Kinds of
    // failure as for open(); a file with the journal of an unfinished write is Damaged.
    static std::shared_ptr<Database> openForReading(const QString &path, const QString &password);
    // Creates a new, empty database at path, which names no file or the empty file the caller
    // claimed for it (ClaimPath); encrypted when key is not empty.
    static std::shared_ptr<Database> create(const QString &path, const QString &key = QString());
    // A private, read-only connection that takes no lock beyond each read and is not shared:
    // for reading what is left of a damaged file. key is used when the file has no SQLite
    // header.
    static std::shared_ptr<Database> openReadOnly(const QString &path, const QString &key);
    // The connection this process holds on the file, or nullptr.
    static std::shared_ptr<Database> find(const QString &path);

    Database(Private, sqlite3 *db, QString path, bool encrypted);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    sqlite3 *handle() const { return db_; }
    // Canonical path of the file.
    const QString &path() const { return path_; }
    bool encrypted() const { return encrypted_; }
    // Opened for reading only (openForReading).
    bool readOnly() const;
    // How many holders share this connection (this object's owners).
    long holders() const { return weak_from_this().use_count(); }

    // SQLite's own SQL, possibly several statements, no parameters.
    void exec(const QString &sql);
    // SQLite's own SQL, one statement.
    Statement prepare(const QString &sql);

    // Texts in the program's SQL dialect (see SqlDialect), one statement each; user text only
    // ever as parameters. execute returns the number of rows changed.
    int execute(const QString &text, const std::vector<SqlValue> &params = {});
    // First column of the first row, or null when there is no row.
    SqlValue queryValue(const QString &text, const std::vector<SqlValue> &params = {});

    std::int64_t lastInsertRowId() const;
    // Rows changed by this connection since it opened.
    std::int64_t totalChanges() const;
    // Moves whenever what the file holds may have changed: a row written, or a transaction or
    // savepoint rolled back (which undoes writes without counting as changes). Cached reads
    // refresh when it moves.
    std::int64_t changeStamp() const { return totalChanges() + rollbacks_; }

    bool hasTable(const QString &name);
    // Column names of a table in schema order (empty when there is no such table).
    QStringList columnNames(const QString &table);

    // Attaches another file under alias with its own key (empty: a plain file), for copies
    // between files on this connection; with create, path names no file yet or an empty one
    // the caller claimed.
    void attach(const QString &file, const QString &alias, const QString &key, bool create = false);
    // Attaches a database file for reading only: nothing is ever written to it, a rollback
    // journal beside it is never played back, and while attached no other program can write
    // it. key is used when the file has no SQLite header. Kinds of failure as for open();
    // a file with a journal of an unfinished write is Damaged with the code
    // SQLITE_READONLY_ROLLBACK, unless that write belonged to a transaction over several
    // files that did commit (its super-journal is gone), in which case the file is whole
    // and is read as it stands.
    void attachReadOnly(const QString &file, const QString &alias, const QString &key);
    void detach(const QString &alias);
    // Detaches where a failure is already on its way: a failure to detach is not news.
    void detachQuietly(const QString &alias);
    // Writes a complete copy of this database into a new file (no file yet, an empty one the
    // caller claimed, which the caller removes when this fails, or a DescriptorUri), encrypted
    // with key or plain when key is empty. The copy is written without a journal.
    void exportTo(const QString &file, const QString &key);
    // The name by which the engine reaches the empty file open on descriptor fd (a file that
    // has no name), for exportTo; the descriptor stays the caller's.
    static QString DescriptorUri(int fd);

    // The file at path() was replaced by another one (renamed over it): this connection keeps
    // the old file, is no longer found by the path and leaves the path's files alone.
    void forgetPath();

    // Nesting depth of TransactionGuard on this connection.
    int transactionDepth() const { return depth_; }

    // Whether the file's month totals are in place, once MonthTotals::Ensure has looked.
    std::optional<bool> monthTotals() const { return monthTotals_; }
    void setMonthTotals(bool present) { monthTotals_ = present; }

private:
    friend class TransactionGuard;
    sqlite3 *db_;
    QString path_;
    bool encrypted_;
    int depth_ = 0;
    bool locked_ = false; // holds the file's exclusive lock
    std::int64_t rollbacks_ = 0;
    std::optional<bool> monthTotals_;
};

// One transaction, rolled back unless commit() is called: BEGIN IMMEDIATE for the outermost
// guard, a SAVEPOINT for each nested one. Deferred begins with a plain BEGIN, for a
// transaction while a file is attached read-only (IMMEDIATE asks every attached file for a
// write lock); the first write takes the lock then.
class TransactionGuard {
public:
    enum class Begin { Immediate, Deferred };
    explicit TransactionGuard(Database &db, Begin begin = Begin::Immediate);
    explicit TransactionGuard(const std::shared_ptr<Database> &db) : TransactionGuard(*db) {}
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    void commit();

private:
    Database &db_;
    int level_;
    bool done_ = false;
};

} // namespace tarvo
