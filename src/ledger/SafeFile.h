// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace tarvo {

// File steps for commands that write or replace a ledger file so that the path always
// holds a whole file: write beside, sync, rename over. Each throws DbError (from errno).

// Flushes a file's data to the disk.
void SyncFile(const QString &path);
// Flushes the folder entry of path (after a rename or create in it).
void SyncFolderOf(const QString &path);
// Copies from to to (replacing to) and syncs the copy.
void CopyFileSynced(const QString &from, const QString &to);
// Renames from over to in one step and syncs the folder.
void ReplaceFile(const QString &from, const QString &to);
// Gives the file from the name to (which must not exist: an existing file is never replaced,
// DbError with EEXIST) and syncs the folder.
void RenameNoReplace(const QString &from, const QString &to);
// Removes a file; a missing file is not an error.
void RemoveFileIfExists(const QString &path);
// A name beside path that does not exist yet: path + "." + tag + a number when needed.
QString UnusedPathBeside(const QString &path, const QString &tag);
// Whether the file and its folder accept writes (a read-only folder cannot hold the journal).
bool IsWritableInPlace(const QString &path);
// Whether another process holds an SQLite lock on the file (it has the ledger open).
bool IsLockedByAnotherProcess(const QString &path);

} // namespace tarvo
