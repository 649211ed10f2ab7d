// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportFixture.h"

#include "ledger/AccountCore.h"
#include "ledger/CategoryCore.h"
#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "ledger/IO.h"
#include "ledger/TransactionCore.h"
#include "shell/Clock.h"
#include "support/ProcessHelpers.h"

#include <QStandardPaths>

namespace tarvo::test {

namespace {

// With id 0 the category is saved as a new one, and the id returned is whatever record.ID holds
// after SaveCategory. With a given id, CategoryCore is positioned on that id first so the record
// keeps its Sequence.
int category(int id, const QString &name, int type)
{
    CategoryCore categories;
    CategoryRecord record;
    record.ID = id;
    record.Name = name;
    record.Type = type;
    if (id != 0) {
        categories.SetID(id);
        record.Sequence = categories.Sequence();
    }
    EXPECT_TRUE(categories.SaveCategory(record)) << name.toStdString();
    return record.ID;
}

// Sub accounts are fractional numbers under their master, such as 1100.1 under 1100. A returned id
// of 0 counts as a failed save.
int account(float number, const QString &name, int categoryId, bool reconcilable = false)
{
    AccountCore accounts;
    AccountRecord record;
    record.Number = number;
    record.Name = name;
    record.Category = categoryId;
    record.Reconcilable = reconcilable;
    const int id = accounts.SaveAccount(record, false);
    EXPECT_NE(id, 0) << "account " << number;
    return id;
}

struct Line {
    int account;
    // Text that Currency::parse reads, such as "-1234.50".
    const char *amount; // credit positive, debit negative
    const char *description;
};

// Adds one transaction per line, all with the same voucher number, date and folio. The amounts of
// each voucher sum to zero. Balance-forward lines are marked Prior and also Cleared. A failed
// ASSERT_TRUE returns from this function only, not from the test.
void voucher(int number, const QDate &date, const QString &folio, std::initializer_list<Line> lines, bool prior = false)
{
    TransactionCore transactions;
    for (const Line &l : lines) {
        TransactionRecord r;
        r.Voucher = number;
        r.Account = l.account;
        r.Date = date;
        r.Folio = folio;
        r.Description = QString::fromUtf8(l.description);
        r.Amount = *Currency::parse(l.amount);
        r.Prior = prior;
        r.Cleared = prior;
        ASSERT_TRUE(transactions.AddTransaction(r));
    }
}

} // namespace

QDateTime FixtureNow()
{
    // 14:07 is the 02:07 PM that fixedTime writes into the report headers.
    return QDateTime(QDate(2026, 3, 20), QTime(14, 7));
}

void ReportTest::SetUp()
{
    path = MakeLedger(env);
    // Reports then take "today" from this moment rather than the real clock.
    Clock::Set(FixtureNow());
}

void ReportTest::TearDown()
{
    // Unpins the clock so that no later test inherits the fixture's time.
    Clock::Reset();
}

ReportLedger ReportTest::Build(const ReportLedgerOptions &o)
{
    // One commit for the whole fixture: the tests need not wait for a disk flush per line.
    const auto db = RequireLedger();
    // Every category, account, control setting and voucher below is written in the single commit
    // at the end.
    TransactionGuard guard(db);
    // Categories 1 to 6 are saved with fixed ids and types 1 to 6, matching the account category
    // arguments below.
    category(1, QStringLiteral("Current Assets"), 1);
    category(2, QStringLiteral("Liabilities"), 2);
    category(3, QStringLiteral("Equity"), 3);
    category(4, QStringLiteral("Revenue"), 4);
    category(5, QStringLiteral("Cost of Goods Sold"), 5);
    category(6, QStringLiteral("Expenses"), 6);
    // The extra asset category gets whatever id the save assigns. Without the option, Equipment
    // falls back to Current Assets (1).
    const int fixed = o.fixedAssets ? category(0, QStringLiteral("Fixed Assets"), 1) : 1;
    const int purchasesCategory = o.costOfGoods ? 5 : 6;

    ReportLedger l{};
    l.cash = account(1000, QStringLiteral("Cash"), 1, true);
    l.bank = account(1100, QStringLiteral("Bank"), 1);
    l.checking = account(1100.1f, QStringLiteral("Checking"), 1, true);
    l.savings = account(1100.2f, QStringLiteral("Savings"), 1);
    l.equipment = account(1500, QStringLiteral("Equipment"), fixed);
    l.payable = account(2000, QStringLiteral("Accounts Payable"), 2);
    l.capital = account(3000, QStringLiteral("Owner's Capital"), 3);
    l.profitAndLoss = account(3900, QStringLiteral("Profit and Loss"), 3);
    l.incomeSummary = account(3950, QStringLiteral("Income Summary"), 3);
    l.sales = account(4000, QStringLiteral("Sales"), 4);
    l.catering = account(4100, QStringLiteral("Catering"), 4);
    l.purchases = account(5000, QStringLiteral("Purchases"), purchasesCategory);
    l.flour = account(5000.1f, QStringLiteral("Flour"), purchasesCategory);
    l.sugar = account(5000.2f, QStringLiteral("Sugar"), purchasesCategory);
    l.rent = account(6000, QStringLiteral("Rent"), 6);
    {
        ControlCore control;
        control.SetCompanyName(QStringLiteral("Harbour Test Bakery"));
        control.SetFiscalYearEnds(QDate(2026, 12, 31));
        // A Profit and Loss account must be set, or the trial balance fails (see
        // RefusesWhatItCannotDo).
        control.SetPLAccount(l.profitAndLoss);
        control.SetIncomeSummaryAccount(l.incomeSummary);
    }

    // 2024, closed: what it left behind.
    voucher(0, QDate(2024, 12, 31), QStringLiteral("Closing"),
            {{l.cash, "-1000", "Balance Forward"},
             {l.checking, "-4000", "Balance Forward"},
             {l.equipment, "-3000", "Balance Forward"},
             {l.payable, "1200", "Balance Forward"},
             {l.capital, "6000", "Balance Forward"},
             {l.incomeSummary, "800", "Balance Forward"}},
            true);
    // 2025, not closed yet.
    voucher(1, QDate(2025, 6, 15), QStringLiteral("GJ-1"),
            {{l.checking, "-2500", "Summer market"}, {l.sales, "2500", "Summer market"}});
    // 2025 profit: Sales 2,500 less Rent 900 gives the 1,600.00 that the header describes.
    voucher(2, QDate(2025, 9, 10), QStringLiteral("CK-100"),
            {{l.rent, "-900", "September rent"}, {l.checking, "900", "Harbour Properties"}});
    // 2026.
    voucher(3, QDate(2026, 1, 5), QStringLiteral("SJ-1"),
            {{l.cash, "-1234.50", "Bread sales"}, {l.sales, "1234.50", "Bread sales"}});
    // 300 + 120 debited to the sub accounts of Purchases balances the 420 credited to Checking.
    voucher(4, QDate(2026, 1, 12), QStringLiteral("CK-101"),
            {{l.flour, "-300", "Mill delivery"},
             {l.sugar, "-120", "Mill delivery"},
             {l.checking, "420", "Northern Mills"}});
    // With voucher 8, this moves 1,000 in and out again, so Savings is zero before 28 January and
    // after 24 February.
    voucher(5, QDate(2026, 1, 28), QStringLiteral("GJ-2"),
            {{l.savings, "-1000", "Transfer to savings"}, {l.checking, "1000", "Transfer to savings"}});
    voucher(6, QDate(2026, 2, 3), QStringLiteral("SJ-2"),
            {{l.checking, "-2000", "Wedding cake"},
             {l.sales, "1800", "Wedding cake"},
             {l.catering, "200", "Wedding delivery"}});
    voucher(7, QDate(2026, 2, 20), QStringLiteral("CK-102"),
            {{l.rent, "-900", "February rent"}, {l.checking, "900", "Harbour Properties"}});
    voucher(8, QDate(2026, 2, 24), QStringLiteral("GJ-3"),
            {{l.checking, "-1000", "Transfer from savings"}, {l.savings, "1000", "Transfer from savings"}});
    voucher(9, QDate(2026, 2, 26), QStringLiteral("CK-103 SUPPLIER"),
            {{l.payable, "-700", "Part of an old invoice"}, {l.checking, "700", "Northern Mills"}});
    voucher(10, QDate(2026, 3, 5), QStringLiteral("SJ-3"),
            {{l.cash, "-640.25", "Bread sales"}, {l.sales, "640.25", "Bread sales"}});
    voucher(11, QDate(2026, 3, 10), QStringLiteral("CK-104"),
            {{l.flour, "-210", "Mill delivery"}, {l.checking, "210", "Northern Mills"}});
    if (o.salesReturn) {
        // The 2026 revenue (3,674.75 Sales + 200 Catering) minus 5,000 leaves -1,125.25.
        voucher(12, QDate(2026, 3, 15), QStringLiteral("GJ-4"),
                {{l.sales, "-5000", "Returned wholesale order"}, {l.cash, "5000", "Refund"}});
    }
    guard.commit();
    return l;
}

QString PdfText(const QString &file)
{
    // The executable is looked up on PATH. An empty string tells callers to skip, as
    // WritesAPdfFile does.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return QString();
    // -layout keeps the columns on one line, and "-" sends the text to standard output.
    return Run(pdftotext, {QStringLiteral("-layout"), file, QStringLiteral("-")}).out.join(QLatin1Char('\n'));
}

} // namespace tarvo::test
