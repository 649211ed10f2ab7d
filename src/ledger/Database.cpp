// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/Database.h"

#include "ledger/DbError.h"
#include "ledger/SafeFile.h"
#include "ledger/SqlDialect.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo {

namespace {

std::mutex registryMutex;
std::map<QString, std::weak_ptr<Database>> &registry()
{
    static std::map<QString, std::weak_ptr<Database>> open;
    return open;
}

const QByteArray SqliteHeader("SQLite format 3\0", 16);

DbError damaged(const QString &why)
{
    return DbError(SQLITE_NOTADB, why, ErrorKind::Damaged);
}

QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

// Connections take URI file names (for read-only attachments and for files reached through a
// descriptor); every plain name handed to the engine is absolute, so none is ever read as a URI.
constexpr int UriNames = SQLITE_OPEN_URI;

QString absolute(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

// ---- files reached through a descriptor the program holds (a file with no name) ----
// The engine opens files by name; this file system passes the one named "/tarvo-fd/N" to
// descriptor N and every other name to the default one. Such a file is the program's alone,
// so its locks are nothing to do.

const char DescriptorVfs[] = "tarvo-fd";
const char DescriptorPrefix[] = "/tarvo-fd/";

struct DescriptorFile {
    sqlite3_file base;
    int fd;
};

int ioResult(int fallback)
{
    return errno == ENOSPC || errno == EDQUOT ? SQLITE_FULL : fallback;
}

int fdClose(sqlite3_file *file)
{
    ::close(reinterpret_cast<DescriptorFile *>(file)->fd);
    return SQLITE_OK;
}

int fdRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    const int fd = reinterpret_cast<DescriptorFile *>(file)->fd;
    auto *out = static_cast<char *>(buffer);
    int done = 0;
    while (done < amount) {
        const ssize_t n = ::pread(fd, out + done, static_cast<size_t>(amount - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return SQLITE_IOERR_READ;
        if (n == 0)
            break;
        done += static_cast<int>(n);
    }
    if (done == amount)
        return SQLITE_OK;
    std::memset(out + done, 0, static_cast<size_t>(amount - done));
    return SQLITE_IOERR_SHORT_READ;
}

int fdWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    const int fd = reinterpret_cast<DescriptorFile *>(file)->fd;
    const auto *in = static_cast<const char *>(buffer);
    int done = 0;
    while (done < amount) {
        const ssize_t n = ::pwrite(fd, in + done, static_cast<size_t>(amount - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return ioResult(SQLITE_IOERR_WRITE);
        done += static_cast<int>(n);
    }
    return SQLITE_OK;
}

int fdTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    return ::ftruncate(reinterpret_cast<DescriptorFile *>(file)->fd, size) == 0 ? SQLITE_OK : SQLITE_IOERR_TRUNCATE;
}

int fdSync(sqlite3_file *file, int)
{
    return ::fsync(reinterpret_cast<DescriptorFile *>(file)->fd) == 0 ? SQLITE_OK : ioResult(SQLITE_IOERR_FSYNC);
}

int fdFileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    struct stat info = {};
    if (::fstat(reinterpret_cast<DescriptorFile *>(file)->fd, &info) != 0)
        return SQLITE_IOERR_FSTAT;
    *size = info.st_size;
    return SQLITE_OK;
}

int fdLock(sqlite3_file *, int)
{
    return SQLITE_OK;
}

int fdCheckReservedLock(sqlite3_file *, int *reserved)
{
    *reserved = 0;
    return SQLITE_OK;
}

int fdFileControl(sqlite3_file *, int, void *)
{
    return SQLITE_NOTFOUND;
}

int fdSectorSize(sqlite3_file *)
{
    return 4096;
}

int fdDeviceCharacteristics(sqlite3_file *)
{
    return 0;
}

const sqlite3_io_methods DescriptorMethods = [] {
    sqlite3_io_methods methods = {};
    methods.iVersion = 1;
    methods.xClose = fdClose;
    methods.xRead = fdRead;
    methods.xWrite = fdWrite;
    methods.xTruncate = fdTruncate;
    methods.xSync = fdSync;
    methods.xFileSize = fdFileSize;
    methods.xLock = fdLock;
    methods.xUnlock = fdLock;
    methods.xCheckReservedLock = fdCheckReservedLock;
    methods.xFileControl = fdFileControl;
    methods.xSectorSize = fdSectorSize;
    methods.xDeviceCharacteristics = fdDeviceCharacteristics;
    return methods;
}();

sqlite3_vfs *defaultVfs()
{
    static sqlite3_vfs *const vfs = sqlite3_vfs_find(nullptr);
    return vfs;
}

int fdOpen(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    const std::size_t prefix = sizeof DescriptorPrefix - 1;
    if (!name || std::strncmp(name, DescriptorPrefix, prefix) != 0)
        return defaultVfs()->xOpen(defaultVfs(), name, file, flags, outFlags);
    char *end = nullptr;
    const long number = std::strtol(name + prefix, &end, 10);
    const int fd = end && *end == '\0' && number >= 0 ? ::fcntl(static_cast<int>(number), F_DUPFD_CLOEXEC, 0) : -1;
    if (fd < 0) {
        file->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    auto *own = reinterpret_cast<DescriptorFile *>(file);
    own->fd = fd;
    own->base.pMethods = &DescriptorMethods;
    if (outFlags)
        *outFlags = flags;
    return SQLITE_OK;
}

void registerDescriptorVfs()
{
    static const bool registered = [] {
        static sqlite3_vfs vfs = *defaultVfs();
        vfs.zName = DescriptorVfs;
        vfs.szOsFile = std::max<int>(vfs.szOsFile, sizeof(DescriptorFile));
        vfs.pNext = nullptr;
        vfs.xOpen = fdOpen;
        return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    }();
    if (!registered)
        throw DbError(SQLITE_ERROR, QStringLiteral("files without a name cannot be written here"), ErrorKind::Other);
}

bool isDescriptorUri(const QString &file)
{
    return file.startsWith(QStringLiteral("file:") + QLatin1String(DescriptorPrefix));
}

// A new database goes into a file that does not exist yet (made here, exclusively) or into
// the empty file the caller claimed for it; any other file is never touched.
void makeNewFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && (!info.isFile() || info.size() != 0)))
        throw DbError(SQLITE_CANTOPEN, path + QStringLiteral(" already exists"), ErrorKind::Other);
    if (info.exists())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw DbError(SQLITE_CANTOPEN, path + QStringLiteral(" already exists or cannot be created"), ErrorKind::Other);
}

