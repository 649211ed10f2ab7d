// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/Progress.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace tarvo {

class Database;
class DbError;

inline const QString NoTransactionsToMergeText =
    QStringLiteral("There are no transactions in the ledger you're trying to merge.");
inline const QString AlreadyPresentText =
    QStringLiteral("This ledger is already present.\nOr it is earlier than the current ledger.");
inline const QString AccountMissingText =
    QStringLiteral("An account I need is missing in the current ledger. \nI can't merge the ledger you've selected.");
inline const QString CategoryDiffersText =
    QStringLiteral("An account in the earlier ledger has a category that is \ndifferent from the category of the same "
                   "account in \n the current ledger. Merging would give invalid results.");
inline const QString NothingToMergeIntoText =
    QStringLiteral("The current ledger has no balance forward from a closed year. Nothing was merged.");
inline const QString MergeIntoItselfText = QStringLiteral("That is the ledger you are working in. It can't be merged "
                                                          "into itself.");
inline const QString MergePasswordTitle = QStringLiteral("Password");
inline const QString MergePasswordPrompt = QStringLiteral("If this ledger has a password, please enter it");

// Whether the working ledger has a balance forward for a merge to replace.
bool CanMergeInto(const std::shared_ptr<Database> &db);

// "This ledger is out of sequence.", a line break, "You need to load the YEAR ledger first."
QString OutOfSequenceText(int year);
// An interrupted close's file.
QString UnfinishedClosedYearText(const QString &path);

enum class MergeOutcome {
    Merged,
    Refused,        // a message said why; nothing was written
    NothingToMerge, // the current ledger was never closed; nothing was written
};

struct MergeResult {
    MergeOutcome Outcome = MergeOutcome::Refused;
    std::int64_t Added = 0;       // earlier lines added
    std::int64_t Removed = 0;     // balance-forward lines removed
    std::int64_t Reactivated = 0; // kept lines of the merged year that are active again
};

// Merges the closed-year file at path, opened read-only with password (empty: none), back
// into the working ledger: its lines return in front of the ledger's and the ledger's first
// balance-forward run, which stood for them, goes. Refusals and notices are shown as
// messages (information, or "Sorry" boxes) in the order the checks meet them; notices about
// changed account numbers and names do not stop the merge.
//
// The earlier file is never written (an older version's brought-forward lines are worked out
// in memory). The working ledger changes in one transaction: the balance-forward run goes and
// every earlier line the ledger does not already hold (the uncleared lines the close kept,
// matched by ID, account and voucher) is added under a new ID; those kept lines take the
// earlier file's Prior flag back. Refused: the working ledger itself under any name, a file
// that is not a ledger or an unfinished closed-year file, an earlier year out of sequence,
// and a file with lines dated after the ledger's first balance-forward date (a copy of the
// ledger, or a year already merged). Throws DbError (a wrong password, a damaged file, a
// failed write).
MergeResult MergeLedger(const std::shared_ptr<Database> &db, const QString &path, const QString &password,
                        const Progress &progress = {});

// The one message for a merge that failed; the ledger is as it was.
QString MergeFailureText(const DbError &error);

} // namespace tarvo
