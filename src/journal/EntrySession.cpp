// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/EntrySession.h"

#include "journal/AccountRule.h"
#include "ledger/AccountCore.h"
#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "ledger/LookupCore.h"
#include "ledger/RecordSet.h"
#include "ledger/Refusal.h"
#include "ledger/TransactionCore.h"
#include "shell/Clock.h"
#include "shell/TextUtil.h"
#include "shell/UserInterface.h"

namespace tarvo {

namespace {

// A day past the month's end rolls into the next month, as 29 February does in a common year.
QDate dateSerial(int year, int month, int day)
{
    // The day is added to the 1st of the month, so an overflowing day rolls into the next month.
    // For example, dateSerial(2023, 2, 29) is 1 Feb 2023 + 28 days = 1 Mar 2023.
    return QDate(year, month, 1).addDays(day - 1);
}

} // namespace

// The record objects share the one connection, so the password is asked at most once.
struct EntrySession::Records {
    // Members are built in declaration order. So journal, declared last, gets references to
    // control, accounts, transactions and lookup after they exist. journal shares the same
    // AccountCore, so its lookups move the session's current account.
    explicit Records(const std::shared_ptr<Database> &db)
        : control(db), accounts(db), transactions(db), lookup(db), journal(db, control, accounts, transactions, lookup)
    {
    }
    ControlCore control;
    AccountCore accounts;
    TransactionCore transactions;
    LookupCore lookup;
    Journal journal;
};

EntrySession::EntrySession() = default;
EntrySession::~EntrySession() = default;

void EntrySession::Attach(const std::shared_ptr<Database> &db)
{
    // Attaching again replaces any record objects made for an earlier connection.
    records_ = std::make_unique<Records>(db);
}

void EntrySession::Detach()
{
    records_.reset();
}

// These accessors dereference records_ without a check. Callers must be Attached().
ControlCore &EntrySession::Control()
{
    return records_->control;
}

const ControlCore &EntrySession::Control() const
{
    return records_->control;
}

AccountCore &EntrySession::Accounts()
{
    return records_->accounts;
}

TransactionCore &EntrySession::Transactions()
{
    return records_->transactions;
}

const TransactionCore &EntrySession::Transactions() const
{
    return records_->transactions;
}

LookupCore &EntrySession::Lookup()
{
    return records_->lookup;
}

Journal &EntrySession::Poster()
{
    return records_->journal;
}

bool EntrySession::HasAccounts()
{
    // The && stops Accounts() from being reached while detached.
    return Attached() && Accounts().Records() > 0;
}

// ---- the date and the journals ----------------------------------------------------------

QDate EntrySession::DefaultDate()
{
    // Without a ledger, today is the answer and the fiscal year end is left alone.
    const QDate today = Clock::Today();
    if (!Attached())
        return today;
    QDate latest = Transactions().LatestActiveDate();
    // A zero date (no active lines) is treated as today for the roll below.
    if (IsZeroDate(latest))
        latest = today;
    QDate yearEnd = Control().FiscalYearEnds();
    if (yearEnd.addYears(-1) >= latest) {
        yearEnd = dateSerial(latest.year(), yearEnd.month(), yearEnd.day());
        Control().SetFiscalYearEnds(yearEnd);
    }
    if (latest > yearEnd) {
        yearEnd = yearEnd.addYears(1);
        Control().SetFiscalYearEnds(yearEnd);
    }
    if (Control().UseTodaysDate())
        return today > yearEnd ? yearEnd : today;
    return latest;
}

std::optional<JournalPreset> EntrySession::EnterJournal(JournalMode mode)
{
    // Entering a journal is refused in edit mode, and nothing changes then.
    if (!Attached() || editing_)
        return std::nullopt;
    const JournalKind &kind = KindOf(mode);
    mode_ = mode;
    JournalPreset preset;
    preset.Mode = mode;
    preset.Heading = QLatin1String(kind.Heading);
    // Called with false, the voucher counter is read and not advanced.
    preset.NextVoucher = Control().NextVoucher(false);
    preset.Folio = StartingFolio(Control(), mode);

    const int account = DefaultAccountOf(Control(), mode);
    if (account > 0) {
        Accounts().SetID(account);
        // When SetID lands on another ID, the account is gone. AccountNotFound uses the journal's
        // own code.
        if (Accounts().ID() != account)
            AccountNotFound(kind.MissingAccountCode);
        preset.Account = showCurrent();
        if (mode == JournalMode::CheckRegister) {
            journalAccount_ = account;
            // journalStored_ keeps the stored sum as a baseline. RefreshJournalBalance can then
            // add only what changed in the store, keeping what the voucher in progress added.
            journalStored_ = Transactions().SumAccount(account, QDate(), QDate(), QDate());
            journalBalance_ = journalStored_;
            preset.Balance = journalBalance_;
        }
    } else if (mode == JournalMode::General) {
        // A General Journal without a default account starts the entry line with no account.
        entryAccount_ = 0;
    }
    if (mode == JournalMode::CheckRegister)
        deposit_ = false;
    lines_.SetOfferCredit(kind.OfferCredit);
    return preset;
}

void EntrySession::RefreshJournalBalance()
{
    if (!Attached() || mode_ != JournalMode::CheckRegister || journalAccount_ <= 0)
        return;
    const Currency stored = Transactions().SumAccount(journalAccount_, QDate(), QDate(), QDate());
    // Example: stored 100 and balance 130 (the voucher added 30). After a close the stored sum is
    // 80, so the balance becomes 130 + (80 - 100) = 110.
    journalBalance_ += stored - journalStored_;
    journalStored_ = stored;
}

bool EntrySession::JournalOffered(JournalMode mode)
{
    // The General Journal is offered even without a ledger. The others need a ledger and a default
    // account of at least 1.
    return mode == JournalMode::General || (Attached() && DefaultAccountOf(Control(), mode) >= 1);
}

// ---- accounts ---------------------------------------------------------------------------

// The current account of Accounts becomes the entry line's.
std::optional<ShownAccount> EntrySession::showCurrent()
{
    // entryAccount_ follows the store, even when the store has no current record and entryAccount_
    // becomes 0.
    entryAccount_ = Accounts().ID();
    if (entryAccount_ == 0)
        return std::nullopt;
    return ShownAccount{entryAccount_, Poster().AccountText()};
}

std::optional<ShownAccount> EntrySession::LookUpAccount(const QString &typed)
{
    if (!Attached())
        return std::nullopt;
    // In edit mode, typing into the account box counts as a change to the line being changed.
    if (editing_)
        lines_.MarkCurrentChanged();
    const QString text = typed.trimmed();
    // An empty box names no account; it stays empty rather than taking the chart's first.
    if (text.isEmpty()) {
        entryAccount_ = 0;
        return std::nullopt;
    }
    AccountCore &accounts = Accounts();
    // Text with a leading number is looked up by number and any other text by name. A typed
    // leading 0 therefore searches by name.
    const float number = LeadingNumber<float>(text);
    const bool found = number != 0 ? accounts.MoveToNumber(number, false) : accounts.MoveToName(text, false);
    // Past the last number or name: the chart's last account.
    if (!found)
        accounts.LastRecord();
    // A refused account is moved on by a single MoveUp, and the result is not checked again.
    if (accounts.ID() > 0 && PostingAccountFault(accounts, Control()) != AccountFault::None)
        accounts.MoveUp(true);
    return showCurrent();
}

std::optional<ShownAccount> EntrySession::PageAccount(bool next)
{
    if (!Attached())
        return std::nullopt;
    AccountCore &accounts = Accounts();
    // Paging starts from the entry line's account when it has one, otherwise from wherever the
    // store stands.
    if (entryAccount_ > 0)
        accounts.SetID(entryAccount_);
    // The Number index makes MoveUp and MoveDown step in account-number order.
    accounts.SetIndex(QStringLiteral("Number"));
    // With no current record, paging starts at the first account whatever the direction.
    bool moved = accounts.ID() == 0 ? accounts.FirstRecord() : next ? accounts.MoveUp(true) : accounts.MoveDown(true);
    // The accounts a line may not take are passed over; past an end the store has
    // already fallen back to one it may.
    while (moved && PostingAccountFault(accounts, Control()) != AccountFault::None)
        moved = next ? accounts.MoveUp(true) : accounts.MoveDown(true);
    // Running out of accounts the rule allows, in the chosen direction, gives nullopt and leaves
    // entryAccount_ unchanged.
    if (!moved)
        return std::nullopt;
    return showCurrent();
}

std::optional<ShownAccount> EntrySession::TakeAccount(int account)
{
    if (!Attached() || account <= 0)
        return std::nullopt;
    Accounts().SetID(account);
    // Only an ID of 0 or less after SetID counts as not found here.
    if (Accounts().ID() <= 0)
        return std::nullopt;
    return showCurrent();
}

int EntrySession::PickerAccount()
{
    // The entry line's account is preferred, then the store's current account, then 0 when
    // detached.
    return entryAccount_ > 0 ? entryAccount_ : Attached() ? Accounts().ID() : 0;
}

std::optional<QString> EntrySession::AccountText(int account)
{
    if (!Attached())
        return std::nullopt;
    // The resolver moves the shared Accounts store onto the account as a side effect.
    return Poster().Resolver()(account);
}

// ---- the lines --------------------------------------------------------------------------

Entered EntrySession::Enter(const EntryLine &entry)
{
    const Entered entered = lines_.Enter(entry);
    // Only a newly added line moves the Check Register balance. Changed or deleted lines do not
    // adjust it here.
    if (entered.Result == EnterResult::Entered && entered.Added && mode_ == JournalMode::CheckRegister &&
        journalAccount_ > 0) {
        // Only lines on the register's own account count. A line on another account leaves the
        // balance alone.
        const VoucherLine &line = lines_.Line(entered.Line);
        if (line.Account == journalAccount_)
            journalBalance_ += line.Amount;
    }
    return entered;
}

std::vector<GridRow> EntrySession::GridRows()
{
    if (!Attached())
        return {};
    // Resolving each row's account moves the shared Accounts store's current record.
    return lines_.RefreshGrid(Poster().Resolver());
}

std::optional<EntryLine> EntrySession::PickRow(int row)
{
    if (!Attached())
        return std::nullopt;
    std::optional<EntryLine> entry = lines_.PickRow(row, Poster().Resolver());
    // The picked line's account becomes the entry line's, so paging and the picker start from it.
    if (entry)
        entryAccount_ = entry->Account;
    return entry;
}

void EntrySession::HeaderLeft(const QString &folio, bool folioBox)
{
    if (!Attached())
        return;
    // Posted lines are marked changed before the check number is stored, and whether or not it is
    // stored.
    lines_.MarkPostedChanged();
    if (folioBox && mode_ == JournalMode::CheckRegister && !editing_ && !deposit_) {
        // The check number is stored only when the folio yields one.
        if (const std::optional<int> check = CheckNumberOf(folio))
            Control().SetLastCheckNumber(*check);
    }
}

std::optional<QString> EntrySession::MakeDeposit()
{
    if (!Attached() || mode_ != JournalMode::CheckRegister || deposit_)
        return std::nullopt;
    // A deposit is set once per voucher. It stops credit being offered, and a written new voucher
    // clears it in Finish.
    deposit_ = true;
    lines_.SetOfferCredit(false);
    return QStringLiteral("DEPOSIT");
}

void EntrySession::ClearVoucher()
{
    lines_.Clear();
    // Clearing also drops the entry line's account, so the next lookup starts fresh.
    entryAccount_ = 0;
}

bool EntrySession::Cancel(std::optional<VoucherHeader> *reloaded)
{
    if (!Attached())
        return false;
    // The question is skipped when skipConfirm_ is set, in edit mode, or for an empty voucher.
    // Answering No keeps everything, including skipConfirm_.
    if (!skipConfirm_ && !editing_ && lines_.LineCount() > 0 && !Confirm(QStringLiteral("Checking")))
        return false;
    ClearVoucher();
    if (editing_) {
        // In edit mode the posted voucher is read again. editLoaded_ turns false when it can no
        // longer be loaded, which blocks Finish and Delete.
        std::optional<VoucherHeader> header = Poster().LoadVoucher(lines_, editVoucher_);
        editLoaded_ = header.has_value();
        if (reloaded)
            *reloaded = std::move(header);
    }
    // skipConfirm_ covers a single cancel only.
    skipConfirm_ = false;
    return true;
}

std::optional<QString> EntrySession::Completion(const QString &text)
{
    // Completion needs Auto Complete on and exactly one match. A count of 0 or of 2 or more gives
    // nullopt.
    if (!Attached() || !Control().AutoComplete() || Lookup().Lookup(text) != 1)
        return std::nullopt;
    const QString found = Lookup().Name();
    // Only a strictly longer name completes. A name the same length as the text, or shorter, adds
    // nothing.
    if (found.size() <= text.size())
        return std::nullopt;
    return found;
}

// ---- posting ----------------------------------------------------------------------------

PostRequest EntrySession::request(const VoucherHeader &header) const
{
    // The request carries the session's journal, deposit and edit state into Journal, which keeps
    // none of it.
    PostRequest request;
    request.Journal = mode_;
    request.Deposit = deposit_;
    request.Editing = editing_;
    request.EditVoucher = editVoucher_;
    request.Header = header;
    return request;
}

FinishResult EntrySession::Finish(const VoucherHeader &header, const EntryLine &entry,
                                  const std::function<bool(const BalancingProposal &)> &approve)
{
    FinishResult result;
    if (!Attached())
        return result;
    // Nothing is saved under a voucher number that shows no voucher.
    if (editing_ && !editLoaded_) {
        Ding();
        return result;
    }
    PostRequest post = request(header);
    post.Entry = entry;
    post.ApproveBalancing = approve;
    // These are snapshots taken before Finish so EntryTaken can be worked out. Example: 3 lines
    // before and 4 after, or a line being changed that is no longer current afterwards.
    const int linesBefore = lines_.LineCount();
    const bool changing = lines_.CurrentLine() >= 0;
    try {
        result.Post = Poster().Finish(lines_, post);
    } catch (const DbError &error) {
        result.Post.Outcome = PostOutcome::Failed;
        result.Failure = ErrorText(error);
    } catch (const Refusal &refusal) {
        result.Post.Outcome = PostOutcome::Failed;
        result.Failure = refusal.text();
    }
    result.EntryTaken = lines_.LineCount() != linesBefore || (changing && lines_.CurrentLine() < 0);
    switch (result.Post.Outcome) {
    case PostOutcome::Discarded:
        // A discarded voucher was already cleared, so the next Cancel does not ask.
        skipConfirm_ = true;
        break;
    case PostOutcome::Written:
        entryAccount_ = 0;
        // After an edited voucher is written, editLoaded_ follows whether it could be reloaded. A
        // new voucher instead ends any deposit.
        if (editing_)
            editLoaded_ = result.Post.Reloaded.has_value();
        else
            deposit_ = false;
        break;
    case PostOutcome::Refused:
    case PostOutcome::Returned:
    case PostOutcome::Failed:
        break;
    }
    return result;
}

// ---- edit mode --------------------------------------------------------------------------

std::optional<EditStart> EntrySession::EnterEditMode()
{
    // Edit mode needs a ledger with at least one transaction and is not entered twice.
    if (!Attached() || editing_ || Transactions().Records() < 1)
        return std::nullopt;
    if (Transactions().BottomCurrentVoucher() < 1) {
        Ding();
        return std::nullopt;
    }
    editing_ = true;
    EditStart start;
    // The last voucher issued is one below the next voucher number, read without advancing it.
    start.LastVoucher = Control().NextVoucher(false) - 1;
    editVoucher_ = start.LastVoucher;
    // The voucher in progress gives way to the posted one.
    ClearVoucher();
    start.Header = Poster().LoadVoucher(lines_, editVoucher_);
    // When the last voucher cannot be loaded, edit mode is still entered, with editLoaded_ false.
    editLoaded_ = start.Header.has_value();
    return start;
}

void EntrySession::LeaveEditMode()
{
    editing_ = false;
    editLoaded_ = false;
    skipConfirm_ = false;
    ClearVoucher();
}

void EntrySession::shown(const ShownVoucher &voucher)
{
    // The number shown becomes editVoucher_ even when nothing loaded there. editLoaded_ records
    // which case it is.
    editVoucher_ = voucher.Voucher;
    editLoaded_ = voucher.Header.has_value();
    entryAccount_ = 0;
}

std::optional<ShownVoucher> EntrySession::PageVoucher(int value)
{
    if (!Attached() || !editing_)
        return std::nullopt;
    // Paging goes up when the new value exceeds the shown voucher and down otherwise, including an
    // equal value.
    const int direction = value > editVoucher_ ? 1 : -1;
    std::optional<ShownVoucher> voucher = Poster().PageVoucher(lines_, value, direction);
    if (voucher)
        shown(*voucher);
    return voucher;
}

ShownVoucher EntrySession::ChooseVoucher(const QString &text)
{
    // Unlike its neighbours, this checks neither Attached nor edit mode, so callers must be
    // attached.
    ShownVoucher voucher = Poster().ChooseVoucher(lines_, text);
    shown(voucher);
    return voucher;
}

std::optional<ShownVoucher> EntrySession::DeleteVoucher(const VoucherHeader &header, int fromValue, QString *failure)
{
    if (!Attached() || !editing_ || !editLoaded_)
        return std::nullopt;
    std::optional<ShownVoucher> voucher;
    try {
        // The request carries editVoucher_ as the voucher being deleted.
        voucher = Poster().DeleteVoucher(lines_, request(header), fromValue);
    } catch (const DbError &error) {
        if (failure)
            *failure = ErrorText(error);
    } catch (const Refusal &refusal) {
        if (failure)
            *failure = refusal.text();
    }
    // After a delete, the voucher found from fromValue upward becomes the one shown.
    if (voucher)
        shown(*voucher);
    return voucher;
}

} // namespace tarvo
