// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ledger/RecordSet.h"
#include "ledger/Statement.h"

#include <QString>
#include <memory>
#include <optional>

namespace tarvo {

// The remembered descriptions (table Lookup), for completion and the description console:
// trimmed, at most 40 characters, no two alike (case ignored). Lookup runs a prefix search
// (query mode); Add, Delete and DeleteAll work on the table and return to table mode first.
// Shows no messages; engine errors pass to the caller as DbError.
class LookupCore {
public:
    // The longest description the table holds.
    static constexpr int MaxLength = 40;

    // On the remembered ledger (OpenLedger); throws DbError when there is none.
    LookupCore();
    explicit LookupCore(std::shared_ptr<Database> db);

    // The current row's text, read where the record set stands (empty off the rows).
    QString Name() const;
    int Records() const;
    // Every description that begins with prefix (the user's text, taken literally: no
    // character of it is a wildcard), in name order; the last match current. The number of matches.
    int Lookup(const QString &prefix);
    bool FirstRecord();
    // Whether a remembered description begins with prefix (taken literally): Lookup's count
    // above zero, without moving the record set. For posting, which asks once per line.
    bool AnyStartingWith(const QString &prefix);
    // Remembers a description; false for an empty text, a text longer than MaxLength after
    // trimming, one with a control character, or one already remembered.
    bool Add(const QString &text);
    // Forgets a description; false when it was not remembered.
    bool Delete(const QString &text);
    // Forgets every description; false when there was none.
    bool DeleteAll();
    // The current row's text, then a step on; empty past the last row.
    QString NextRecord();
    bool MoveUp();

private:
    std::shared_ptr<Database> db_;
    RecordSet rs_;
    std::optional<Statement> startingWith_;
};

} // namespace tarvo