// The super-journal named at the end of a rollback journal, as the engine writes it there for
// a transaction over several files: the name, its length and checksum (big-endian), then
// eight magic bytes. Empty when the journal names none.
QString superJournalOf(const QString &journal)
{
    static const QByteArray magic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    QFile file(journal);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 16)
        return QString();
    const qint64 size = file.size();
    file.seek(size - 16);
    const QByteArray tail = file.read(16);
    const auto be32 = [&](int at) {
        return static_cast<quint32>(static_cast<unsigned char>(tail[at])) << 24 |
               static_cast<quint32>(static_cast<unsigned char>(tail[at + 1])) << 16 |
               static_cast<quint32>(static_cast<unsigned char>(tail[at + 2])) << 8 |
               static_cast<quint32>(static_cast<unsigned char>(tail[at + 3]));
    };
    if (tail.size() != 16 || tail.mid(8) != magic)
        return QString();
    const quint32 length = be32(0);
    quint32 sum = be32(4);
    if (length == 0 || length > 4096 || length > size - 16)
        return QString();
    file.seek(size - 16 - length);
    const QByteArray name = file.read(length);
    for (const char c : name)
        sum -= static_cast<quint32>(static_cast<qint32>(static_cast<signed char>(c)));
    return name.size() == static_cast<qsizetype>(length) && sum == 0 ? QFile::decodeName(name) : QString();
}

// A file to be read and never written: the checks an open makes before the engine sees it,
// and the name the engine reads it by.
struct ReadingFile {
    QString uri;
    bool plain = false;
    qint64 size = 0;
};

