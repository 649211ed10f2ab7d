// SPDX-License-Identifier: GPL-3.0-or-later
#include "JournalFixture.h"

#include "ledger/AccountCore.h"
#include "ledger/ControlCore.h"
#include "ledger/TransactionCore.h"
#include "shell/Clock.h"
#include "support/LedgerFixture.h"

#include <gtest/gtest.h>

namespace tarvo::test {

// The clock is fixed before MakeLedger builds the ledger, so anything the ledger derives from
// today's date is the same on every run.
JournalLedger::JournalLedger(const TestEnvironment &env, const QString &name)
{
    Clock::Set(QDateTime(QDate(2026, 6, 15), QTime(9, 0)));
    path_ = MakeLedger(env, name);
}

// EXPECT_GT rather than ASSERT_GT, so a refused save still returns whatever id SaveAccount gave
// and the test goes on; the account name is streamed to show which save failed.
int JournalLedger::account(float number, const QString &name, int category)
{
    AccountCore accounts;
    AccountRecord record;
    record.Number = number;
    record.Name = name;
    record.Category = category;
    const int id = accounts.SaveAccount(record, false);
    EXPECT_GT(id, 0) << name.toStdString();
    return id;
}

void JournalLedger::post(const QDate &date, std::initializer_list<std::pair<int, Currency>> lines, const QString &folio)
{
    ControlCore control;
    TransactionCore transactions;
    // The voucher number is drawn once, before the loop, so every line of the voucher carries the
    // same number.
    const int voucher = control.NextVoucher(true);
    for (const auto &[account, amount] : lines) {
        TransactionRecord line;
        line.Voucher = voucher;
        line.Account = account;
        line.Date = date;
        line.Folio = folio;
        line.Description = QStringLiteral("Voucher %1").arg(voucher);
        line.Amount = amount;
        // ASSERT_TRUE in a void function returns from post at the first refused line, and the
        // lines added before it stay in the ledger.
        ASSERT_TRUE(transactions.AddTransaction(line));
    }
}

void JournalLedger::control(const std::function<void(ControlCore &)> &change)
{
    // The store lives only for this call; the callback does its changes on it before it goes out
    // of scope.
    ControlCore control;
    change(control);
}

} // namespace tarvo::test
