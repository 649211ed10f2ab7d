// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/SafeFile.h"

#include "ledger/Database.h"
#include "ledger/DbError.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo {

namespace {

// Converts the path to the local 8-bit file-name encoding that the POSIX calls below take.
QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Closing any descriptor of a file drops every POSIX lock the process holds on it, so a
// file this process has open as a database is never opened here.
class Fd {
public:
    Fd(const QString &path, int flags, mode_t mode = 0)
    {
        // The check runs before any descriptor exists. Opening a path this program holds as a
        // database therefore throws LockedOrReadOnly instead of risking its locks.
        if (Database::find(path))
            throw DbError(SQLITE_MISUSE, path + QStringLiteral(" is in use by this program"),
                          ErrorKind::LockedOrReadOnly);
        // O_CLOEXEC keeps the descriptor out of any child process started later.
        fd_ = ::open(native(path).constData(), flags | O_CLOEXEC, mode);
    }
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    // close() reports write-back errors some file systems only give there.
    int close()
    {
        // fd_ is set to -1 whatever close returns, so the destructor never closes the same
        // descriptor again.
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

private:
    int fd_ = -1;
};

QString folderOf(const QString &path)
{
    const QFileInfo info(path);
    return info.absolutePath();
}

// The first of stem + extension, stem + "-2" + extension, ... for which make succeeds; make
// returns 0 or an errno, and EEXIST moves on to the next name.
QString firstFreeName(const QString &stem, const QString &extension, const std::function<int(const QByteArray &)> &make)
{
    // Once 10000 names all exist, EEXIST is reported against the plain stem + extension.
    constexpr int Tries = 10000;
    for (int n = 1; n <= Tries; ++n) {
        // The first try has no suffix and later ones are numbered: "report.pdf", "report-2.pdf",
        // "report-3.pdf".
        const QString candidate = n == 1 ? stem + extension : stem + QLatin1Char('-') + QString::number(n) + extension;
        const int err = make(native(candidate));
        if (err == 0)
            return candidate;
        if (err != EEXIST)
            throw DbError::fromErrno(err, candidate);
    }
    throw DbError::fromErrno(EEXIST, stem + extension);
}

// The permissions a file made now would get: what the umask leaves of rw-rw-rw-.
mode_t defaultMode()
{
    // The umask is read from /proc instead of through umask(), which would have to change the
    // process's mask to query it.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                // mid(6) skips "Umask:" and the rest is parsed as octal. For example, 0022 gives
                // 0666 & ~0022 = 0644. 0644 is also the fallback when no line can be read.
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return 0666 & ~static_cast<mode_t>(mask);
            }
        }
    }
    return 0644;
}

void writeAll(int fd, const char *data, std::size_t size, const QString &path)
{
    std::size_t written = 0;
    while (written < size) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped, and an
        // interrupted call (EINTR) is retried.
        const ssize_t w = ::write(fd, data + written, size - written);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            throw DbError::fromErrno(errno, path);
        }
        written += static_cast<std::size_t>(w);
    }
}

// A copy takes its source's permissions: it holds the same books.
void finishCopy(Fd &out, const QString &to, const QString &from)
{
    struct stat source = {};
    // If the source cannot be stat'ed, the copy keeps the permissions it already has. 07777 drops
    // the file-type bits and keeps the permission and special bits.
    if (::stat(native(from).constData(), &source) == 0)
        ::fchmod(out.get(), source.st_mode & 07777);
    // fsync then close, and a failure of either throws with its errno. After that the folder entry
    // is synced too.
    if (::fsync(out.get()) != 0 || out.close() != 0)
        throw DbError::fromErrno(errno, to);
    SyncFolderOf(to);
}

} // namespace

void SyncFile(const QString &path)
{
    // A read-only descriptor is enough for fsync. A failed open and a failed fsync both throw with
    // errno.
    Fd fd(path, O_RDONLY);
    if (!fd.ok() || ::fsync(fd.get()) != 0)
        throw DbError::fromErrno(errno, path);
}

void SyncFolderOf(const QString &path)
{
    // The folder is opened as a directory so that its entries, such as a new or renamed name, can
    // be flushed.
    Fd fd(folderOf(path), O_RDONLY | O_DIRECTORY);
    // Some file systems refuse fsync on a folder; the rename itself has happened.
    if (fd.ok())
        ::fsync(fd.get());
}

