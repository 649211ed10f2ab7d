// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/Progress.h"

#include <QString>

namespace tarvo {

class Database;

// File steps for commands that write or replace a ledger file so that the path always
// holds a whole file: write beside, sync, rename over. Each throws DbError (from errno).

// Flushes a file's data to the disk.
void SyncFile(const QString &path);
// Flushes the folder entry of path (after a rename or create in it).
void SyncFolderOf(const QString &path);
// Copies from into to, a file this command made (ClaimPath), and syncs the copy.
void CopyFileSynced(const QString &from, const QString &to);
// Copies the main file of an open connection byte for byte into to, a file this command
// made (ClaimPath), through the connection's own file handle: the connection keeps its lock
// throughout, so no other program can change or take the file meanwhile. Nothing may be
// half-written on the connection (no transaction open). Tells progress in percent of the
// bytes, and may be stopped between blocks (the part copied stays for the caller to remove).
void CopyHeldFile(Database &db, const QString &to, const Progress &progress = {});
// Renames from over to in one step and syncs the folder; from takes to's permissions first,
// so a replaced ledger is no more readable than it was.
void ReplaceFile(const QString &from, const QString &to);
// Gives the file from the name to (which must not exist: an existing file is never replaced,
// DbError with EEXIST) and syncs the folder.
void RenameNoReplace(const QString &from, const QString &to);
// Removes a file; a missing file is not an error.
void RemoveFileIfExists(const QString &path);
// A name beside path that does not exist yet: path + "." + tag + a number when needed.
QString UnusedPathBeside(const QString &path, const QString &tag);
// Makes a new, empty file (readable by its owner only) under the first free name of stem +
// extension, stem + "-2" + extension, stem + "-3" + extension, ...; an existing file is never
// opened, so two programs making files side by side never share one. Returns its path.
QString ClaimPath(const QString &stem, const QString &extension = QString());

// A new file with no name until it is complete: a program killed while writing it leaves
// nothing behind. Where the file system cannot hold a nameless file, the file is claimed
// under stem at once instead (and removed again if it never becomes whole).
class UnnamedFile {
public:
    UnnamedFile(const QString &folder, const QString &stem);
    ~UnnamedFile();
    UnnamedFile(const UnnamedFile &) = delete;
    UnnamedFile &operator=(const UnnamedFile &) = delete;

    // The name to open it by while it is written (what the engine is given).
    const QString &openPath() const { return openPath_; }
    bool nameless() const { return fd_ >= 0; }
    // Syncs the file and gives it the first free name of stem (as ClaimPath counts), which is
    // returned; from then on it is an ordinary file the caller owns.
    QString name();

private:
    QString selfLink() const;
    QString stem_;
    QString openPath_;
    int fd_ = -1;
    bool named_ = false;
};

// The engine's rollback journal beside a database file.
QString JournalOf(const QString &path);

// Test hook that widens a gap as a debugger would: when TARVO_TEST_HOLD names point, says
// "hold POINT" on stderr and waits for a line (or the end) on stdin. Nothing otherwise.
void TestHold(const char *point);
// Whether the file and its folder accept writes (a read-only folder cannot hold the journal).
bool IsWritableInPlace(const QString &path);
// Whether another process holds an SQLite lock on the file (it has the ledger open).
bool IsLockedByAnotherProcess(const QString &path);
// Whether two paths name the same file (hard links included); false when either is missing.
// A file this process holds as a ledger must not be opened and closed under another name:
// that would drop its lock.
bool IsSameFile(const QString &a, const QString &b);

} // namespace tarvo
