// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/Progress.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <memory>

namespace tarvo {

class Database;
class DbError;

inline const QString NoPLAccountText = QStringLiteral("Can't close out until you designate a profit and loss account.");
inline const QString NoIncomeSummaryText =
    QStringLiteral("You haven't defined an Income Summary account. You MUST do that before you close");
inline const QString EarlyCloseText = QStringLiteral("You haven't reached the end of your fiscal year. Are you sure?");
inline const QString NothingToCloseText = QStringLiteral("There are no transactions to close.");
// PATH + " already exists! Please use a different name."
QString AlreadyExistsText(const QString &path);

// A closed-year file is an ordinary ledger once it is finished. While a close is writing it,
// its Control row carries this Magic instead, so that neither opening nor merging takes an
// unfinished file for a ledger; the close that commits puts the ledger's Magic in, in the
// same transaction as the working ledger's changes.
inline const QString UnfinishedMagic = QStringLiteral("Tarvo closing");

// The year a close would take: the fiscal year of the earliest line not brought forward.
struct ClosingPlan {
    bool HasLines = false; // false: every line is brought forward, there is nothing to close
    int Year = 0;
    QDate CloseDate;     // the year's last day
    QDate NextYearStart; // the day after
};

ClosingPlan PlanClosing(const std::shared_ptr<Database> &db);

// The proposed closed-year file: the ledger's folder, its file name in capitals without the
// extension, "-", the year, ".mdb" (C:\Books\acme.mdb closing 2001: C:\Books\ACME-2001.mdb).
QString ProposedClosedYearPath(const QString &ledgerPath, int year);

// What OK checks before anything is written, each refusal shown as the window shows it: no
// income summary account (information box); today before the close date (Ding, then the
// question in a stop-sign Yes/No box); a file at target (stop-sign box), unless it is what
// an interrupted close of this kind left behind, which the close replaces. target is
// absolute; key is the ledger's password. true when the close may go on.
bool ConfirmClosing(const std::shared_ptr<Database> &db, const QString &key, const ClosingPlan &plan,
                    const QString &target);

struct ClosingResult {
    QString Path;
    int Year = 0;
    int BalanceForwardVoucher = 0;
    std::int64_t Copied = 0;  // lines written to the closed-year file
    std::int64_t Kept = 0;    // uncleared lines of reconcilable accounts left in the ledger
    std::int64_t Removed = 0; // lines taken out of the ledger
};

// Closes the plan's year into a new closed-year file at target (absolute), encrypted with key
// when the ledger is (key must then be the ledger's password).
//
// The file is written completely under a temporary name beside target, synced and moved to
// target while still unfinished; then one transaction over both files writes the
// balance-forward voucher, marks the kept lines, removes the year's other lines from the
// ledger and marks the file finished. So at any moment, a crash included, either the ledger
// is as it was (and at most an unfinished file is left, which the next close of the year
// replaces and which merging refuses) or the year is closed and its finished file is at
// target. Throws DbError; a file at target that is not such a leftover is refused with
// ErrorKind::Other and AlreadyExistsText.
ClosingResult CloseYear(const std::shared_ptr<Database> &db, const QString &key, const ClosingPlan &plan,
                        const QString &target, const Progress &progress = {});

// The one message for a close that failed; the ledger is as it was.
QString ClosingFailureText(const DbError &error);

// Whether the file at path is what an interrupted close left: an empty file or database, or
// a ledger whose Control row is missing or carries UnfinishedMagic. A file with a journal of
// an interrupted write is opened (which plays the journal back) to tell.
bool IsUnfinishedClosedYearFile(const QString &path, const QString &key);

} // namespace tarvo
