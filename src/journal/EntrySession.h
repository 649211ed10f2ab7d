// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "journal/Journal.h"
#include "journal/JournalKinds.h"
#include "journal/Voucher.h"
#include "shell/Currency.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class AccountCore;
class ControlCore;
class Database;
class LookupCore;
class TransactionCore;

// An account the entry line shows: its ID and its text (number " : " name).
struct ShownAccount {
    int Account = 0;
    QString Text;
};

// What entering a journal presets in the window.
struct JournalPreset {
    JournalMode Mode = JournalMode::General;
    QString Heading;
    int NextVoucher = 0; // the voucher number box, read without advancing
    QString Folio;
    // The journal's default account, made the entry line's; nullopt when it has none.
    std::optional<ShownAccount> Account;
    // The Check Register's balance, for its balance box.
    std::optional<Currency> Balance;
};

// What Finish Voucher came to, and whether the entry line was taken in on the way (a new
// line entered or the line being changed replaced) even when the voucher was not written.
struct FinishResult {
    PostResult Post;
    bool EntryTaken = false;
    // Failed: what the ledger refused, for the command's one message.
    QString Failure;
};

// Edit mode entered: the voucher number shown (the last one issued) and its header when
// it could be loaded.
struct EditStart {
    int LastVoucher = 0;
    std::optional<VoucherHeader> Header;
};

// The voucher being entered or edited in the main window and the rules the window follows,
// without widgets: the open ledger's record objects, the journal mode with its deposit and
// Check Register balance, edit mode, the account the entry line is on, the default date
// with its fiscal-year roll, account lookup and paging under the one account rule, and
// Finish. The window shows what it returns and reads its state; notices and questions go
// through the user-interface seam, and refused writes come back as Failed for the command
// to show.
class EntrySession {
public:
    EntrySession();
    ~EntrySession();
    EntrySession(const EntrySession &) = delete;
    EntrySession &operator=(const EntrySession &) = delete;

    // The ledger: Attach creates the four record objects on the connection (throws DbError),
    // Detach releases them, so the file can be copied, replaced or opened elsewhere.
    void Attach(const std::shared_ptr<Database> &db);
    void Detach();
    bool Attached() const { return records_ != nullptr; }
    ControlCore &Control();
    const ControlCore &Control() const;
    AccountCore &Accounts();
    TransactionCore &Transactions();
    const TransactionCore &Transactions() const;
    LookupCore &Lookup();
    Journal &Poster();

    // The voucher and the window's state.
    const Voucher &Lines() const { return lines_; }
    JournalMode Mode() const { return mode_; }
    bool Editing() const { return editing_; }
    // The posted voucher number shown in edit mode, and whether it is loaded.
    int EditVoucher() const { return editVoucher_; }
    bool EditLoaded() const { return editLoaded_; }
    bool Deposit() const { return deposit_; }
    int JournalAccount() const { return journalAccount_; }
    Currency JournalBalance() const { return journalBalance_; }
    // The next cancel clears without asking (after an empty voucher was discarded).
    bool SkipConfirm() const { return skipConfirm_; }
    // The account the entry line is on; 0 for none.
    int EntryAccount() const { return entryAccount_; }
    // The chart has accounts (nothing can be typed for a line otherwise).
    bool HasAccounts();

    // The voucher date the window starts with: the latest line's date, or with Use Today's
    // Date on, today (the fiscal year end when today lies beyond it). First the fiscal year
    // end follows the lines: back into the latest line's year when it is more than a year
    // ahead of it, on by a year when the latest line lies beyond it (written to Control).
    // Today without a ledger.
    QDate DefaultDate();

    // Enters a journal: its mode, heading, folio, default account (fatal exit with the
    // journal's code when it is gone), OfferCredit and, in the Check Register, the account's
    // balance with Deposit cleared. The voucher in progress stays. nullopt (nothing changed)
    // without a ledger or in edit mode.
    std::optional<JournalPreset> EnterJournal(JournalMode mode);
    // The ledger's lines changed under the window (a close, a merge): the Check Register's
    // balance follows the account's stored lines and keeps what the voucher in progress
    // added to it.
    void RefreshJournalBalance();
    // Whether the journal is offered: the General Journal always, the others while their
    // default account is set.
    bool JournalOffered(JournalMode mode);