void CopyFileSynced(const QString &from, const QString &to)
{
    // Through Fd, a source this program holds open as a database is refused; such a file is copied
    // with CopyHeldFile.
    Fd in(from, O_RDONLY);
    if (!in.ok())
        throw DbError::fromErrno(errno, from);
    // The target is a file this command made: never created here, never followed.
    Fd out(to, O_WRONLY | O_TRUNC | O_NOFOLLOW);
    if (!out.ok())
        throw DbError::fromErrno(errno, to);
    // The copy goes in 64 KiB blocks through a stack buffer; a read of 0 bytes marks the end of
    // the source.
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw DbError::fromErrno(errno, from);
        }
        writeAll(out.get(), buffer, static_cast<std::size_t>(n), to);
    }
    finishCopy(out, to, from);
}

void CopyHeldFile(Database &db, const QString &to, const Progress &progress)
{
    // The copy reads through SQLite's own file object, so no second descriptor is opened on the
    // database file.
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        throw DbError(SQLITE_MISUSE, db.path() + QStringLiteral(" has no file to copy"), ErrorKind::Other);
    // When autocommit is off, a transaction is open on this connection, and the copy is refused.
    if (!sqlite3_get_autocommit(db.handle()))
        throw DbError(SQLITE_MISUSE, db.path() + QStringLiteral(" is being written"), ErrorKind::Other);
    sqlite3_int64 size = 0;
    int rc = file->pMethods->xFileSize(file, &size);
    if (rc != SQLITE_OK)
        throw DbError::fromConnection(db.handle(), rc);
    Fd out(to, O_WRONLY | O_TRUNC | O_NOFOLLOW);
    if (!out.ok())
        throw DbError::fromErrno(errno, to);
    constexpr int Chunk = 1 << 16;
    QByteArray buffer(Chunk, Qt::Uninitialized);
    // The last chunk is shorter: a 150000-byte file is read as 65536, 65536 and 18928 bytes. A
    // file of size 0 runs no iteration, so the percentage below never divides by zero.
    for (sqlite3_int64 offset = 0; offset < size; offset += Chunk) {
        const int n = static_cast<int>(std::min<sqlite3_int64>(Chunk, size - offset));
        rc = file->pMethods->xRead(file, buffer.data(), n, offset);
        if (rc != SQLITE_OK)
            throw DbError(rc, db.path() + QStringLiteral(" could not be read"), DbError::kindOf(rc, 0));
        writeAll(out.get(), buffer.constData(), static_cast<std::size_t>(n), to);
        if (progress)
            progress({"copy", static_cast<int>((offset + n) * 100 / size), QString(), true});
    }
    finishCopy(out, to, db.path());
}

void ReplaceFile(const QString &from, const QString &to)
{
    struct stat target = {};
    // A replaced file keeps its permission bits. A new name gets what the umask leaves of
    // rw-rw-rw-.
    const mode_t mode = ::stat(native(to).constData(), &target) == 0 ? target.st_mode & 07777 : defaultMode();
    if (::chmod(native(from).constData(), mode) != 0)
        throw DbError::fromErrno(errno, from);
    // rename replaces an existing target in one step, so the target always names either the old
    // file or the complete new one.
    if (::rename(native(from).constData(), native(to).constData()) != 0)
        throw DbError::fromErrno(errno, to);
    SyncFolderOf(to);
}

void RenameNoReplace(const QString &from, const QString &to)
{
    const QByteArray source = native(from), target = native(to);
    // RENAME_NOREPLACE makes the call fail with EEXIST instead of overwriting a target that
    // exists.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) != 0) {
        // File systems without the flag: a hard link fails on an existing name just the same.
        if (errno != EINVAL && errno != ENOSYS)
            throw DbError::fromErrno(errno, to);
        // Linking the new name and then unlinking the old one leaves the file under the target
        // name only.
        if (::link(source.constData(), target.constData()) != 0)
            throw DbError::fromErrno(errno, to);
        ::unlink(source.constData());
    }
    SyncFolderOf(to);
}

void RemoveFileIfExists(const QString &path)
{
    // A file that is already gone is not an error.
    if (::unlink(native(path).constData()) != 0 && errno != ENOENT)
        throw DbError::fromErrno(errno, path);
}

