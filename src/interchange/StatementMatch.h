// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "interchange/BankStatement.h"

#include <vector>

namespace tarvo {

class Reconciliation;

// An uncleared line of the account being reconciled, in the ledger's sign (a deposit to a
// bank account is a debit, negative).
struct MatchCandidate {
    int ID = 0;
    QDate Date;
    Currency Amount;
    QString Folio;
};

struct StatementMatch {
    std::size_t Line = 0; // index into the statement's lines
    int Row = 0;          // the candidate's ID
};

struct MatchResult {
    std::vector<StatementMatch> Matches; // in statement order
    std::vector<std::size_t> Unmatched;  // statement lines that matched nothing, in order
};

// Days either side of a statement line's date that a ledger line may lie.
constexpr int MatchWindowDays = 7;

// Pairs statement lines with ledger lines: the statement amount equals the ledger amount
// negated, the check numbers agree when both have one (a numeric folio is a check number), and
// the dates lie at most seven days apart. Each ledger line matches once; of the possible
// pairings the closest dates are taken first, then the lowest line ID, then the earlier
// statement line.
MatchResult MatchStatement(const std::vector<StatementLine> &lines, const std::vector<MatchCandidate> &candidates);

// Matches a statement against the uncleared lines of the account being reconciled and ticks
// the lines matched (nothing is written until the reconciliation is saved).
MatchResult TickStatement(Reconciliation &reconciliation, const std::vector<StatementLine> &lines);

} // namespace tarvo