ReadingFile readingFile(const QString &given, const QString &key)
{
    const QString file = absolute(given);
    const QFileInfo info(file);
    if (!info.exists())
        throw DbError(SQLITE_CANTOPEN, given + QStringLiteral(" does not exist"), ErrorKind::NotFound);
    QFile head(file);
    if (!info.isFile() || !head.open(QIODevice::ReadOnly))
        throw DbError(SQLITE_CANTOPEN, given + QStringLiteral(" cannot be read"), ErrorKind::Other);
    ReadingFile reading;
    reading.plain = head.read(SqliteHeader.size()) == SqliteHeader;
    reading.size = info.size();
    head.close();
    if (reading.size == 0)
        throw damaged(given + QStringLiteral(" is empty"));
    if (!reading.plain && reading.size % CipherPageSize != 0)
        throw damaged(QStringLiteral("file is encrypted or is not a database"));
    if (!reading.plain && key.isEmpty())
        throw DbError(SQLITE_NOTADB, QStringLiteral("file is encrypted or is not a database"),
                      ErrorKind::WrongPassword);

    // A journal whose transaction committed across several files (its super-journal is gone)
    // is only waiting to be cleared; the file itself is whole. The engine would still insist
    // on playing it back, which a read-only file cannot, so the file is read as it stands.
    const QString super = superJournalOf(JournalOf(file));
    const bool whole = !super.isEmpty() && !QFileInfo::exists(super) && !IsLockedByAnotherProcess(file);
    reading.uri =
        QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(file, "/")) + QStringLiteral("?mode=ro");
    if (whole)
        reading.uri += QStringLiteral("&immutable=1");
    return reading;
}

// An engine error met while opening or first reading a file for reading, in the kinds open()
// gives.
DbError readingRefusal(const DbError &e, const QString &given, bool plain)
{
    switch (e.code() & 0xff) {
    case SQLITE_NOTADB:
        return DbError(e.code(), e.description(), plain ? ErrorKind::Damaged : ErrorKind::WrongPassword);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbError(e.code(), given + QStringLiteral(" is in use by another program"), ErrorKind::LockedOrReadOnly);
    default:
        break;
    }
    if (e.code() == SQLITE_READONLY_ROLLBACK)
        return DbError(e.code(), given + QStringLiteral(" was left half-written by a write that did not finish"),
                       ErrorKind::Damaged);
    return e;
}

// Applies the key and the connection settings; takes the exclusive lock.
void prepareConnection(sqlite3 *db, const QString &key, bool keyed, const QString &path)
{
    auto run = [&](const char *sql) {
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw DbError::fromConnection(db, rc);
    };
    if (keyed) {
        const QByteArray k = key.toUtf8();
        const int rc = sqlite3_key(db, k.constData(), static_cast<int>(k.size()));
        if (rc != SQLITE_OK)
            throw DbError::fromConnection(db, rc);
        run("PRAGMA cipher_page_size = 4096");
    }
    sqlite3_busy_timeout(db, 0);
    run("PRAGMA locking_mode = EXCLUSIVE");
    const int rc =
        sqlite3_exec(db, "BEGIN EXCLUSIVE; SELECT count(*) FROM sqlite_master; COMMIT;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        DbError error = DbError::fromConnection(db, rc);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
            throw DbError(error.code(), path + QStringLiteral(" is in use by another program"),
                          ErrorKind::LockedOrReadOnly);
        if ((rc & 0xff) == SQLITE_NOTADB && keyed)
            throw DbError(error.code(), error.description(), ErrorKind::WrongPassword);
        throw error;
    }
    run("PRAGMA synchronous = FULL");
    run("PRAGMA journal_mode = DELETE");
    run("PRAGMA foreign_keys = OFF");
    // A report's period sums walk a large part of the covering index; with SQLite's 2 MiB
    // default an encrypted ledger decrypts those pages again on every report.
    run("PRAGMA cache_size = -16384");
}

sqlite3 *openHandle(const QString &path, int flags)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const DbError error = DbError::fromConnection(db, rc);
        sqlite3_close(db);
        throw error;
    }
    sqlite3_extended_result_codes(db, 1);
    return db;
}

std::shared_ptr<Database> registered(const QString &key)
{
    auto it = registry().find(key);
    if (it == registry().end())
        return nullptr;
    auto db = it->second.lock();
    if (!db)
        registry().erase(it);
    return db;
}

} // namespace

std::shared_ptr<Database> Database::find(const QString &path)
{
    const QString key = canonical(path);
    if (key.isEmpty())
        return nullptr;
    std::lock_guard lock(registryMutex);
    return registered(key);
}

