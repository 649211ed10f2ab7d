// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/SafeFile.h"

#include "ledger/Database.h"
#include "ledger/DbError.h"

#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace tarvo {

namespace {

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
        if (Database::find(path))
            throw DbError(SQLITE_MISUSE, path + QStringLiteral(" is in use by this program"),
                          ErrorKind::LockedOrReadOnly);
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

} // namespace

void SyncFile(const QString &path)
{
    Fd fd(path, O_RDONLY);
    if (!fd.ok() || ::fsync(fd.get()) != 0)
        throw DbError::fromErrno(errno, path);
}

void SyncFolderOf(const QString &path)
{
    Fd fd(folderOf(path), O_RDONLY | O_DIRECTORY);
    // Some file systems refuse fsync on a folder; the rename itself has happened.
    if (fd.ok())
        ::fsync(fd.get());
}

void CopyFileSynced(const QString &from, const QString &to)
{
    Fd in(from, O_RDONLY);
    if (!in.ok())
        throw DbError::fromErrno(errno, from);
    Fd out(to, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!out.ok())
        throw DbError::fromErrno(errno, to);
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
        ssize_t written = 0;
        while (written < n) {
            const ssize_t w = ::write(out.get(), buffer + written, static_cast<size_t>(n - written));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                const int err = errno;
                ::unlink(native(to).constData());
                throw DbError::fromErrno(err, to);
            }
            written += w;
        }
    }
    if (::fsync(out.get()) != 0 || out.close() != 0) {
        const int err = errno;
        ::unlink(native(to).constData());
        throw DbError::fromErrno(err, to);
    }
    SyncFolderOf(to);
}

void ReplaceFile(const QString &from, const QString &to)
{
    if (::rename(native(from).constData(), native(to).constData()) != 0)
        throw DbError::fromErrno(errno, to);
    SyncFolderOf(to);
}

void RenameNoReplace(const QString &from, const QString &to)
{
    const QByteArray source = native(from), target = native(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) != 0) {
        // File systems without the flag: a hard link fails on an existing name just the same.
        if (errno != EINVAL && errno != ENOSYS)
            throw DbError::fromErrno(errno, to);
        if (::link(source.constData(), target.constData()) != 0)
            throw DbError::fromErrno(errno, to);
        ::unlink(source.constData());
    }
    SyncFolderOf(to);
}

void RemoveFileIfExists(const QString &path)
{
    if (::unlink(native(path).constData()) != 0 && errno != ENOENT)
        throw DbError::fromErrno(errno, path);
}

QString UnusedPathBeside(const QString &path, const QString &tag)
{
    const QString base = path + QLatin1Char('.') + tag;
    QString candidate = base;
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = base + QLatin1Char('-') + QString::number(n);
    return candidate;
}

bool IsWritableInPlace(const QString &path)
{
    return ::access(native(path).constData(), W_OK) == 0 && ::access(native(folderOf(path)).constData(), W_OK) == 0;
}

bool IsLockedByAnotherProcess(const QString &path)
{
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
    if (::fcntl(fd.get(), F_GETLK, &probe) != 0)
        return false;
    return probe.l_type != F_UNLCK;
}

} // namespace tarvo
