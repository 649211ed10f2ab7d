// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace tarvo {
class Database;
}

namespace tarvo {

// Brings the ledger at path (opened with OpenLedger; nothing happens when that fails)
// up to version 5, each step whole or not at all:
//   2, 3 -> 4  rebuilds the file in today's schema: the rows are copied into a new file
//              "TarvoTmp.mdb" in the ledger's folder (keyed like the ledger; a version 2
//              ledger's three options start off and its Lookup empty), the later step runs on
//              it, the ledger is copied to NAME.bak as it was, and the finished file is
//              renamed over the ledger's path;
//   4 -> 5     copies the ledger to NAME.bak41, then adds Transactions.Prior and marks the
//              last "Balance Forward" line of a closing and every line before it (in date
//              order) as brought forward (one transaction).
// NAME is the ledger's file name without its extension, in capitals. The files made here
// are new: a name already taken gets a number (TarvoTmp-2.mdb, NAME-2.bak), and no file
// the upgrade did not make is ever removed or overwritten. The ledger keeps its lock from
// the start until the upgraded file is in its place, and is not written before it is
// replaced. Finally DatabaseVersion is written as 5, also when it already was. Steps that
// replace the file need the ledger held by nobody else in this process. Errors pass to the
// caller as DbError.
void UpgradeLedger(const QString &path);
// The same on the remembered ledger.
void UpgradeLedger();

// Yes/No values an earlier version left other than 0 and 1 (-1 for Yes, null) become 1 and
// 0, in one transaction. Columns that keep today's rule (CHECK (c IN (0, 1))) are not read.
// The upgrade runs it on every ledger it opens, and so does whatever opens one to write;
// commands that only read leave the file alone and read any value but zero as Yes.
void NormaliseYesNo(Database &db);

} // namespace tarvo
