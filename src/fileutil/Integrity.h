// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/Progress.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace tarvo {

class Database;

// What a look through a ledger found: the engine's own check of the file, and the books'
// sums. Every voucher's lines with Prior false sum to zero; the lines with Prior true (the
// brought-forward voucher and the uncleared rows a closing kept) sum to zero together, since
// a kept row leaves its own old voucher unbalanced on purpose. The month totals, where the
// file has them, agree with the lines.
struct IntegrityReport {
    QStringList engine;                   // what the engine's check reported, or why it could not read
    std::vector<std::int64_t> unbalanced; // vouchers whose lines do not sum to zero
    std::int64_t priorSum = 0;            // the brought-forward lines together, in ten-thousandths
    std::int64_t monthTotalsOff = 0;      // account-months whose kept total differs from the lines
    std::int64_t lines = 0;
    std::int64_t vouchers = 0;

    bool sound() const { return engine.isEmpty() && unbalanced.empty() && priorSum == 0 && monthTotalsOff == 0; }
    // The findings in sentences (at most listed voucher numbers, all when listed is 0).
    QStringList text(int listed = 0) const;
};

// Reads the whole file; changes nothing. Damage met while reading is a finding, not an error;
// other engine errors (the file in use, ...) throw DbError. Can be stopped anywhere
// (OperationCancelled).
IntegrityReport CheckLedgerIntegrity(Database &db, const Progress &progress = {});

// Throws Refusal, naming what was found, when the ledger is not sound; what is the command's
// outcome that did not happen ("It was not backed up.").
void RequireSoundLedger(Database &db, const QString &what, const Progress &progress = {});

} // namespace tarvo
