// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace tarvo {

class Database;

// What an open of the ledger is for.
enum class Access {
    ReadWrite,       // use and change: a file that cannot be written in place is refused
    ReadIfProtected, // only reading: such a file is read as it stands (Database::openForReading)
};

// Opens the ledger file at path with the password and returns the shared connection,
// asking nothing and showing nothing. Throws DbError (NotFound, Damaged, WrongPassword,
// LockedOrReadOnly, ...) when the file does not open, and Refusal when it is no ledger of
// this program (its Control Magic is not exactly "Moravel Tarvo": NotALedgerText) or its
// DatabaseVersion is not 2 to 5 (UnknownVersionText). The file's bytes are never changed.
std::shared_ptr<Database> OpenLedgerFile(const QString &path, const QString &password,
                                         Access access = Access::ReadWrite);

// What the interactive open does with a damaged file.
enum class OnDamage {
    OfferRepair, // the window: ask, and repair when the user agrees
    Report,      // tarvo-cli: say so and leave the file as it is (DamagedText)
};

// The interactive open of the ledger at path with the kept LedgerPassword; the shared
// connection, or nullptr after saying why:
//   - empty path: nullptr, no message;
//   - wrong password: Ding, a masked input box "Opening Tarvo" / "Password: " asked once,
//     the answer kept with SetLedgerPassword; still not open: "Invalid password";
//   - damaged file, OfferRepair: "The ledger database may be corrupt. Press OK to attempt
//     recovery." with OK and Cancel. Cancel: nullptr, the file as it was. OK:
//     RepairLedgerFile, what it kept (RepairReportText) and a second try; not repaired or
//     still not open: "The database was corrupt. Can't repair. Bring forward your backup.";
//   - damaged file, Report: DamagedText, the file as it was;
//   - any other failure (missing, read-only, in use by another program, ...): a critical
//     box with ErrorText;
//   - not a ledger, or of an unknown version: the refusal's text.
// The settings are not touched. A repair keeps the damaged original beside the repaired file.
std::shared_ptr<Database> OpenLedger(const QString &path, OnDamage onDamage = OnDamage::OfferRepair,
                                     Access access = Access::ReadWrite);

// Said instead of a repair where none is offered; %1 is the path, %2 what is wrong.
inline const QString DamagedText =
    QStringLiteral("%1 is damaged (%2). It was not opened and nothing was changed; \"tarvo-cli repair\" salvages "
                   "what can still be read.");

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

// What a repair kept and what it knows was lost.
struct RepairReport {
    bool repaired = false;
    QString keptAs;                       // the damaged original, kept beside the ledger
    std::int64_t lines = 0;               // Transactions rows kept
    std::int64_t vouchers = 0;            // distinct voucher numbers among them
    std::int64_t highestLineId = 0;       // the highest Transactions ID the file showed
    std::vector<std::int64_t> unbalanced; // vouchers whose kept lines no longer sum to zero
    bool unreadable = false;              // parts of the file could not be read
    // The books no longer are what they were.
    bool lost() const { return unreadable || !unbalanced.empty(); }
};

// Salvages every readable row of every table of a damaged ledger into a fresh file built
// beside it (same schema, same key), synced, then renamed over path; the damaged original
// is kept as PATH.damaged-YYYYMMDD-HHMMSS. Not repaired (the file as it was) when nothing
// usable (no Control row) can be read. Throws DbError when a file step fails, and
// (LockedOrReadOnly) when another program holds the file.
RepairReport RepairLedgerFile(const QString &path, const QString &password);
// The report in sentences: what was kept, what is lost, the vouchers that no longer balance
// (at most listed of their numbers, all when listed is 0) and where the original is.
QStringList RepairReportText(const RepairReport &report, int listed = 0);
// How many keys the last repair probed one by one, past the tables' unreadable pages.
std::int64_t LastRepairProbes();

// Sets, changes or removes (empty newPassword) the password of the ledger file at path,
// opened with currentPassword: the whole file is exported, keyed with the new password or
// plain, into a file beside it that has no name until it is whole, synced and renamed over
// the ledger, which stays locked until then. The file must not be held by anyone in this
// process. Throws DbError (WrongPassword for a current password that does not open it).
// Copies such a change left behind (PATH.rekey, PATH.rekey-N) are removed when the ledger is
// next opened for writing, once they read as copies of it.
void ChangeFilePassword(const QString &path, const QString &currentPassword, const QString &newPassword);

} // namespace tarvo
