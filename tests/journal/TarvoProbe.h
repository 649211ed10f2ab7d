// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "journal/Tarvo.h"

namespace tarvo::test {

// Reads and sets the window's private state.
class TarvoProbe {
public:
    // The probe keeps only a reference to the window, so the window must outlive it.
    explicit TarvoProbe(Tarvo &w) : w_(w) {}
    bool attached() const { return w_.Attached; }
    bool offerCredit() const { return w_.Lines.OfferCredit(); }
    JournalMode journalMode() const { return w_.JournalMode; }
    int journalAccount() const { return w_.JournalAccount; }
    Currency journalBalance() const { return w_.JournalBalance; }
    // True while any of the four record handles is set; false only when all four are empty.
    bool holdsRecords() const { return w_.Control || w_.Accounts || w_.Transactions || w_.Lookup; }
    const Voucher &voucher() const { return w_.Lines; }
    int lineCount() const { return w_.Lines.LineCount(); }
    // Enters a line with an empty description straight into the voucher, passing by every box of
    // the window.
    void addLine(int account, Currency amount) { w_.Lines.Enter(account, QString(), amount); }
    bool editing() const { return w_.Editing; }
    int editVoucher() const { return w_.EditVoucher; }
    bool deposit() const { return w_.Deposit; }
    int accountShown() const { return w_.AccountShown; }

private:
    Tarvo &w_;
};

} // namespace tarvo::test