    // The account for a number or name typed into the account box: the first at or after it
    // (the chart's last past the end), moved on by one when the rule refuses it (a master
    // account, the profit and loss account). It becomes the entry line's; nullopt, no
    // account, for an empty text or an empty chart. In edit mode the line being changed is
    // marked changed.
    std::optional<ShownAccount> LookUpAccount(const QString &text);
    // Page Up (next) and Page Down from the entry line's account in number order, passing
    // over the accounts the rule refuses; nullopt when there is none that way.
    std::optional<ShownAccount> PageAccount(bool next);
    // The account the picker chose; nullopt when there is no such account.
    std::optional<ShownAccount> TakeAccount(int account);
    // The account the picker highlights.
    int PickerAccount();
    // The account box was typed into: the entry line has no account until it is looked up.
    void ForgetEntryAccount() { entryAccount_ = 0; }
    // The text of an account, as the entry line shows it.
    std::optional<QString> AccountText(int account);

    // Enters the entry line (Voucher::Enter); a new line on the Check Register's account
    // moves its balance.
    Entered Enter(const EntryLine &entry);
    // Back to a new line, with the balancing amount suggested.
    AmountSuggestion PrepareEntryLine() { return lines_.PrepareEntryLine(); }
    // The grid's rows (fatal exit 14 for a line whose account is gone).
    std::vector<GridRow> GridRows();
    // Picks a grid row's line for changing (fatal exit 15 when its account is gone).
    std::optional<EntryLine> PickRow(int row);
    // Deletes the line being changed after "Are you sure?".
    bool DeleteLine() { return lines_.DeleteCurrentLine(); }
    void Reverse() { lines_.Reverse(); }
    // The voucher description given to every line (Enter in the description box).
    void SetDescriptions(const QString &description) { lines_.SetDescriptions(description); }
    // The date or folio box was left: every posted line is rewritten with them. Leaving the
    // folio in the Check Register, outside edit mode and not for a deposit, also stores its
    // check number.
    void HeaderLeft(const QString &folio, bool folioBox);
    // Deposit in the Check Register: the folio the box shows ("DEPOSIT"); nullopt when it is
    // not the Check Register or the voucher is a deposit already.
    std::optional<QString> MakeDeposit();
    // Empties the voucher (lines, balancing entry, the entry line's account).
    void ClearVoucher();
    // Cancel: asks "Are you sure?" unless the voucher is empty, in edit mode, or after a
    // discarded voucher; then clears it (in edit mode loading the posted voucher again).
    // Whether it was cleared, and the header reloaded in edit mode.
    bool Cancel(std::optional<VoucherHeader> *reloaded);
    // Auto Complete: the remembered description that completes a longer text, when exactly
    // one begins with it.
    std::optional<QString> Completion(const QString &text);

    // Finish Voucher with the header boxes and the entry line as they stand; approve shows the
    // balancing line and asks (AskBalancing when empty). A discarded voucher clears without
    // asking at the next cancel; a written new voucher clears Deposit.
    FinishResult Finish(const VoucherHeader &header, const EntryLine &entry,
                        const std::function<bool(const BalancingProposal &)> &approve = {});

    // Edit mode: entered on the last voucher issued (nullopt when there is nothing to edit,
    // with Ding when no voucher of the current year exists); left with the voucher cleared.
    std::optional<EditStart> EnterEditMode();
    void LeaveEditMode();
    // Paging to the up-down control's new value; nullopt outside edit mode, and with Ding
    // while a line is being changed.
    std::optional<ShownVoucher> PageVoucher(int value);
    // A number typed into the voucher number box.
    ShownVoucher ChooseVoucher(const QString &text);
    // Delete Voucher from the up-down control's value; nullopt when nothing was deleted (No,
    // or a refused write, then with failure set).
    std::optional<ShownVoucher> DeleteVoucher(const VoucherHeader &header, int fromValue, QString *failure);

private:
    struct Records;

    PostRequest request(const VoucherHeader &header) const;
    void shown(const ShownVoucher &voucher);
    std::optional<ShownAccount> showCurrent();

    std::unique_ptr<Records> records_;
    Voucher lines_;
    JournalMode mode_ = JournalMode::General;
    bool editing_ = false;
    int editVoucher_ = 0;
    bool editLoaded_ = false;
    bool deposit_ = false;
    int journalAccount_ = 0;
    Currency journalBalance_;
    Currency journalStored_; // the account's stored lines when journalBalance_ was last read
    bool skipConfirm_ = false;
    int entryAccount_ = 0;
};

} // namespace tarvo
