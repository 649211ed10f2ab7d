// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ledger/Refusal.h"
#include "ledger/Statement.h"

#include <QString>

namespace tarvo {

class AccountCore;
class ControlCore;
class Database;

// The one rule for the account of a voucher line, whoever posts it (the window, tarvo-cli,
// the sample ledgers): the account exists, is no master account (its lines belong to its sub
// accounts) and is not the ledger's profit and loss account (closing the year fills it).
enum class AccountFault { None, Missing, Master, ProfitAndLoss };

AccountFault PostingAccountFault(bool exists, bool master, int account, int plAccount);
// For the current account of the store (Missing when none is current).
AccountFault PostingAccountFault(const AccountCore &accounts, const ControlCore &control);

// What the user is told about an account the rule refuses; number is its account number.
QString AccountFaultText(AccountFault fault, float number);

// A voucher line's account refused by the rule: nothing was written.
class AccountRefused : public Refusal {
public:
    AccountRefused(AccountFault fault, int account, float number);
    AccountFault fault() const { return fault_; }
    int account() const { return account_; }
    // The account's number; 0 for a missing account.
    float number() const { return number_; }

private:
    AccountFault fault_;
    int account_;
    float number_;
};

// The rule checked against the file, the statement prepared once for many lines.
class PostingAccountCheck {
public:
    explicit PostingAccountCheck(Database &db);
    // Throws AccountRefused when the account breaks the rule.
    void Require(int account, int plAccount);

private:
    Statement statement_;
};

} // namespace tarvo
