// SPDX-License-Identifier: GPL-3.0-or-later
#include "InterchangeFixture.h"

#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "ledger/IO.h"
#include "ledger/RecordSet.h"
#include "shell/Clock.h"

#include <QFile>

namespace tarvo::test {

// The data directory is found through the source tree path compiled in as TARVO_SOURCE_DIR, so
// statements are read from the sources, not from a copy in the build tree.
QString DataFile(const char *name)
{
    return QStringLiteral(TARVO_SOURCE_DIR "/tests/interchange/data/") + QLatin1String(name);
}

void InterchangeTest::SetUp()
{
    StoreTest::SetUp();
    // The clock is pinned so that any date-dependent code sees 1 March 2026 on every run.
    Clock::Set(QDateTime(QDate(2026, 3, 1), QTime(12, 0)));
    bank = addAccount(1000, QStringLiteral("Bank"), Assets, true);
    card = addAccount(2100, QStringLiteral("Card"), Liabilities, true);
    pl = addAccount(3900, QStringLiteral("Profit and Loss"), Equity);
    incomeSummary = addAccount(3800, QStringLiteral("Income Summary"), Equity);
    sales = addAccount(4000, QStringLiteral("Sales"), Revenue);
    master = addAccount(5100, QStringLiteral("Premises"), Expenses);
    // The sub account number is passed as the float 5100.1, placing it under master 5100.
    sub = addAccount(5100.1f, QStringLiteral("Rent"), Expenses);
    supplies = addAccount(5000, QStringLiteral("Supplies"), Expenses);
    ControlCore control;
    control.SetPLAccount(pl);
    control.SetIncomeSummaryAccount(incomeSummary);
    control.SetFiscalYearEnds(QDate(2026, 12, 31));
}

int InterchangeTest::line(int account, const QDate &date, const char *amount, const QString &folio, bool cleared,
                          int voucher, const QString &description)
{
    TransactionCore transactions;
    TransactionRecord r;
    // An explicit voucher leaves nextVoucher as it is; only calls without one take the next number
    // and advance it.
    r.Voucher = voucher != 0 ? voucher : nextVoucher++;
    r.Account = account;
    r.Date = date;
    r.Folio = folio;
    r.Description = description;
    r.Amount = Money(amount);
    r.Cleared = cleared;
    EXPECT_TRUE(transactions.AddTransaction(r));
    // The counter stays above every voucher, as posting keeps it.
    ControlCore control;
    // Advances the ledger's own counter until it is past this voucher. After voucher 2, for
    // example, the next number is at least 3, which is why imports then number from 3.
    while (control.NextVoucher(false) <= r.Voucher)
        control.NextVoucher(true);
    // Returns the new row's ID, which tests use to name the line a match should find.
    return transactions.ID();
}

void InterchangeTest::depositAndCheck()
{
    line(bank, QDate(2026, 2, 2), "-500.00", QStringLiteral("DEPOSIT"), false, 1, QStringLiteral("Deposit"));
    line(sales, QDate(2026, 2, 2), "500.00", QStringLiteral("DEPOSIT"), false, 1, QStringLiteral("Deposit"));
    line(bank, QDate(2026, 2, 6), "120.00", QStringLiteral("1002"), false, 2, QStringLiteral("Check"));
    line(supplies, QDate(2026, 2, 6), "-120.00", QStringLiteral("1002"), false, 2, QStringLiteral("Check"));
}

QStringList InterchangeTest::lines()
{
    QStringList out;
    // Amounts are raw integers turned back into two-decimal text, and Cleared and Prior are
    // printed as their stored integers.
    Statement s = RequireLedger()->prepare(QStringLiteral(
        "SELECT Voucher, Date, Folio, Description, Account, Amount, Cleared, Prior FROM Transactions ORDER BY ID"));
    while (s.step())
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                   .arg(s.int64(0))
                   .arg(s.text(1), s.text(2), s.text(3))
                   .arg(s.int64(4))
                   .arg(QString::fromStdString(Currency::fromRaw(s.int64(5)).toPlain(2)))
                   .arg(s.int64(6))
                   .arg(s.int64(7));
    return out;
}

} // namespace tarvo::test