std::shared_ptr<Database> Database::open(const QString &path, const QString &password)
{
    const QFileInfo info(path);
    const QString key = canonical(path);
    if (key.isEmpty() || !info.exists())
        throw DbError(SQLITE_CANTOPEN, path + QStringLiteral(" does not exist"), ErrorKind::NotFound);
    if (!info.isFile())
        throw DbError(SQLITE_CANTOPEN, path + QStringLiteral(" is not a file"), ErrorKind::Other);

    std::lock_guard lock(registryMutex);
    if (auto db = registered(key))
        return db;

    QFile file(key);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError::fromErrno(EACCES, path);
    const qint64 size = file.size();
    const QByteArray head = file.read(SqliteHeader.size());
    file.close();
    if (size == 0)
        throw damaged(path + QStringLiteral(" is empty"));
    const bool plain = head == SqliteHeader;
    if (!plain) {
        // An encrypted ledger is whole cipher pages; anything else is no ledger at all.
        if (size % CipherPageSize != 0)
            throw damaged(QStringLiteral("file is encrypted or is not a database"));
        if (password.isEmpty())
            throw DbError(SQLITE_NOTADB, QStringLiteral("file is encrypted or is not a database"),
                          ErrorKind::WrongPassword);
    }
    if (!IsWritableInPlace(key))
        throw DbError(SQLITE_READONLY, QStringLiteral("File is locked or write protected"),
                      ErrorKind::LockedOrReadOnly);

    sqlite3 *handle = openHandle(key, SQLITE_OPEN_READWRITE | UriNames);
    auto db = std::make_shared<Database>(Private{}, handle, key, !plain);
    prepareConnection(handle, password, !plain, path);
    if (sqlite3_db_readonly(handle, "main") == 1)
        throw DbError(SQLITE_READONLY, QStringLiteral("File is locked or write protected"),
                      ErrorKind::LockedOrReadOnly);
    // A file shorter than its own page count says has lost its tail.
    const std::int64_t pages = db->queryValue(QStringLiteral("PRAGMA page_count")).toInt64();
    const std::int64_t pageSize = db->queryValue(QStringLiteral("PRAGMA page_size")).toInt64();
    if (pages * pageSize > size)
        throw damaged(path + QStringLiteral(" is truncated"));
    db->locked_ = true;
    registry()[key] = db;
    return db;
}

std::shared_ptr<Database> Database::openForReading(const QString &path, const QString &password)
{
    const QString key = canonical(path);
    std::lock_guard lock(registryMutex);
    if (auto db = key.isEmpty() ? nullptr : registered(key))
        return db;
    const ReadingFile file = readingFile(path, password);
    sqlite3 *handle = openHandle(file.uri, SQLITE_OPEN_READONLY | UriNames);
    auto db = std::make_shared<Database>(Private{}, handle, key, !file.plain);
    try {
        if (!file.plain) {
            const QByteArray k = password.toUtf8();
            if (const int rc = sqlite3_key(handle, k.constData(), static_cast<int>(k.size())); rc != SQLITE_OK)
                throw DbError::fromConnection(handle, rc);
            db->exec(QStringLiteral("PRAGMA cipher_page_size = 4096"));
        }
        sqlite3_busy_timeout(handle, 0);
        // The shared lock of the first read is kept until the connection closes, so no other
        // program changes the file while it is being read.
        db->exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
        db->exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        db->exec(QStringLiteral("PRAGMA cache_size = -16384"));
    } catch (const DbError &e) {
        throw readingRefusal(e, path, file.plain);
    }
    const std::int64_t pages = db->queryValue(QStringLiteral("PRAGMA page_count")).toInt64();
    const std::int64_t pageSize = db->queryValue(QStringLiteral("PRAGMA page_size")).toInt64();
    if (pages * pageSize > file.size)
        throw damaged(path + QStringLiteral(" is truncated"));
    registry()[key] = db;
    return db;
}

bool Database::readOnly() const
{
    return sqlite3_db_readonly(db_, "main") == 1;
}

