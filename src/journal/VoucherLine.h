// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/Currency.h"

#include <QString>

namespace tarvo {

// One line of the voucher being built or edited.
struct VoucherLine {
    int ID = 0;      // the Transactions row it came from; 0 when not yet posted
    int Account = 0; // an account ID, not an account number
    QString Description;
    Currency Amount;      // debit negative, credit positive, 0 for the balancing entry
    bool Changed = false; // a posted line to rewrite
    bool Deleted = false; // kept in place, neither shown nor posted
    bool Cleared = false; // a new row written as cleared (the sample ledgers' reconciled lines)
    Currency Posted{};    // a posted line's amount as the row holds it
};

} // namespace tarvo
