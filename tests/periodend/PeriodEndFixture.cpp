// SPDX-License-Identifier: GPL-3.0-or-later
#include "PeriodEndFixture.h"

#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "ledger/IO.h"
#include "ledger/Password.h"
#include "shell/Clock.h"
#include "shell/Settings.h"

namespace tarvo::test {

// Lines are read by ID but then sorted as text, so two ledgers with the same lines under other IDs
// compare equal.
Books BooksOf(Database &db)
{
    Books books;
    Statement lines = db.prepare(QStringLiteral(
        "SELECT Voucher, Account, Date, Folio, Description, Amount, Cleared FROM Transactions ORDER BY ID"));
    while (lines.step()) {
        QStringList fields;
        for (int i = 0; i < 7; ++i)
            fields << lines.text(i);
        books.lines << fields.join(QLatin1Char(' '));
    }
    books.lines.sort();
    Statement days = db.prepare(QStringLiteral(
        "SELECT Account, substr(Date, 1, 10), SUM(Amount) FROM Transactions GROUP BY 1, 2 ORDER BY 1, 2"));
    // Rows come ordered by account and then day, so a running sum per account gives each day's
    // closing balance. For example, 1200 on 2025-01-10 followed by −75 on 2025-12-20 records 1200
    // and then 1125.
    std::map<int, std::int64_t> running;
    while (days.step()) {
        const int account = static_cast<int>(days.int64(0));
        running[account] += days.int64(2);
        books.balances[account][days.text(1)] = running[account];
    }
    return books;
}

std::int64_t BalanceOn(const Books &books, int account, const QString &day)
{
    const auto found = books.balances.find(account);
    if (found == books.balances.end())
        return 0;
    // upper_bound finds the first day after the one asked for, so the entry before it is the last
    // figure on or before that day. If there is none, the answer is 0. Dates compare as text.
    const auto it = found->second.upper_bound(day);
    return it == found->second.begin() ? 0 : std::prev(it)->second;
}

bool SameBalances(const Books &a, const Books &b)
{
    // Both ledgers' dates are checked, so a day that appears in only one ledger is still compared.
    for (const Books *books : {&a, &b}) {
        for (const auto &[account, days] : books->balances) {
            for (const auto &[day, unused] : days) {
                if (BalanceOn(a, account, day) != BalanceOn(b, account, day))
                    return false;
            }
        }
    }
    return true;
}

QString BalanceBreaks(Database &db)
{
    QStringList out;
    Statement vouchers = db.prepare(QStringLiteral(
        "SELECT Voucher, SUM(Amount) FROM Transactions WHERE Prior = 0 GROUP BY Voucher HAVING SUM(Amount) <> 0"));
    while (vouchers.step())
        out << QStringLiteral("voucher %1 sums to %2").arg(vouchers.int64(0)).arg(vouchers.int64(1));
    const std::int64_t prior =
        db.queryValue(QStringLiteral("SELECT COALESCE(SUM(Amount), 0) FROM Transactions WHERE Prior = 1")).toInt64();
    if (prior != 0)
        out << QStringLiteral("the lines brought forward sum to %1").arg(prior);
    return out.join(QLatin1Char('\n'));
}

void PeriodEndTest::SetUp()
{
    StoreTest::SetUp();
    // The clock is fixed so that closing and date checks do not depend on the day the tests run.
    Clock::Set(QDateTime(QDate(2026, 3, 1), QTime(12, 0)));
    // The creation order sets the account IDs the header lists. Tests rely on it, for example when
    // bank and profit and loss take the IDs an older ledger gives them.
    bank = addAccount(1000, QStringLiteral("Bank"), Assets, true);
    pl = addAccount(3900, QStringLiteral("Profit and Loss"), Equity);
    incomeSummary = addAccount(3800, QStringLiteral("Income Summary"), Equity);
    cash = addAccount(1100, QStringLiteral("Cash"), Assets);
    payable = addAccount(2000, QStringLiteral("Payable"), Liabilities);
    capital = addAccount(3000, QStringLiteral("Capital"), Equity);
    sales = addAccount(4000, QStringLiteral("Sales"), Revenue);
    supplies = addAccount(5000, QStringLiteral("Supplies"), Expenses);
    ControlCore control;
    control.SetPLAccount(pl);
    control.SetIncomeSummaryAccount(incomeSummary);
    control.SetFiscalYearEnds(QDate(2026, 12, 31));
}

void PeriodEndTest::voucher(int number, const QDate &date, std::initializer_list<Line> lines,
                            const QString &description)
{
    TransactionCore transactions;
    for (const Line &l : lines) {
        TransactionRecord r;
        r.Voucher = number;
        r.Account = l.account;
        r.Date = date;
        // Every line of voucher n gets the folio "GJ-n", which appears in the books and in the
        // reconcile listing.
        r.Folio = QStringLiteral("GJ-%1").arg(number);
        r.Description = description;
        r.Amount = Money(l.amount);
        r.Cleared = l.cleared;
        // An ASSERT in a void helper ends only this helper, not the test that called it.
        ASSERT_TRUE(transactions.AddTransaction(r));
    }
}

std::shared_ptr<Database> PeriodEndTest::ledger()
{
    return RequireLedger();
}

ClosingResult PeriodEndTest::close(const QString &target)
{
    const auto db = ledger();
    const ClosingPlan plan = PlanClosing(db);
    // Without a target, the file is the one ProposedClosedYearPath gives for the planned year next
    // to the ledger.
    const QString file = target.isEmpty() ? ProposedClosedYearPath(path, plan.Year) : target;
    return CloseYear(db, db->encrypted() ? LedgerPassword() : QString(), plan, file);
}

Currency PeriodEndTest::balance(int account)
{
    // The raw sum in the database's own units, turned into a Currency for comparison with Money
    // values.
    return Currency::fromRaw(
        scalar(QStringLiteral("SELECT COALESCE(SUM(Amount), 0) FROM Transactions WHERE Account = %1").arg(account)));
}

QStringList PeriodEndTest::linesOf(int account)
{
    QStringList out;
    Statement s = ledger()->prepare(
        QStringLiteral("SELECT Date, Amount, Cleared, Prior FROM Transactions WHERE Account = ?1 ORDER BY ID"));
    s.bindInt64(1, account);
    while (s.step())
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(s.text(0), QString::fromStdString(Currency::fromRaw(s.int64(1)).toPlain(2)))
                   .arg(s.int64(2))
                   .arg(s.int64(3));
    return out;
}

} // namespace tarvo::test