std::shared_ptr<Database> Database::create(const QString &path, const QString &key)
{
    makeNewFile(path);
    sqlite3 *handle = openHandle(absolute(path), SQLITE_OPEN_READWRITE | UriNames);
    const QString name = canonical(path);
    auto db = std::make_shared<Database>(Private{}, handle, name.isEmpty() ? absolute(path) : name, !key.isEmpty());
    if (key.isEmpty())
        db->exec(QStringLiteral("PRAGMA page_size = 4096"));
    prepareConnection(handle, key, !key.isEmpty(), path);
    db->locked_ = true;
    std::lock_guard lock(registryMutex);
    registry()[db->path()] = db;
    return db;
}

std::shared_ptr<Database> Database::openReadOnly(const QString &path, const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(SQLITE_CANTOPEN, path + QStringLiteral(" cannot be read"), ErrorKind::Other);
    const bool plain = file.read(SqliteHeader.size()) == SqliteHeader;
    file.close();
    sqlite3 *handle = openHandle(path, SQLITE_OPEN_READONLY);
    auto db = std::make_shared<Database>(Private{}, handle, canonical(path), !plain);
    if (!plain && !key.isEmpty()) {
        const QByteArray k = key.toUtf8();
        sqlite3_key(handle, k.constData(), static_cast<int>(k.size()));
        db->exec(QStringLiteral("PRAGMA cipher_page_size = 4096"));
    }
    // Lets reads go on where the header promises pages the file no longer has; the
    // connection is read-only, so nothing is ever written through it.
    db->exec(QStringLiteral("PRAGMA writable_schema = ON"));
    return db;
}

Database::Database(Private, sqlite3 *db, QString path, bool encrypted)
    : db_(db), path_(std::move(path)), encrypted_(encrypted)
{
    // Counts every rollback, the engine's own after an error included.
    sqlite3_rollback_hook(
        db_, [](void *self) { ++static_cast<Database *>(self)->rollbacks_; }, this);
}

Database::~Database()
{
    // A write refused for want of space leaves an empty journal behind. An empty journal never
    // rolls anything back, and while the lock is held nobody else can be starting one.
    if (locked_ && sqlite3_get_autocommit(db_)) {
        const QFileInfo journal(JournalOf(path_));
        if (journal.isFile() && !journal.isSymLink() && journal.size() == 0)
            QFile::remove(journal.filePath());
    }
    sqlite3_close_v2(db_);
}

QString Database::DescriptorUri(int fd)
{
    registerDescriptorVfs();
    return QStringLiteral("file:%1%2?vfs=%3")
        .arg(QLatin1String(DescriptorPrefix))
        .arg(fd)
        .arg(QLatin1String(DescriptorVfs));
}

void Database::forgetPath()
{
    locked_ = false;
    std::lock_guard lock(registryMutex);
    auto it = registry().find(path_);
    if (it != registry().end() && it->second.lock().get() == this)
        registry().erase(it);
}

void Database::exec(const QString &sql)
{
    char *message = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK)
        throw DbError::fromConnection(db_, rc);
}

Statement Database::prepare(const QString &sql)
{
    return Statement(shared_from_this(), sql);
}

int Database::execute(const QString &text, const std::vector<SqlValue> &params)
{
    Statement s = prepare(SqlDialect::Translate(text));
    s.bindAll(params);
    s.run();
    return sqlite3_changes(db_);
}

SqlValue Database::queryValue(const QString &text, const std::vector<SqlValue> &params)
{
    Statement s = prepare(SqlDialect::Translate(text));
    s.bindAll(params);
    SqlValue v;
    if (s.step())
        v = s.value(0);
    s.reset();
    return v;
}

std::int64_t Database::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(db_);
}
std::int64_t Database::totalChanges() const
{
    return sqlite3_total_changes(db_);
}

bool Database::hasTable(const QString &name)
{
    Statement s = prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 "
                                         "COLLATE NOCASE"));
    s.bindText(1, name);
    return s.step();
}

QStringList Database::columnNames(const QString &table)
{
    QStringList names;
    QString quoted = table;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    Statement s = prepare(QStringLiteral("PRAGMA table_info(\"%1\")").arg(quoted));
    while (s.step())
        names << s.text(1);
    return names;
}

