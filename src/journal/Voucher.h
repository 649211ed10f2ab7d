// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "journal/VoucherLine.h"
#include "shell/Currency.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace tarvo {

// Bounds of a voucher and of the texts its rows hold (the Transactions columns).
constexpr int MaxVoucherLines = 32767;
constexpr int MaxDescriptionLength = 40;
constexpr int MaxFolioLength = 15;

inline const QString MustSelectAccountText = QStringLiteral("You must select an account");
inline const QString BalancingTakenText = QStringLiteral("The balancing entry has already been selected");
inline const QString TooManyLinesText = QStringLiteral("A voucher can't hold more than 32,767 lines.");
inline const QString DescriptionTooLongText = QStringLiteral("A description can't be longer than 40 characters.");

// The entry line as the window holds it: the account found for it and the four boxes.
struct EntryLine {
    int Account = 0;     // the account the line goes to (the current one of Accounts), 0 for none
    QString AccountText; // what the account box shows
    QString Description;
    QString Debit; // the debit box's text
    QString Credit;
};

// Which amount box an amount goes to.
enum class AmountSide { None, Debit, Credit };

struct AmountSuggestion {
    AmountSide Side = AmountSide::None;
    QString Text; // FormatMoney of the amount; empty for None
};

// One grid row below the heading row ("Account", "Description", "Debit", "Credit").
struct GridRow {
    int Line = 0; // its index in Lines
    QString Account;
    QString Description;
    QString Debit;
    QString Credit;
};

// The text an account shows as (number " : " name); nullopt when no account has the ID.
// The window's resolver also makes the account current in its AccountCore.
using AccountResolver = std::function<std::optional<QString>(int account)>;

enum class EnterResult {
    Entered,
    NoAccount,
    BalancingTaken,
    TooLarge,
    NotAnAmount, // not a number, or finer than a cent
    TooManyLines,
    DescriptionTooLong,
    ControlCharacter,
};

struct Entered {
    EnterResult Result = EnterResult::Entered;
    int Line = -1;      // the line written
    bool Added = false; // a new line (not a changed one)
};

// The voucher being built or edited: its lines, the line being changed, the balancing entry
// (the one line entered without an amount), the running balance of the live lines and the
// side the next amount is expected on. Lines that are deleted stay in place, marked, so
// that an edited voucher knows which posted rows to remove; the grid shows only the live
// ones. Refusals are shown through the user-interface seam; a line whose account has gone
// is a fatal exit.
class Voucher {
public:
    Voucher() = default;

    const std::vector<VoucherLine> &Lines() const { return lines_; }
    const VoucherLine &Line(int index) const { return lines_.at(static_cast<std::size_t>(index)); }
    // Lines entered so far, deleted ones included.
    int LineCount() const { return static_cast<int>(lines_.size()); }
    // The line being changed; -1 while a new line is entered.
    int CurrentLine() const { return currentLine_; }
    // The balancing entry; -1 when there is none.
    int BalancingLine() const { return balancingLine_; }
    // Sum of the live lines' amounts; negative when the debits exceed the credits.
    Currency RunningBalance() const { return runningBalance_; }
    // The next amount is expected on the credit side.
    bool OfferCredit() const { return offerCredit_; }
    void SetOfferCredit(bool offer) { offerCredit_ = offer; }

    // Empties the voucher (no lines, no balancing entry, no line being changed, balance 0,
    // OfferCredit false).
    void Clear();
    // Back to entering a new line, with the amount that balances the voucher suggested on
    // the side it belongs to; OfferCredit follows the suggestion (unchanged when balanced).
    AmountSuggestion PrepareEntryLine();

    // Enters the entry line: into the line being changed, else as a new line. The debit
    // box, when it holds text, gives a debit (ReadAmount, negated), else the credit box a
    // credit; both empty make the line the balancing entry. Afterwards a new line is being
    // entered. Refusals (no account, an amount that is not one or finer than a cent, a
    // description too long or with control characters, ...) show their message and change
    // nothing.
    Entered Enter(const EntryLine &entry);
    // The same with the amount already read (negative for a debit).
    Entered Enter(int account, const QString &description, Currency amount);

    // The grid's rows for the live lines in order; also recomputes RunningBalance. A line
    // whose account is gone is the fatal exit 14.
    std::vector<GridRow> RefreshGrid(const AccountResolver &account);
    // The index of the line shown in a grid row (0 = the first row below the heading); -1
    // when there is no such row.
    int LineForRow(int row) const;
    // Picks the line shown in a grid row for changing and returns what the entry line then
    // shows (a debit in the debit box, anything else in the credit box, both without sign);
    // nullopt, nothing changed, when there is no such row. A line whose account is gone is
    // the fatal exit 15.
    std::optional<EntryLine> PickRow(int row, const AccountResolver &account);
    // Asks "Are you sure?" (caption "Checking") and on Yes deletes the line being changed;
    // false when there is none or the answer is No.
    bool DeleteCurrentLine();

    // Turns every line to the other side, marking each changed.
    void Reverse();
    // The voucher description given to every line; posted lines are marked changed.
    void SetDescriptions(const QString &description);
    // Marks every posted line changed (after the date or folio changed).
    void MarkPostedChanged();
    // Marks the line being changed as changed (its account was looked up again).
    void MarkCurrentChanged();
    // Whether a new line is written as cleared (the sample ledgers' reconciled lines).
    void SetCleared(int line, bool cleared);
    // Marks every line deleted (Delete Voucher).
    void MarkAllDeleted();
    // Replaces the voucher by the lines of a posted voucher.
    void Load(std::vector<VoucherLine> lines);

    // Whether a live line carries an amount (a voucher without one is not posted).
    bool HasAmount() const;
    // Gives the running balance's opposite to the balancing entry, or to a new line when
    // there is none, with that account and description; the voucher then balances.
    // Returns the line's index; -1 (nothing changed) when a new line would pass the bound.
    int Balance(int account, const QString &description);

private:
    void recompute();
    // The balance with the target line's amount replaced (target -1: a new line added); nullopt
    // when it would not fit the currency type.
    std::optional<Currency> balanceWith(int target, Currency amount) const;

    std::vector<VoucherLine> lines_;
    int currentLine_ = -1;
    int balancingLine_ = -1;
    Currency runningBalance_;
    bool offerCredit_ = false;
};

} // namespace tarvo
