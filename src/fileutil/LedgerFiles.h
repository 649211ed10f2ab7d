// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/Progress.h"

#include <QString>

namespace tarvo {

class DbError;

// Backup, compaction and the password of a ledger file, for the main window's commands and
// tarvo-cli alike. Each opens the ledger itself (or shares the connection this process
// already holds), so the file stays locked against every other program from the moment the
// copy starts until the result is in place. Each throws DbError for what the engine or the
// file system refused, and Refusal for a ledger the integrity check finds damaged (nothing is
// then written).

// The backup target proposed for a ledger: the backup folder followed by the ledger's file
// name in capitals.
QString DefaultBackupTarget(const QString &backPath, const QString &ledgerPath);

// Copies the ledger byte for byte to target: written under a temporary name in the target's
// folder, synced, opened as a ledger with password, then renamed to target (replacing a
// file there). A failure removes the temporary file and leaves a file at target as it was;
// so does stopping it (OperationCancelled), which it can be until the rename.
void BackUpLedger(const QString &path, const QString &password, const QString &target, const Progress &progress = {});

// The file a compaction keeps of the ledger as it was: its path with the last three
// characters replaced by "BAK".
QString PreviousFilePath(const QString &ledgerPath);

// Rebuilds the ledger into a new file beside it ("Tarvo.compact" when free), keyed with
// the password it opens with, and puts it in the ledger's place by one rename; the old file
// stays as PreviousFilePath (an earlier compaction's file there is replaced; any other file
// is kept and the old ledger gets a numbered name). Returns where the old file is. A failure
// leaves the ledger at its path as it was. Nobody in this process may hold the ledger. Can be
// stopped (OperationCancelled) until the old file is kept, with the ledger left as it was.
QString CompactLedger(const QString &path, const QString &password, const Progress &progress = {});

// Applies a new password (empty: none) to the remembered ledger, opened with the kept
// LedgerPassword, and keeps the new one. The ledger must not be held in this process.
void ChangeLedgerPassword(const QString &newPassword);

// The messages the user is told when a backup or a compaction fails.
QString BackupFailureText(const DbError &error);
QString CompactFailureText(const DbError &error);

inline const QString BackupCompleteText = QStringLiteral("Backup complete.");
inline const QString CompactCompleteText = QStringLiteral("Compacting complete.");
inline const QString BackupCancelledText = QStringLiteral("The backup was stopped. Nothing was written.");
inline const QString CompactCancelledText = QStringLiteral("Compacting was stopped. The ledger is as it was.");

} // namespace tarvo
