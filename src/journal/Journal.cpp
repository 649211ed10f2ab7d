// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/Journal.h"

#include "journal/PostingRules.h"
#include "ledger/AccountCore.h"
#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "ledger/LookupCore.h"
#include "ledger/RecordSet.h"
#include "ledger/Refusal.h"
#include "ledger/TransactionCore.h"
#include "shell/Formats.h"
#include "shell/TextUtil.h"
#include "shell/UserInterface.h"

#include <QSet>
#include <QStringList>
#include <cmath>
#include <limits>

namespace tarvo {

namespace {

const QString WarningHeader = QStringLiteral("Warning");

// This is a result with only its outcome set; the voucher number, reload and suggestion keep their
// defaults.
PostResult ended(PostOutcome outcome)
{
    PostResult result;
    result.Outcome = outcome;
    return result;
}

QString couldNotFind(int number)
{
    return QStringLiteral("Couldn't find voucher number ") + QString::number(number);
}

} // namespace

struct Journal::Owned {
    // When a Journal is built from a connection alone, it owns its record objects, and the
    // references below point into them.
    explicit Owned(const std::shared_ptr<Database> &db) : control(db), accounts(db), transactions(db), lookup(db) {}
    ControlCore control;
    AccountCore accounts;
    TransactionCore transactions;
    LookupCore lookup;
};

bool AskBalancing()
{
    Ding();
    // Only Yes approves the balancing line; any other answer returns to the voucher.
    return MessageBox(MessageIcon::None, QStringLiteral("Balancing"), QStringLiteral("OK?"), MessageButtons::YesNo) ==
           Answer::Yes;
}

Journal::Journal(std::shared_ptr<Database> db, ControlCore &control, AccountCore &accounts,
                 TransactionCore &transactions, LookupCore &lookup)
    : db_(std::move(db)), control_(control), accounts_(accounts), transactions_(transactions), lookup_(lookup)
{
}

Journal::Journal(std::shared_ptr<Database> db)
    : db_(db), owned_(std::make_unique<Owned>(db)), control_(owned_->control), accounts_(owned_->accounts),
      transactions_(owned_->transactions), lookup_(owned_->lookup)
{
}

Journal::~Journal() = default;

QString Journal::AccountText() const
{
    // The text is built from the store's current account, so callers position accounts_ first.
    return AccountNumberText(accounts_.Number()) + QStringLiteral(" : ") + accounts_.Name();
}

AccountResolver Journal::Resolver()
{
    // The resolver captures this and moves accounts_ as a side effect, so it must not outlive the
    // Journal. Account 0 always resolves to nullopt.
    return [this](int account) -> std::optional<QString> {
        accounts_.SetID(account);
        if (account == 0 || accounts_.ID() != account)
            return std::nullopt;
        return AccountText();
    };
}

PostResult Journal::Finish(Voucher &voucher, const PostRequest &request)
{
    // The entry line first: a new line only when it names an account and an amount, a line
    // being changed in every case. A refusal does not stop the posting.
    if (request.Entry) {
        const EntryLine &entry = *request.Entry;
        const bool hasAmount = !entry.Debit.trimmed().isEmpty() || !entry.Credit.trimmed().isEmpty();
        // Example: an empty account box with a debit typed adds nothing. A line being changed is
        // entered even when blank.
        if (voucher.CurrentLine() >= 0 || (!entry.AccountText.trimmed().isEmpty() && hasAmount))
            voucher.Enter(entry);
    }

    // A new voucher without any amount is discarded.
    if (!request.Editing && !voucher.HasAmount()) {
        Ding();
        voucher.Clear();
        return ended(PostOutcome::Discarded);
    }
    if (!mayWrite(voucher, request.Header))
        return ended(PostOutcome::Refused);

    // A difference is balanced only with the user's consent.
    if (!voucher.RunningBalance().isZero()) {
        BalancingProposal proposal;
        // Without a balancing line yet, the voucher difference account from Control is proposed.
        // Otherwise the existing balancing line's account and description are reused.
        if (voucher.BalancingLine() < 0) {
            const int difference = control_.VoucherDifferenceAccount();
            accounts_.SetID(difference);
            if (difference == 0 || accounts_.ID() != difference) {
                ShowCritical(NoDifferenceAccountText);
                return ended(PostOutcome::Refused);
            }
            // A new balancing line would take the voucher past MaxVoucherLines.
            if (voucher.LineCount() >= MaxVoucherLines) {
                Inform(TooManyLinesText);
                return ended(PostOutcome::Refused);
            }
            proposal.Line.Account = difference;
            proposal.Line.Description = request.Header.Description;
        } else {
            const VoucherLine &line = voucher.Line(voucher.BalancingLine());
            accounts_.SetID(line.Account);
            if (line.Account == 0 || accounts_.ID() != line.Account)
                AccountNotFound(17);
            proposal.Line.Account = line.Account;
            proposal.Line.Description = line.Description;
        }
        proposal.Line.AccountText = AccountText();
        // The proposal is the negated running balance. Example: running balance 25.00 gives
        // -25.00, shown in the Debit box; -25.00 gives 25.00 in the Credit box.
        proposal.Amount = -voucher.RunningBalance();
        if (proposal.Amount.isNegative())
            proposal.Line.Debit = FormatMoney(proposal.Amount);
        else
            proposal.Line.Credit = FormatMoney(proposal.Amount);
        const bool yes = request.ApproveBalancing ? request.ApproveBalancing(proposal) : AskBalancing();
        if (!yes) {
            PostResult returned = ended(PostOutcome::Returned);
            // Declining returns to the voucher with a fresh entry line and the balancing amount
            // suggested.
            returned.Suggestion = voucher.PrepareEntryLine();
            return returned;
        }
        voucher.Balance(proposal.Line.Account, proposal.Line.Description);
    }

    // Write throws on refusal or database error, so the voucher is cleared only after a successful
    // write.
    const int number = Write(voucher, request);

    // Done with; an edited voucher is shown again as it is stored now.
    voucher.Clear();
    PostResult result = ended(PostOutcome::Written);
    result.Voucher = number;
    if (request.Editing)
        result.Reloaded = LoadVoucher(voucher, number);
    return result;
}

int Journal::Write(const Voucher &voucher, const PostRequest &request)
{
    // Balance and header are checked before the transaction opens, so these refusals touch nothing
    // in the file.
    if (!voucher.RunningBalance().isZero())
        throw Refusal(UnbalancedText);
    if (const QString fault = VoucherFault(voucher, request.Header, control_.FiscalYearEnds()); !fault.isEmpty())
        throw Refusal(fault);
    // The rows, the counter and folio, the remembered descriptions and the year end commit
    // together or not at all.
    TransactionGuard guard(db_);
    // Accounts are checked inside the transaction and before any row is written. An AccountRefused
    // therefore leaves no partial voucher.
    requireAccounts(voucher);
    int number = request.EditVoucher;
    // A new voucher takes the next number; an edited one keeps its own.
    if (!request.Editing)
        number = control_.NextVoucher(false);
    write(voucher, request, number);
    if (!request.Editing)
        advanceCounters(request);
    guard.commit();
    return number;
}

// Only the lines written are held to the rule: an untouched posted line stays as it is.
void Journal::requireAccounts(const Voucher &voucher)
{
    // The check statement is prepared on first use and reused for every later write.
    if (!accountCheck_)
        accountCheck_.emplace(*db_);
    const int profitAndLoss = control_.PLAccount();
    for (const VoucherLine &line : voucher.Lines()) {
        // Deleted lines are skipped, and unchanged posted lines (ID >= 1 and not Changed) are
        // exempt.
        if (!line.Deleted && (line.ID < 1 || line.Changed))
            accountCheck_->Require(line.Account, profitAndLoss);
    }
}

bool Journal::mayWrite(const Voucher &voucher, const VoucherHeader &header) const
{
    const QString fault = VoucherFault(voucher, header, control_.FiscalYearEnds());
    if (!fault.isEmpty())
        Inform(fault);
    return fault.isEmpty();
}

void Journal::write(const Voucher &voucher, const PostRequest &request, int number)
{
    const bool autoComplete = control_.AutoComplete();
    QSet<QString> asked;
    // Every line is written with the header's date and folio, not dates of its own.
    const auto record = [&](const VoucherLine &line) {
        return TransactionRecord{number,           line.Account, request.Header.Date, request.Header.Folio,
                                 line.Description, line.Amount,  line.Cleared,        false};
    };
    for (const VoucherLine &line : voucher.Lines()) {
        if (line.ID < 1) {
            // A line added and then deleted before posting was never stored, so it is dropped.
            if (line.Deleted)
                continue;
            transactions_.AddTransaction(record(line));
            // Lines often share the voucher's description: ask about each text once.
            if (autoComplete && !asked.contains(line.Description)) {
                asked.insert(line.Description);
                // A description is remembered only when no stored one already starts with it.
                if (!lookup_.AnyStartingWith(line.Description))
                    lookup_.Add(line.Description);
            }
        } else if (line.Deleted) {
            transactions_.SetID(line.ID);
            if (transactions_.ID() != line.ID)
                TransactionNotFound(16);
            transactions_.DeleteRecord(true);
        } else if (line.Changed) {
            transactions_.SetID(line.ID);
            if (transactions_.ID() != line.ID)
                TransactionNotFound(18);
            transactions_.UpdateTransaction(record(line));
        }
    }
}

void Journal::advanceCounters(const PostRequest &request)
{
    // Counters move only for a new voucher and only after its rows were written, inside the same
    // transaction.
    control_.NextVoucher(true);
    StoreFolio(control_, request.Journal, request.Deposit, request.Header.Folio);
    const QDate yearEnd = control_.FiscalYearEnds();
    // A line dated past the year end moves the year end on by a single year.
    if (transactions_.LatestActiveDate() > yearEnd)
        control_.SetFiscalYearEnds(yearEnd.addYears(1));
}

std::optional<VoucherHeader> Journal::LoadVoucher(Voucher &voucher, int number)
{
    // A voucher cannot be loaded while a line is being changed.
    if (voucher.CurrentLine() >= 0) {
        Ding();
        return std::nullopt;
    }
    const int count = transactions_.SelectVoucher(number);
    // Fewer than two rows counts as no voucher under that number.
    if (count < 2) {
        ShowWarning(couldNotFind(number), WarningHeader);
        return std::nullopt;
    }
    VoucherHeader header{transactions_.TransactionDate(), transactions_.Folio(), transactions_.Description()};
    std::vector<VoucherLine> lines;
    lines.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Loading stops early when the store runs out of rows before count.
        if (i > 0 && !transactions_.MoveUp())
            break;
        lines.push_back(
            {transactions_.ID(), transactions_.Account(), transactions_.Description(), transactions_.Amount()});
    }
    voucher.Load(std::move(lines));
    return header;
}

