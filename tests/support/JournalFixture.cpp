// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/JournalFixture.h"

#include "ledger/AccountCore.h"
#include "ledger/ControlCore.h"
#include "ledger/TransactionCore.h"
#include "shell/Clock.h"
#include "support/LedgerFixture.h"

namespace tarvo::test {

// The order matters: the ledger file exists before it is opened (with an empty password), the
// journal works on that same database, and the difference account is created before it is named in
// Control. Categories 1, 4 and 6 are Assets, Revenue and Expenses.
void JournalFixture::SetUp()
{
    path = MakeLedger(env);
    db = Database::open(path, QString());
    journal = std::make_unique<Journal>(db);
    cash = addAccount(1010, QStringLiteral("Cash"), 1);
    bank = addAccount(1020, QStringLiteral("Bank"), 1);
    sales = addAccount(4000, QStringLiteral("Sales"), 4);
    rent = addAccount(6000, QStringLiteral("Rent"), 6);
    difference = addAccount(6999, QStringLiteral("Voucher difference"), 6);
    journal->Control().SetVoucherDifferenceAccount(difference);
    journal->Control().SetFiscalYearEnds(QDate(2026, 12, 31));
    // Setup must not have shown any message; a stray one fails the test before it starts.
    ASSERT_TRUE(ui.messages().empty());
}

// A positive ID means the account was saved. The expectation does not stop the test, so a refused
// save still returns its ID to the caller.
int SaveTestAccount(AccountCore &accounts, float number, const QString &name, int category)
{
    AccountRecord record;
    record.Number = number;
    record.Name = name;
    record.Category = category;
    const int id = accounts.SaveAccount(record, false);
    EXPECT_GT(id, 0) << name.toStdString();
    return id;
}

int JournalFixture::addAccount(float number, const QString &name, int category)
{
    return SaveTestAccount(journal->Accounts(), number, name, category);
}

void JournalFixture::enter(int account, double amount, const QString &description)
{
    // Money scales units to ten-thousandths, so 12.5 becomes 125000 raw. An ASSERT in a helper
    // only returns from the helper; the calling test keeps running with the failure recorded.
    ASSERT_EQ(v.Enter(account, description, Money(amount)).Result, EnterResult::Entered);
}

PostRequest JournalFixture::request(JournalMode mode, const QString &folio, const QDate &date) const
{
    PostRequest r;
    r.Journal = mode;
    r.Header = {date, folio, QStringLiteral("Voucher")};
    return r;
}

int JournalFixture::postVoucher(const std::vector<std::pair<int, double>> &lines, const QDate &date)
{
    // Clearing first keeps lines from an earlier post or entry out of this voucher.
    v.Clear();
    for (const auto &[account, amount] : lines)
        enter(account, amount);
    const PostResult result = journal->Finish(v, request(JournalMode::General, QStringLiteral("GJ-1"), date));
    EXPECT_EQ(result.Outcome, PostOutcome::Written);
    // The voucher number is returned even when the outcome was not Written, because the
    // expectation does not stop the test.
    return result.Voucher;
}

std::vector<StoredRow> JournalFixture::rows() const
{
    // The rows are read straight from the file, not through the journal, so they show what was
    // actually stored.
    return StoredRows(*db);
}

std::vector<StoredRow> StoredRows(Database &db)
{
    Statement s = db.prepare(QStringLiteral(
        "SELECT ID, Voucher, Account, Date, Folio, Description, Amount, Cleared FROM Transactions ORDER BY ID"));
    std::vector<StoredRow> out;
    while (s.step()) {
        // The column indexes follow the SELECT order. Amount is a raw integer turned into
        // Currency, and any nonzero Cleared counts as true.
        out.push_back({static_cast<int>(s.int64(0)), static_cast<int>(s.int64(1)), static_cast<int>(s.int64(2)),
                       DateFromText(s.text(3)), s.text(4), s.text(5), Currency::fromRaw(s.int64(6)), s.int64(7) != 0});
    }
    return out;
}

std::vector<StoredRow> JournalFixture::rowsOf(int voucher) const
{
    // Filtering all rows keeps their ID order.
    std::vector<StoredRow> out;
    for (const StoredRow &r : rows()) {
        if (r.Voucher == voucher)
            out.push_back(r);
    }
    return out;
}

QStringList JournalFixture::remembered() const
{
    // Names are sorted, so comparisons do not depend on insertion order.
    Statement s = db->prepare(QStringLiteral("SELECT Name FROM Lookup ORDER BY Name"));
    QStringList out;
    while (s.step())
        out << s.text(0);
    return out;
}

JournalLedger::JournalLedger(const TestEnvironment &env, const QString &name)
{
    // The clock is set before the ledger is created, so the creation sees that date.
    Clock::Set(QDateTime(QDate(2026, 6, 15), QTime(9, 0)));
    path_ = MakeLedger(env, name);
}

int JournalLedger::account(float number, const QString &name, int category)
{
    // Each call builds its own store rather than keeping one open between calls.
    AccountCore accounts;
    return SaveTestAccount(accounts, number, name, category);
}

void JournalLedger::post(const QDate &date, std::initializer_list<std::pair<int, Currency>> lines, const QString &folio)
{
    ControlCore control;
    TransactionCore transactions;
    // One voucher number is taken per call, so every line below shares it.
    const int voucher = control.NextVoucher(true);
    for (const auto &[account, amount] : lines) {
        TransactionRecord line;
        line.Voucher = voucher;
        line.Account = account;
        line.Date = date;
        line.Folio = folio;
        line.Description = QStringLiteral("Voucher %1").arg(voucher);
        line.Amount = amount;
        // Lines are written as given, with no check that they sum to zero. A refused line returns
        // from the helper and skips the remaining lines.
        ASSERT_TRUE(transactions.AddTransaction(line));
    }
}

void JournalLedger::control(const std::function<void(ControlCore &)> &change)
{
    // A fresh ControlCore is handed to the change; nothing is kept between calls.
    ControlCore control;
    change(control);
}

} // namespace tarvo::test
