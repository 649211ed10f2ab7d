// SPDX-License-Identifier: GPL-3.0-or-later
#include "interchange/StatementMatch.h"

#include "journal/JournalKinds.h"
#include "periodend/Reconciliation.h"

#include <algorithm>
#include <set>

namespace tarvo {

namespace {

// A check number as a number, so 001234 and 1234 agree; nullopt when there is none.
std::optional<qint64> statementCheck(const QString &text)
{
    // The text is trimmed first, so spaces around the number don't stop it from parsing.
    const QString t = text.trimmed();
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    // Empty text, text that is not a whole number, and zero or negative numbers all count as no
    // check number.
    return ok && n > 0 ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

MatchResult MatchStatement(const std::vector<StatementLine> &lines, const std::vector<MatchCandidate> &candidates)
{
    // The members are declared in sort order: the defaulted comparison orders pairings by day gap,
    // then candidate ID, then statement line, then candidate index.
    struct Pairing {
        qint64 days;
        int row;
        std::size_t line;
        std::size_t candidate;
        auto operator<=>(const Pairing &) const = default;
    };
    std::vector<Pairing> pairings;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const StatementLine &line = lines[l];
        const auto check = statementCheck(line.Check);
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            const MatchCandidate &row = candidates[c];
            // The statement and the ledger use opposite signs: a deposit of 100.00 on the
            // statement pairs only with a ledger amount of -100.00.
            if (row.Amount != -line.Amount)
                continue;
            const qint64 days = std::abs(row.Date.daysTo(line.Date));
            // The window includes its edge: dates 7 days apart can pair, 8 days apart cannot.
            if (days > MatchWindowDays)
                continue;
            const auto folio = CheckNumberOf(row.Folio);
            // A pairing is ruled out only when both sides have a check number and the numbers
            // differ; a number on one side alone doesn't count against it.
            if (check && folio && *check != *folio)
                continue;
            pairings.push_back({days, row.ID, l, c});
        }
    }
    // The sort puts the best pairings first, so the greedy pass below tries them in that order.
    std::sort(pairings.begin(), pairings.end());
    // The 0 entries are only placeholders: matchedRow is read only for lines that lineTaken marks.
    std::vector<int> matchedRow(lines.size(), 0);
    std::vector<bool> lineTaken(lines.size(), false);
    std::vector<bool> rowTaken(candidates.size(), false);
    // The first pairing that reaches a free line and a free candidate keeps both. Any later
    // pairing that needs either one is skipped, even when it was the only pairing its other side
    // had.
    for (const Pairing &p : pairings) {
        if (lineTaken[p.line] || rowTaken[p.candidate])
            continue;
        lineTaken[p.line] = true;
        rowTaken[p.candidate] = true;
        matchedRow[p.line] = p.row;
    }
    MatchResult result;
    // Matched and unmatched lines are both listed in statement order.
    for (std::size_t l = 0; l < lines.size(); ++l) {
        if (lineTaken[l])
            result.Matches.push_back({l, matchedRow[l]});
        else
            result.Unmatched.push_back(l);
    }
    return result;
}

MatchResult TickStatement(Reconciliation &reconciliation, const std::vector<StatementLine> &lines)
{
    std::vector<MatchCandidate> candidates;
    // Only rows not yet cleared become candidates, so lines cleared in an earlier reconciliation
    // can't be matched again.
    for (const ReconcileRow &row : reconciliation.Rows()) {
        if (!row.Cleared)
            candidates.push_back({row.ID, row.Date, row.Amount, row.Folio});
    }
    MatchResult result = MatchStatement(lines, candidates);
    for (const StatementMatch &match : result.Matches)
        reconciliation.SetTicked(match.Row, true);
    return result;
}

} // namespace tarvo