std::optional<ShownVoucher> Journal::PageVoucher(Voucher &voucher, int value, int direction)
{
    if (voucher.CurrentLine() >= 0) {
        Ding();
        return std::nullopt;
    }
    return search(voucher, value, direction);
}

std::optional<ShownVoucher> Journal::search(Voucher &voucher, int value, int direction)
{
    // The bounds are read once for the whole search.
    const int highest = transactions_.HighestVoucher(QDate());
    const int bottom = transactions_.BottomCurrentVoucher();
    bool turned = false;
    for (;;) {
        if (auto header = LoadVoucher(voucher, value))
            return ShownVoucher{value, std::move(header)};
        // Going up ends at the highest voucher and going down at the bottom current voucher.
        const bool atEnd = direction > 0 ? value >= highest : value <= bottom;
        if (!atEnd) {
            value += direction;
            continue;
        }
        ShowWarning(direction > 0 ? QStringLiteral("No vouchers above this one")
                                  : QStringLiteral("No vouchers below this one"),
                    WarningHeader);
        // Each way is walked once, so a ledger without a loadable voucher ends the search.
        if (turned) {
            voucher.Clear();
            return ShownVoucher{value, std::nullopt};
        }
        turned = true;
        // Example: value 20, direction +1, highest 20, and 20 not loadable. After the warning the
        // search turns to -1 and goes on from 19 down to the bottom.
        direction = -direction;
        value += direction;
    }
}

