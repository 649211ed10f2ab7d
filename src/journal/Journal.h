// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "journal/AccountRule.h"
#include "journal/JournalKinds.h"
#include "journal/Voucher.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class AccountCore;
class ControlCore;
class Database;
class LookupCore;
class TransactionCore;

inline const QString NoDifferenceAccountText =
    QStringLiteral("Can't finish the transaction without a voucher difference account");
inline const QString FolioTooLongText = QStringLiteral("A folio can't be longer than 15 characters.");
inline const QString NotPostedText = QStringLiteral("The voucher was not posted. Nothing was written to the ledger.");
inline const QString NotSavedText =
    QStringLiteral("The changes to the voucher were not saved. Nothing was written to the ledger.");
inline const QString UnbalancedText = QStringLiteral("The voucher does not balance.");

// The voucher's header boxes: every row of the voucher carries them.
struct VoucherHeader {
    QDate Date;
    QString Folio;
    QString Description; // the voucher description
};

// The line that is to take a voucher's difference, shown before the user agrees to it.
struct BalancingProposal {
    EntryLine Line; // account, its text, description and the amount in its box
    Currency Amount;
};

// Ding and "OK?" in a plain Yes/No box captioned "Balancing"; true for Yes.
bool AskBalancing();

struct PostRequest {
    JournalMode Journal = JournalMode::General;
    bool Deposit = false; // a Check Register deposit
    bool Editing = false; // saving the edited posted voucher EditVoucher
    int EditVoucher = 0;
    VoucherHeader Header;
    // The entry line as it stands; it is entered first when it holds a line.
    std::optional<EntryLine> Entry;
    // Shows the proposal and asks whether to balance the voucher with it; AskBalancing when empty.
    std::function<bool(const BalancingProposal &)> ApproveBalancing;
};

enum class PostOutcome {
    Discarded, // nothing with an amount: the voucher is cleared (the window cancels without asking)
    Refused,   // a message said why; the voucher stays as it is
    Returned,  // the user declined the balancing line; the voucher stays open
    Written,   // committed; the voucher is cleared (or, in edit mode, loaded again)
    Failed,    // the ledger refused the write: nothing written, the voucher stays (the entry
               // session's outcome; Journal::Finish throws what stopped it)
};

struct PostResult {
    PostOutcome Outcome = PostOutcome::Refused;
    int Voucher = 0;                       // Written: the voucher's number
    AmountSuggestion Suggestion;           // Returned: what the entry line suggests now
    std::optional<VoucherHeader> Reloaded; // Written in edit mode: the voucher as stored now, when it still exists
};

// A voucher reached by number or by paging, and its header; no header when none could be loaded.
struct ShownVoucher {
    int Voucher = 0;
    std::optional<VoucherHeader> Header;
};

// Posting, loading, paging and deleting vouchers on the ledger's record objects (the main
// window's own, so that the account it makes current is the one the window shows; a journal
// lives no longer than the objects it is given).
//
// Write is the one way a voucher reaches the file, whoever posts it: every line it writes
// must pass the account rule (AccountRule.h), and everything a posting or a save writes (the
// rows, the voucher counter, the journal's folio or check number, the remembered
// descriptions, the moved fiscal year end) commits in one transaction, so a refusal or a
// fatal exit part way leaves the ledger as it was.
class Journal {
public:
    Journal(std::shared_ptr<Database> db, ControlCore &control, AccountCore &accounts, TransactionCore &transactions,
            LookupCore &lookup);
    // With record objects of its own on the connection.
    explicit Journal(std::shared_ptr<Database> db);
    ~Journal();
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

    ControlCore &Control() { return control_; }
    AccountCore &Accounts() { return accounts_; }
    TransactionCore &Transactions() { return transactions_; }
    LookupCore &Lookup() { return lookup_; }

    // Finish Voucher: takes in the entry line, discards a voucher without amounts (new
    // vouchers only), balances a difference by the balancing entry or the voucher
    // difference account after the user agrees, and writes it (Write). What stops the write
    // passes to the caller: AccountRefused for a line's account, DbError from the engine;
    // the voucher is then as it was before the write, balancing line included.
    PostResult Finish(Voucher &voucher, const PostRequest &request);
    // Writes a balanced voucher: new lines added, changed lines rewritten, deleted lines
    // removed. A new voucher takes the next voucher number and advances the counter and the
    // journal's folio (StoreFolio), and moves the fiscal year end on by a year when a line is
    // dated after it. With Auto Complete on, descriptions not yet remembered are added.
    // Returns the voucher's number. Throws AccountRefused before writing a line whose
    // account breaks the rule, Refusal for a voucher that does not balance or breaks the
    // posting rules (PostingRules.h), DbError; nothing is written then.
    int Write(const Voucher &voucher, const PostRequest &request);

    // Loads the posted voucher number into the voucher (replacing what it held) and returns
    // its header; nullopt, nothing changed, with Ding while a line is being changed, or with
    // the warning "Couldn't find voucher number N" for a number with fewer than two rows.
    std::optional<VoucherHeader> LoadVoucher(Voucher &voucher, int number);
    // Paging with the up-down control from its new value, up (+1) or down (-1): numbers
    // without a voucher are passed with their warning; past the current year's highest
    // ("No vouchers above this one") or lowest ("No vouchers below this one") voucher the
    // search turns back once. nullopt (Ding) while a line is being changed. When no voucher
    // can be loaded the voucher is emptied, so nothing of another voucher stays under the
    // number shown.
    std::optional<ShownVoucher> PageVoucher(Voucher &voucher, int value, int direction);
    // A number typed into the voucher number box: 0 or less shows the highest voucher, a
    // number not yet issued the last one issued (both with Ding), a number without a voucher
    // the lowest (below the current year) or the highest voucher.
    ShownVoucher ChooseVoucher(Voucher &voucher, const QString &text);
    // Delete Voucher: "Are you sure?" (caption "Checking"); on Yes every line is deleted and
    // the voucher finished, then the search of paging up runs from fromValue. nullopt on No.
    // A failed write passes to the caller as Finish's does, the voucher left as it was.
    std::optional<ShownVoucher> DeleteVoucher(Voucher &voucher, const PostRequest &request, int fromValue);

    // The text the account box shows for the current account of Accounts: its number in
    // shortest form, " : ", its name.
    QString AccountText() const;
    // Resolves account IDs through Accounts, making each current.
    AccountResolver Resolver();

private:
    struct Owned;

    // The posting rules (PostingRules.h); a fault is shown and the voucher not written.
    bool mayWrite(const Voucher &voucher, const VoucherHeader &header) const;
    void requireAccounts(const Voucher &voucher);
    void write(const Voucher &voucher, const PostRequest &request, int number);
    void advanceCounters(const PostRequest &request);
    std::optional<ShownVoucher> search(Voucher &voucher, int value, int direction);

    std::shared_ptr<Database> db_;
    std::unique_ptr<Owned> owned_;
    ControlCore &control_;
    AccountCore &accounts_;
    TransactionCore &transactions_;
    LookupCore &lookup_;
    std::optional<PostingAccountCheck> accountCheck_;
};

} // namespace tarvo