QString UnusedPathBeside(const QString &path, const QString &tag)
{
    // The candidates are "path.tag", then "path.tag-2", and so on. exists() follows symlinks, so a
    // dangling link reads as absent; isSymLink catches that case.
    const QString base = path + QLatin1Char('.') + tag;
    QString candidate = base;
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = base + QLatin1Char('-') + QString::number(n);
    return candidate;
}

QString ClaimPath(const QString &stem, const QString &extension)
{
    return firstFreeName(stem, extension, [](const QByteArray &name) {
        // O_EXCL claims the name in one step, failing with EEXIST when it is taken. The empty file
        // left behind, readable only by its owner, holds the name.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return errno;
        ::close(fd);
        return 0;
    });
}

UnnamedFile::UnnamedFile(const QString &folder, const QString &stem) : stem_(stem)
{
    // O_TMPFILE makes a file in the folder that has no name until linkat gives it one.
    fd_ = ::open(native(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
        // The name is given later through the process's own view of the descriptor.
        if (QFileInfo(selfLink()).isFile()) {
            openPath_ = Database::DescriptorUri(fd_);
            return;
        }
        ::close(fd_);
        fd_ = -1;
    }
    openPath_ = ClaimPath(stem_);
}

UnnamedFile::~UnnamedFile()
{
    // Closing a descriptor that was never named discards its file. A claimed fallback file is
    // unlinked unless name() has handed it out.
    if (fd_ >= 0)
        ::close(fd_);
    else if (!named_ && !openPath_.isEmpty())
        ::unlink(native(openPath_).constData());
}

QString UnnamedFile::name()
{
    // The fallback file already has its name, so it only needs syncing.
    if (fd_ < 0) {
        SyncFile(openPath_);
        named_ = true;
        return openPath_;
    }
    if (::fsync(fd_) != 0)
        throw DbError::fromErrno(errno, stem_);
    const QByteArray self = native(selfLink());
    // Linking the /proc entry with AT_SYMLINK_FOLLOW gives the unnamed file a real name; a name
    // that is taken moves on to the next candidate.
    const QString named = firstFreeName(stem_, QString(), [&self](const QByteArray &name) {
        return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
    });
    ::close(fd_);
    fd_ = -1;
    named_ = true;
    openPath_ = named;
    SyncFolderOf(named);
    return named;
}

QString UnnamedFile::selfLink() const
{
    return QStringLiteral("/proc/self/fd/%1").arg(fd_);
}

// The rollback journal path SQLite keeps beside a database, such as "books.db-journal".
QString JournalOf(const QString &path)
{
    return path + QStringLiteral("-journal");
}

void TestHold(const char *point)
{
    // This pause happens only when TARVO_TEST_HOLD equals point. It then announces the point on
    // stderr and waits for a line on stdin.
    if (qgetenv("TARVO_TEST_HOLD") != point)
        return;
    std::fprintf(stderr, "hold %s\n", point);
    std::fflush(stderr);
    std::string line;
    std::getline(std::cin, line);
}

bool IsWritableInPlace(const QString &path)
{
    // Both the file and its folder must be writable, since the journal and temporary files are
    // made beside it.
    return ::access(native(path).constData(), W_OK) == 0 && ::access(native(folderOf(path)).constData(), W_OK) == 0;
}

bool IsLockedByAnotherProcess(const QString &path)
{
    // A missing or unreadable file counts as not locked.
    Fd fd(path, O_RDONLY);
    if (!fd.ok())
        return false;
    // SQLite's lock bytes start at the 1 GiB "pending byte": pending, reserved, then the
    // 510-byte shared range.
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0x40000000;
    probe.l_len = 512;
    // F_GETLK reports a conflicting lock held by another process; this process's own locks never
    // conflict. The range starts at 1 GiB and is 512 bytes long: pending (1), reserved (1) and
    // shared (510).
    if (::fcntl(fd.get(), F_GETLK, &probe) != 0)
        return false;
    // F_GETLK sets l_type to F_UNLCK when nothing would block the probe.
    return probe.l_type != F_UNLCK;
}

bool IsSameFile(const QString &a, const QString &b)
{
    // Equal device and inode mean the same file even under another spelling or hard link; a path
    // that cannot be stat'ed never matches.
    struct stat sa = {}, sb = {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace tarvo
