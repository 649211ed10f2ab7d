// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/AccountRule.h"

#include "ledger/AccountCore.h"
#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "ledger/RecordSet.h"

namespace tarvo {

// The checks run in a fixed order and the first one that matches wins. A missing account, or ID 0,
// comes before a master account, and a master account comes before the profit and loss account. So
// account 0 with plAccount 0 gives Missing, not ProfitAndLoss.
AccountFault PostingAccountFault(bool exists, bool master, int account, int plAccount)
{
    if (!exists || account == 0)
        return AccountFault::Missing;
    if (master)
        return AccountFault::Master;
    if (account == plAccount)
        return AccountFault::ProfitAndLoss;
    return AccountFault::None;
}

AccountFault PostingAccountFault(const AccountCore &accounts, const ControlCore &control)
{
    // An ID of 0 means the store has no current record. In that case Master() is not read, and the
    // result is Missing.
    const int id = accounts.ID();
    return PostingAccountFault(id != 0, id != 0 && accounts.Master(), id, control.PLAccount());
}

QString AccountFaultText(AccountFault fault, float number)
{
    // None breaks out of the switch and falls through to the empty string below. Only refused
    // accounts get a message.
    switch (fault) {
    case AccountFault::None:
        break;
    case AccountFault::Missing:
        return QStringLiteral("Couldn't find an account");
    case AccountFault::Master:
        return QStringLiteral("Account %1 is a master account; post to its sub accounts")
            .arg(AccountNumberText(number));
    case AccountFault::ProfitAndLoss:
        return QStringLiteral("Account %1 is the profit and loss account").arg(AccountNumberText(number));
    }
    return QString();
}

AccountRefused::AccountRefused(AccountFault fault, int account, float number)
    : Refusal(AccountFaultText(fault, number)), fault_(fault), account_(account), number_(number)
{
}

// The statement is prepared once here. Each Require binds a new ID to parameter ?1, so checking
// many lines costs one prepare.
PostingAccountCheck::PostingAccountCheck(Database &db)
    : statement_(db.prepare(QStringLiteral("SELECT [Master], [Number] FROM [Accounts] WHERE [ID] = ?1")))
{
}

void PostingAccountCheck::Require(int account, int plAccount)
{
    statement_.bindInt64(1, account);
    // step() tells whether a row came back. Column 0 is Master and column 1 is Number, and both
    // are read only when a row exists.
    const bool exists = statement_.step();
    const bool master = exists && statement_.int64(0) != 0;
    const float number = exists ? static_cast<float>(statement_.real(1)) : 0.0f;
    // The statement is reset before any throw. That way the next Require can bind and step again,
    // even after this account was refused.
    statement_.reset();
    const AccountFault fault = PostingAccountFault(exists, master, account, plAccount);
    if (fault != AccountFault::None)
        throw AccountRefused(fault, account, number);
}

} // namespace tarvo
