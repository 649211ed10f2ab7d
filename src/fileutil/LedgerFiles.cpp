// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileutil/LedgerFiles.h"

#include "fileutil/BackupVolumes.h"
#include "fileutil/Integrity.h"
#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "ledger/EngineProgress.h"
#include "ledger/IO.h"
#include "ledger/Password.h"
#include "ledger/Refusal.h"
#include "ledger/SafeFile.h"
#include "ledger/Schema.h"
#include "shell/Settings.h"
#include "shell/TextUtil.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sqlite3.h>
#include <unistd.h>

namespace tarvo {

namespace {

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// The copy must open as a ledger of this program with the key the ledger has, and hold
// every line the ledger holds. Read through the ledger's own connection, so a copy that has
// no name yet can be read too.
void verifyCopy(Database &db, const QString &copy, const QString &key, std::int64_t lines)
{
    const QString alias = QStringLiteral("tarvo_copy");
    QString problem;
    try {
        db.attach(copy, alias, key);
        try {
            if (db.queryValue(QStringLiteral("SELECT Magic FROM tarvo_copy.Control ORDER BY rowid LIMIT 1")).toText() !=
                Schema::Magic)
                problem = QStringLiteral("no ledger");
            else if (db.queryValue(QStringLiteral("SELECT COUNT(*) FROM tarvo_copy.Transactions")).toInt64() != lines)
                problem = QStringLiteral("lines missing");
        } catch (...) {
            db.detach(alias);
            throw;
        }
        db.detach(alias);
    } catch (const DbError &e) {
        // Out of space or a refused read is what it is; anything else means the copy is bad.
        if (e.kind() == ErrorKind::DiskFull || e.kind() == ErrorKind::LockedOrReadOnly)
            throw;
        problem = e.description();
    }
    if (!problem.isEmpty())
        throw DbError(SQLITE_CORRUPT, QStringLiteral("The copy is not whole (%1)").arg(problem), ErrorKind::Other);
}

QString companyOf(Database &db)
{
    return db.queryValue(QStringLiteral("SELECT CompanyName FROM Control ORDER BY rowid LIMIT 1")).toText();
}

// A file at the previous-file path that an earlier compaction of this ledger left: the old
// ledger itself (a compaction stopped part way), or a ledger of this program for the same
// company that opens with the same password and that no program has open. Anything else is
// somebody's own file.
bool isEarlierCompaction(const QString &bak, Database &ledger, const QString &password)
{
    const QFileInfo info(bak);
    if (info.isSymLink() || !info.isFile())
        return false;
    if (IsSameFile(bak, ledger.path()))
        return true;
    if (info.ownerId() != QFileInfo(ledger.path()).ownerId() || IsLockedByAnotherProcess(bak))
        return false;
    try {
        auto old = Database::openReadOnly(bak, password);
        Statement s = old->prepare(QStringLiteral("SELECT Magic, CompanyName FROM Control ORDER BY rowid LIMIT 1"));
        return s.step() && s.text(0) == Schema::Magic && s.text(1) == companyOf(ledger);
    } catch (const DbError &) {
        return false;
    }
}

// Gives the file a second name, the first free of stem, stem-2, ...; empty where the file
// system has no hard links.
QString linkToFreeName(const QString &file, const QString &stem)
{
    for (int n = 1; n <= 10000; ++n) {
        const QString name = n == 1 ? stem : stem + QLatin1Char('-') + QString::number(n);
        if (::link(native(file).constData(), native(name).constData()) == 0)
            return name;
        switch (errno) {
        case EEXIST:
            continue;
        case EPERM:
        case EXDEV:
        case EMLINK:
        case ENOSYS:
        case EOPNOTSUPP:
            return QString();
        default:
            throw DbError::fromErrno(errno, name);
        }
    }
    throw DbError::fromErrno(EEXIST, stem);
}

// Keeps the ledger as it is now under the previous-file name: a second name for the same
// file where the file system allows it, a synced copy through the held connection
// otherwise. Returns the name.
QString keepPrevious(Database &db, const QString &password)
{
    const QString bak = PreviousFilePath(db.path());
    if (QFileInfo(bak).isSymLink() || QFileInfo::exists(bak)) {
        if (isEarlierCompaction(bak, db, password))
            RemoveFileIfExists(bak);
    }
    QString kept = linkToFreeName(db.path(), bak);
    if (kept.isEmpty()) {
        kept = ClaimPath(bak);
        try {
            CopyHeldFile(db, kept);
        } catch (...) {
            RemoveFileIfExists(kept);
            throw;
        }
    }
    return kept;
}

} // namespace

QString DefaultBackupTarget(const QString &backPath, const QString &ledgerPath)
{
    return WithFinalSeparator(backPath.trimmed()) + FileNamePart(ledgerPath.trimmed());
}

void BackUpLedger(const QString &path, const QString &password, const QString &target, const Progress &progress)
{
    auto db = Database::open(path, password);
    const QString to = QFileInfo(target).absoluteFilePath();
    if (IsSameFile(to, db->path()))
        throw Refusal(QStringLiteral("A ledger can't be backed up onto itself."));
    RequireSoundLedger(*db, QStringLiteral("It was not backed up."), PartOf(progress, 0, 45));
    const std::int64_t lines = db->queryValue(QStringLiteral("SELECT COUNT(*) FROM Transactions")).toInt64();
    const QString temp = ClaimPath(to + QStringLiteral(".partial"));
    try {
        Report(progress, "copy", 45, QStringLiteral("Copying to ") + to);
        CopyHeldFile(*db, temp, PartOf(progress, 45, 85));
        Checkpoint(progress, "verify", 85, QStringLiteral("Checking the copy"));
        WithEngineTicks(*db, progress, [&] { verifyCopy(*db, temp, db->encrypted() ? password : QString(), lines); });
        Checkpoint(progress, "rename", 100, QStringLiteral("Putting the backup in place"));
        TestHold("backup-rename");
        // The copy keeps the ledger's permissions: it holds the same books.
        if (::rename(native(temp).constData(), native(to).constData()) != 0)
            throw DbError::fromErrno(errno, to);
        SyncFolderOf(to);
    } catch (...) {
        RemoveFileIfExists(temp);
        throw;
    }
}

QString PreviousFilePath(const QString &ledgerPath)
{
    return ledgerPath.chopped(std::min<qsizetype>(3, ledgerPath.size())) + QStringLiteral("BAK");
}

QString CompactLedger(const QString &path, const QString &password, const Progress &progress)
{
    auto db = Database::open(path, password);
    if (db->holders() > 1)
        throw DbError(SQLITE_BUSY, path + QStringLiteral(" is in use"), ErrorKind::LockedOrReadOnly);
    RequireSoundLedger(*db, QStringLiteral("It was not compacted."), PartOf(progress, 0, 40));
    const QString ledger = db->path();
    const QString key = db->encrypted() ? password : QString();
    const std::int64_t lines = db->queryValue(QStringLiteral("SELECT COUNT(*) FROM Transactions")).toInt64();
    const QFileInfo info(ledger);
    // Nameless until whole: a compaction stopped part way leaves nothing behind.
    UnnamedFile copy(info.absolutePath(), info.absolutePath() + QStringLiteral("/Tarvo.compact"));
    Checkpoint(progress, "export", -1, QStringLiteral("Writing the compacted ledger"));
    WithEngineTicks(*db, progress, [&] { db->exportTo(copy.openPath(), key); });
    Checkpoint(progress, "verify", 85, QStringLiteral("Checking the compacted ledger"));
    WithEngineTicks(*db, progress, [&] { verifyCopy(*db, copy.openPath(), key, lines); });
    Checkpoint(progress, "replace", 95, QStringLiteral("Putting the compacted ledger in place"));
    TestHold("compact-copied");
    // The old file's second name first: the compacted copy has a name only for the moment
    // before it takes the ledger's.
    const QString kept = keepPrevious(*db, password);
    try {
        const QString compacted = copy.name();
        try {
            TestHold("compact-replace");
            ReplaceFile(compacted, ledger);
        } catch (...) {
            RemoveFileIfExists(compacted);
            throw;
        }
    } catch (...) {
        RemoveFileIfExists(kept);
        throw;
    }
    db->forgetPath();
    return kept;
}

void ChangeLedgerPassword(const QString &newPassword)
{
    ChangeFilePassword(Settings::CurrentDatabase(), LedgerPassword(), newPassword);
    SetLedgerPassword(newPassword);
}

QString BackupFailureText(const DbError &error)
{
    switch (error.kind()) {
    case ErrorKind::DiskFull:
        return QStringLiteral("Not enough space on the destination disk");
    case ErrorKind::LockedOrReadOnly:
        return QStringLiteral("File is locked or write protected");
    default:
        return QStringLiteral("Couldn't copy the ledger. Reason unknown.");
    }
}

QString CompactFailureText(const DbError &error)
{
    switch (error.kind()) {
    case ErrorKind::DiskFull:
        return QStringLiteral("Disk is full. Can't compact");
    case ErrorKind::LockedOrReadOnly:
        return QStringLiteral("Ledger is in use by another process. Can't compact");
    default:
        return QStringLiteral("Couldn't write to your hard drive. Error Number: ") + error.numbered();
    }
}

} // namespace tarvo
