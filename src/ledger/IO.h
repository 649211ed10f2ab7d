// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

namespace tarvo {

class Database;

// Opens the ledger file at path with the password and returns the shared connection,
// asking nothing and showing nothing. Throws DbError (NotFound, Damaged, WrongPassword,
// LockedOrReadOnly, ...) when the file does not open, and Refusal when it is no ledger of
// this program (its Control Magic is not exactly "Moravel Tarvo": NotALedgerText) or its
// DatabaseVersion is not 2 to 5 (UnknownVersionText). The file's bytes are never changed.
std::shared_ptr<Database> OpenLedgerFile(const QString &path, const QString &password);

// The interactive open of the ledger at path with the kept LedgerPassword; the shared
// connection, or nullptr after saying why:
//   - empty path: nullptr, no message;
//   - wrong password: Ding, a masked input box "Opening Tarvo" / "Password: " asked once,
//     the answer kept with SetLedgerPassword; still not open: "Invalid password";
//   - damaged file: "The ledger database may be corrupt. Press OK to attempt recovery.",
//     RepairLedgerFile, a second try; still not open: "The database was corrupt. Can't
//     repair. Bring forward your backup.";
//   - any other failure (missing, read-only, in use by another program, ...): a critical
//     box "number : description" titled "Tarvo";
//   - not a ledger, or of an unknown version: the refusal's text.
// The settings are not touched. A repair keeps the damaged original beside the repaired file.
std::shared_ptr<Database> OpenLedger(const QString &path);

// OpenLedger on the remembered ledger (setting "Database"/"CurrentDatabase", trimmed); a
// failure empties the remembered path.
std::shared_ptr<Database> OpenLedger();

// OpenLedger for a record object: the connection, or DbError (NotFound) when no ledger
// could be opened (OpenLedger has shown why).
std::shared_ptr<Database> RequireLedger();

// The refusal texts for a database that is no ledger and for a ledger of a version this
// program does not know.
QString NotALedgerText(const QString &path);
QString UnknownVersionText(const QString &path, const QString &version);

// Salvages every readable row of every table of a damaged ledger into a fresh file built
// beside it (same schema, same key), synced, then renamed over path; the damaged original
// is kept as PATH.damaged-YYYYMMDD-HHMMSS. Returns false, leaving the file as it was, when
// nothing usable (no Control row) can be read. Throws DbError when a file step fails.
bool RepairLedgerFile(const QString &path, const QString &password);
// How many keys the last repair probed one by one, past the tables' unreadable pages.
std::int64_t LastRepairProbes();

// Sets, changes or removes (empty newPassword) the password of the ledger file at path,
// opened with currentPassword: the whole file is exported, keyed with the new password or
// plain, beside the path, synced and renamed over it. The file must not be held by anyone
// in this process. Throws DbError (WrongPassword for a current password that does not
// open it).
void ChangeFilePassword(const QString &path, const QString &currentPassword, const QString &newPassword);

} // namespace tarvo
