// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace tarvo {

class DbError;

// Creates the ledger file at path with the five tables and their indexes and no rows; an
// existing file there is replaced. The file is built beside the path and renamed over it,
// so the path never holds a half-built file. key encrypts it (empty: plain).
// Refuses with Refusal "Can't overwrite the current ledger" when path is the remembered
// ledger (surrounding blanks ignored, or the same file by another name). Throws DbError; a
// file another program has open is LockedOrReadOnly. true once created.
bool CreateLedgerFile(const QString &path, const QString &key = QString());

// Writes a new ledger's starting rows: the Control row (version 5, next voucher 1, next
// category 7, fiscal year ending 31 December of this year) and the six categories, in one
// transaction. A file that cannot be opened is the fatal exit 101 "Couldn't open the new
// ledger".
void WriteLedgerDefaults(const QString &path, const QString &key = QString());

// CreateLedgerFile then WriteLedgerDefaults; true once created (refusals throw).
bool CreateLedger(const QString &path);

// The information text for a failed creation: "Not enough space on the destination disk",
// "File is locked or write protected", none (empty) for a duplicate key, otherwise
// "Couldn't create the ledger. Reason unknown.".
QString CreateLedgerFailureText(const DbError &error);

// What the New Ledger command does after its dialog: CreateLedger, with a refusal or a
// failure shown as its information text. true when the ledger was created.
bool CreateLedgerReporting(const QString &path);

} // namespace tarvo
