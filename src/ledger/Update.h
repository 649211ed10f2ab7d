// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace tarvo {
class Database;
}

namespace tarvo {

// Brings the ledger at path (opened with OpenLedger; nothing happens when that fails)
// up to version 5, one step per version, each step whole or not at all:
//   2 -> 3  adds Control's three option columns and the Lookup table (one transaction);
//   3 -> 4  rebuilds the file in today's schema: the rows are copied into "TarvoTmp.mdb"
//           in the ledger's folder (keyed like the ledger), which is synced, the ledger is
//           copied to NAME.bak, and the new file is renamed over the ledger's path;
//   4 -> 5  copies the ledger to NAME.bak41, then adds Transactions.Prior and marks the
//           last "Balance Forward" line of a closing and every line before it (in date
//           order) as brought forward (one transaction).
// Each step records its version in the file as it commits, so an interrupted upgrade
// resumes where it stopped. Finally DatabaseVersion is written as 5, also when it already
// was. Steps that copy or replace the file need the ledger held by nobody else in this
// process. Errors pass to the caller as DbError.
void UpgradeLedger(const QString &path);
// The same on the remembered ledger.
void UpgradeLedger();

// Yes/No values an earlier version left other than 0 and 1 (-1 for Yes, null) become 1 and
// 0, in one transaction. Columns that keep today's rule (CHECK (c IN (0, 1))) are not read.
// The upgrade runs it on every ledger it opens, and so does whatever opens one to write;
// commands that only read leave the file alone and read any value but zero as Yes.
void NormaliseYesNo(Database &db);

} // namespace tarvo