ShownVoucher Journal::ChooseVoucher(Voucher &voucher, const QString &text)
{
    const int number = LeadingNumber<int>(text);
    const int highest = transactions_.HighestVoucher(QDate());
    int target = number;
    // A number of 0 or less goes to the highest voucher. A number at or past the next voucher goes
    // to the last one issued. Otherwise the number itself is tried.
    if (number <= 0) {
        Ding();
        target = highest;
    } else if (number >= control_.NextVoucher(false)) {
        Ding();
        target = control_.NextVoucher(false) - 1;
    } else if (auto header = LoadVoucher(voucher, number)) {
        return {number, std::move(header)};
    } else {
        // Example: bottom 5, typed 3, not loadable, so 5 is tried. A number at or above the bottom
        // that fails goes to the highest.
        target = number < transactions_.BottomCurrentVoucher() ? transactions_.BottomCurrentVoucher() : highest;
    }
    if (auto header = LoadVoucher(voucher, target))
        return {target, std::move(header)};
    // The highest voucher is the last fallback and is not tried twice.
    if (target != highest) {
        target = highest;
        if (auto header = LoadVoucher(voucher, target))
            return {target, std::move(header)};
    }
    // Nothing of the voucher shown before may stay under the number now shown.
    voucher.Clear();
    return {target, std::nullopt};
}

std::optional<ShownVoucher> Journal::DeleteVoucher(Voucher &voucher, const PostRequest &request, int fromValue)
{
    if (!Confirm(QStringLiteral("Checking")))
        return std::nullopt;
    // A copy is kept so the voucher shown can be restored when deleting is refused, declined or
    // throws.
    const Voucher before = voucher;
    voucher.MarkAllDeleted();
    PostRequest deleting = request;
    // Editing makes Finish keep the voucher's number and skip the discard of an amountless
    // voucher, so every row is deleted.
    deleting.Editing = true;
    try {
        if (Finish(voucher, deleting).Outcome != PostOutcome::Written) {
            voucher = before;
            return std::nullopt;
        }
    } catch (...) {
        voucher = before;
        throw;
    }
    // After deleting, the next loadable voucher from fromValue upward is shown, turning downward
    // at the top.
    return search(voucher, fromValue, +1);
}

} // namespace tarvo