void Database::attach(const QString &given, const QString &alias, const QString &key, bool create)
{
    const QString file = isDescriptorUri(given) ? given : absolute(given);
    // Ledgers open without the create flag, which attached files share; an empty file is an
    // empty database.
    if (create)
        makeNewFile(file);
    // ATTACH reads the file's schema at once, before a page size could be set on it.
    exec(QStringLiteral("PRAGMA cipher_default_page_size = 4096"));
    Statement s = prepare(QStringLiteral("ATTACH DATABASE ?1 AS %1 KEY ?2").arg(alias));
    s.bindText(1, file).bindText(2, key);
    s.run();
    if (!key.isEmpty())
        exec(QStringLiteral("PRAGMA %1.cipher_page_size = 4096").arg(alias));
    exec(QStringLiteral("PRAGMA %1.synchronous = FULL").arg(alias));
}

void Database::attachReadOnly(const QString &given, const QString &alias, const QString &key)
{
    const ReadingFile file = readingFile(given, key);
    exec(QStringLiteral("PRAGMA cipher_default_page_size = 4096"));
    try {
        Statement s = prepare(QStringLiteral("ATTACH DATABASE ?1 AS %1 KEY ?2").arg(alias));
        s.bindText(1, file.uri).bindText(2, file.plain ? QString() : key);
        s.run();
    } catch (const DbError &e) {
        throw readingRefusal(e, given, file.plain);
    }
    try {
        if (!file.plain)
            exec(QStringLiteral("PRAGMA %1.cipher_page_size = 4096").arg(alias));
        // The key is only tried by the first read.
        exec(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(alias));
    } catch (const DbError &e) {
        detachQuietly(alias);
        throw readingRefusal(e, given, file.plain);
    }
}

void Database::detach(const QString &alias)
{
    exec(QStringLiteral("DETACH DATABASE %1").arg(alias));
}

void Database::detachQuietly(const QString &alias)
{
    try {
        detach(alias);
    } catch (const DbError &) {
    }
}

void Database::exportTo(const QString &file, const QString &key)
{
    const QString alias = QStringLiteral("tarvo_export");
    if (isDescriptorUri(file)) {
        attach(file, alias, key);
    } else {
        // A file that exists was claimed for the copy: it has to be empty.
        const QFileInfo target(file);
        if (target.exists() && target.size() != 0)
            throw DbError(SQLITE_CANTOPEN, file + QStringLiteral(" already exists"), ErrorKind::Other);
        attach(file, alias, key, !target.exists());
    }
    try {
        // Nobody reads the copy before it is whole, so it needs no journal (and leaves none).
        exec(QStringLiteral("PRAGMA tarvo_export.journal_mode = OFF"));
        if (key.isEmpty())
            exec(QStringLiteral("PRAGMA tarvo_export.page_size = 4096"));
        exec(QStringLiteral("SELECT sqlcipher_export('tarvo_export')"));
    } catch (...) {
        detachQuietly(alias);
        throw;
    }
    detach(alias);
}

TransactionGuard::TransactionGuard(Database &db, Begin begin) : db_(db), level_(db.depth_ + 1)
{
    // A file opened for reading takes no write lock: its writes go to temporary tables.
    if (level_ == 1)
        db_.exec(begin == Begin::Immediate && !db.readOnly() ? QStringLiteral("BEGIN IMMEDIATE")
                                                             : QStringLiteral("BEGIN"));
    else
        db_.exec(QStringLiteral("SAVEPOINT tarvo_%1").arg(level_));
    db_.depth_ = level_;
}

TransactionGuard::~TransactionGuard()
{
    if (done_)
        return;
    try {
        if (level_ == 1) {
            // An engine error may have rolled the transaction back already.
            if (!sqlite3_get_autocommit(db_.handle()))
                db_.exec(QStringLiteral("ROLLBACK"));
        } else if (!sqlite3_get_autocommit(db_.handle())) {
            db_.exec(QStringLiteral("ROLLBACK TO tarvo_%1; RELEASE tarvo_%1").arg(level_));
            ++db_.rollbacks_; // the rollback hook fires only when a whole transaction ends
        }
    } catch (...) {
    }
    db_.depth_ = level_ - 1;
}

void TransactionGuard::commit()
{
    if (done_)
        return;
    if (level_ == 1)
        db_.exec(QStringLiteral("COMMIT"));
    else
        db_.exec(QStringLiteral("RELEASE tarvo_%1").arg(level_));
    done_ = true;
    db_.depth_ = level_ - 1;
}

} // namespace tarvo
