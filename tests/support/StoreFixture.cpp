// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/StoreFixture.h"

#include "ledger/IO.h"

namespace tarvo::test {

// SaveAccount returning 0 means the store refused the account. The failure message then lists
// every recorded message text joined by " | ", which shows the refusal's reason.
int StoreTest::addAccount(float number, const QString &name, int category, bool reconcilable)
{
    AccountCore accounts;
    AccountRecord record;
    record.Number = number;
    record.Name = name;
    record.Category = category;
    record.Reconcilable = reconcilable;
    const int id = accounts.SaveAccount(record, false);
    EXPECT_NE(id, 0) << "account " << number << " refused: " << ui.texts().join(QStringLiteral(" | ")).toStdString();
    return id;
}

void StoreTest::post(int account, const QDate &date, Currency amount, int voucher, bool prior,
                     const QString &description)
{
    TransactionCore transactions;
    TransactionRecord line;
    line.Voucher = voucher;
    line.Account = account;
    line.Date = date;
    line.Description = description;
    line.Amount = amount;
    line.Prior = prior;
    // ASSERT_TRUE ends only post() when adding fails; the calling test goes on unless it checks
    // for fatal failures.
    ASSERT_TRUE(transactions.AddTransaction(line));
}

std::int64_t StoreTest::scalar(const QString &sql)
{
    // Reads the first column of the first row through the open ledger as a 64-bit integer.
    return RequireLedger()->queryValue(sql).toInt64();
}

} // namespace tarvo::test
