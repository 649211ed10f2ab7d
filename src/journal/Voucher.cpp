// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/Voucher.h"

#include "shell/Formats.h"
#include "shell/TextUtil.h"
#include "shell/UserInterface.h"

namespace tarvo {

namespace {

// The balance and every amount stay off the lowest value, whose opposite does not exist.
bool fits(Currency amount)
{
    // Currency::min() is the only value refused here; zero and every other amount pass.
    return amount != Currency::min();
}

// Gets the account's text through the resolver. A nullopt goes to AccountNotFound with the
// caller's code (14 from RefreshGrid, 15 from PickRow). The optional is dereferenced only after
// that call.
QString resolved(const AccountResolver &account, int id, int fatalCode)
{
    std::optional<QString> text = account(id);
    if (!text)
        AccountNotFound(fatalCode);
    return *text;
}

} // namespace

// Resets every member to its initialiser value, so a cleared voucher matches a newly constructed
// one.
void Voucher::Clear()
{
    lines_.clear();
    currentLine_ = -1;
    balancingLine_ = -1;
    runningBalance_ = Currency();
    offerCredit_ = false;
}

AmountSuggestion Voucher::PrepareEntryLine()
{
    // With no line being changed, the next Enter appends a new line.
    currentLine_ = -1;
    AmountSuggestion s;
    // The suggestion goes on the side that balances the voucher. A balance of -12.50 means debits
    // lead, so 12.50 is offered as a credit and OfferCredit turns true. When the balance is zero,
    // the suggestion stays None with empty text and OfferCredit is left as it was.
    if (runningBalance_.isNegative()) {
        s = {AmountSide::Credit, FormatMoney(runningBalance_)};
        offerCredit_ = true;
    } else if (!runningBalance_.isZero()) {
        s = {AmountSide::Debit, FormatMoney(runningBalance_)};
        offerCredit_ = false;
    }
    return s;
}

Entered Voucher::Enter(const EntryLine &entry)
{
    // A line without an account could never be shown or posted, amount or not.
    if (entry.Account == 0) {
        Inform(MustSelectAccountText);
        return {.Result = EnterResult::NoAccount};
    }
    // A debit box holding only spaces counts as empty. When both boxes hold text, the debit box
    // wins.
    const bool debit = !entry.Debit.trimmed().isEmpty();
    const TypedAmount typed = ReadAmount(debit ? entry.Debit : entry.Credit);
    if (typed.Fault != AmountFault::None) {
        Inform(AmountFaultText(typed.Fault));
        // TooLarge keeps its own result; every other fault is reported as NotAnAmount.
        return {.Result = typed.Fault == AmountFault::TooLarge ? EnterResult::TooLarge : EnterResult::NotAnAmount};
    }
    // Debits are stored negative: 25.00 typed in the debit box is entered as -25.00.
    return Enter(entry.Account, entry.Description, debit ? -typed.Value : typed.Value);
}

// Every refusal below returns before any member is written, so a refused entry leaves the voucher
// exactly as it was.
Entered Voucher::Enter(int account, const QString &description, Currency amount)
{
    if (account == 0) {
        Inform(MustSelectAccountText);
        return {.Result = EnterResult::NoAccount};
    }
    const bool added = currentLine_ < 0;
    // A new line takes the index LineCount() had before it is appended.
    const int target = added ? LineCount() : currentLine_;
    // The bound only applies to a new line; rewriting an existing line never grows the voucher.
    if (added && LineCount() >= MaxVoucherLines) {
        Inform(TooManyLinesText);
        return {.Result = EnterResult::TooManyLines};
    }
    const std::optional<Currency> balance = fits(amount) ? balanceWith(added ? -1 : target, amount) : std::nullopt;
    if (!balance) {
        Inform(AmountTooLargeText);
        return {.Result = EnterResult::TooLarge};
    }
    // The range check comes first, so an amount that is both out of range and finer than a cent
    // reports TooLarge.
    if (!IsWholeCents(amount)) {
        Inform(WholeCentsText);
        return {.Result = EnterResult::NotAnAmount};
    }
    if (CharacterCount(description) > MaxDescriptionLength) {
        Inform(DescriptionTooLongText);
        return {.Result = EnterResult::DescriptionTooLong};
    }
    if (HasControlCharacter(description)) {
        Inform(ControlCharacterText);
        return {.Result = EnterResult::ControlCharacter};
    }
    // A zero amount claims the single balancing slot. The line that already holds it may be
    // entered again with zero. Giving that line an amount frees the slot for another line.
    if (amount.isZero()) {
        if (balancingLine_ >= 0 && balancingLine_ != target) {
            Inform(BalancingTakenText);
            return {.Result = EnterResult::BalancingTaken};
        }
        balancingLine_ = target;
    } else if (balancingLine_ == target) {
        balancingLine_ = -1;
    }
    // The vector only grows once every check has passed.
    if (added)
        lines_.emplace_back();
    VoucherLine &line = lines_[static_cast<std::size_t>(target)];
    line.Account = account;
    line.Amount = amount;
    line.Description = description;
    // Only lines with a positive ID are marked changed; new lines are not.
    if (line.ID > 0)
        line.Changed = true;
    // The balance computed up front becomes the running balance, so no full recompute is needed
    // here.
    runningBalance_ = *balance;
    currentLine_ = -1;
    return {.Result = EnterResult::Entered, .Line = target, .Added = added};
}

std::vector<GridRow> Voucher::RefreshGrid(const AccountResolver &account)
{
    // Recomputing first keeps the balance in step after bulk changes such as Load or Reverse.
    recompute();
    std::vector<GridRow> rows;
    for (int i = 0; i < LineCount(); ++i) {
        const VoucherLine &line = lines_[static_cast<std::size_t>(i)];
        if (line.Deleted)
            continue;
        // Row.Line holds the index into lines_, not the row number. When lines are deleted these
        // differ, and LineForRow maps between them.
        GridRow row{i, resolved(account, line.Account, 14), line.Description, {}, {}};
        // Negative amounts fill the debit column and positive ones the credit column. A zero
        // balancing entry shows neither.
        if (line.Amount.isNegative())
            row.Debit = FormatMoney(line.Amount);
        else if (!line.Amount.isZero())
            row.Credit = FormatMoney(line.Amount);
        rows.push_back(std::move(row));
    }
    return rows;
}

int Voucher::LineForRow(int row) const
{
    if (row < 0)
        return -1;
    for (int i = 0; i < LineCount(); ++i) {
        if (lines_[static_cast<std::size_t>(i)].Deleted)
            continue;
        if (row-- == 0)
            return i;
    }
    return -1;
}

std::optional<EntryLine> Voucher::PickRow(int row, const AccountResolver &account)
{
    const int index = LineForRow(row);
    if (index < 0)
        return std::nullopt;
    // The picked line becomes the target of the next Enter, which rewrites it in place.
    currentLine_ = index;
    const VoucherLine &line = Line(index);
    EntryLine entry;
    entry.Account = line.Account;
    entry.AccountText = resolved(account, line.Account, 15);
    entry.Description = line.Description;
    // A zero amount falls into the credit box.
    if (line.Amount.isNegative())
        entry.Debit = FormatMoney(line.Amount);
    else
        entry.Credit = FormatMoney(line.Amount);
    return entry;
}

bool Voucher::DeleteCurrentLine()
{
    // Also guards against an index that lies past the end of lines_.
    if (currentLine_ < 0 || currentLine_ >= LineCount())
        return false;
    if (!Confirm(QStringLiteral("Checking")))
        return false;
    // The line is marked rather than erased, so the other indices, including balancingLine_, keep
    // their meaning.
    lines_[static_cast<std::size_t>(currentLine_)].Deleted = true;
    // A deleted line cannot take the difference at posting; another line may now.
    if (balancingLine_ == currentLine_)
        balancingLine_ = -1;
    currentLine_ = -1;
    recompute();
    return true;
}

void Voucher::Reverse()
{
    for (VoucherLine &line : lines_) {
        // Deleted lines are negated too. Every line is marked changed, posted or not, and a zero
        // balancing entry stays zero.
        line.Amount = -line.Amount;
        line.Changed = true;
    }
    recompute();
}

void Voucher::SetDescriptions(const QString &description)
{
    for (VoucherLine &line : lines_) {
        line.Description = description;
        // Amounts are untouched, so the balance needs no recompute.
        if (line.ID > 0)
            line.Changed = true;
    }
}

void Voucher::MarkPostedChanged()
{
    for (VoucherLine &line : lines_) {
        if (line.ID > 0)
            line.Changed = true;
    }
}

void Voucher::MarkCurrentChanged()
{
    // Ignored while a new line is being entered (-1).
    if (currentLine_ >= 0 && currentLine_ < LineCount())
        lines_[static_cast<std::size_t>(currentLine_)].Changed = true;
}

void Voucher::SetCleared(int line, bool cleared)
{
    // Indices outside the lines are ignored.
    if (line >= 0 && line < LineCount())
        lines_[static_cast<std::size_t>(line)].Cleared = cleared;
}

void Voucher::MarkAllDeleted()
{
    for (VoucherLine &line : lines_)
        line.Deleted = true;
    // With no live lines left, the recompute brings the balance to zero. The lines stay so the
    // posted rows can be removed.
    balancingLine_ = -1;
    recompute();
}

void Voucher::Load(std::vector<VoucherLine> lines)
{
    lines_ = std::move(lines);
    for (VoucherLine &line : lines_)
        line.Posted = line.Amount;
    currentLine_ = -1;
    // Any zero-amount line loaded does not become the balancing entry, and OfferCredit is left as
    // it was.
    balancingLine_ = -1;
    recompute();
}

bool Voucher::HasAmount() const
{
    for (const VoucherLine &line : lines_) {
        // A voucher whose only live line is a zero balancing entry counts as having no amount.
        if (!line.Deleted && !line.Amount.isZero())
            return true;
    }
    return false;
}

int Voucher::Balance(int account, const QString &description)
{
    const bool added = balancingLine_ < 0;
    // The bound is checked before appending, so a refusal changes nothing.
    if (added && LineCount() >= MaxVoucherLines)
        return -1;
    const int target = added ? LineCount() : balancingLine_;
    if (added)
        lines_.emplace_back();
    VoucherLine &line = lines_[static_cast<std::size_t>(target)];
    line.Account = account;
    line.Description = description;
    // The running balance already includes this line's old amount. Subtracting the balance from
    // that amount brings the new sum to zero: with a balance of -30 and a balancing entry of 0,
    // the line gets +30.
    line.Amount = line.Amount - runningBalance_;
    if (line.ID > 0)
        line.Changed = true;
    // Once the line carries the difference, it is an ordinary line and the slot is free again.
    balancingLine_ = -1;
    recompute();
    return target;
}

void Voucher::recompute()
{
    Currency sum;
    for (const VoucherLine &line : lines_) {
        // Deleted lines are excluded, matching what the grid shows.
        if (!line.Deleted)
            sum += line.Amount;
    }
    runningBalance_ = sum;
}

std::optional<Currency> Voucher::balanceWith(int target, Currency amount) const
{
    // Wide enough that no intermediate step overflows.
    __int128 sum = runningBalance_.raw();
    // A deleted target's amount is not in the running balance, so it is not taken off.
    if (target >= 0 && !Line(target).Deleted)
        sum -= Line(target).Amount.raw();
    sum += amount.raw();
    // The lower bound uses <= so the result is never Currency::min(), matching fits. A balance of
    // 50 with a new line of -80 gives -30.
    if (sum <= Currency::min().raw() || sum > Currency::max().raw())
        return std::nullopt;
    return Currency::fromRaw(static_cast<std::int64_t>(sum));
}

} // namespace tarvo
