// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/ChartFixture.h"

#include "ledger/AccountCore.h"
#include "ledger/CategoryCore.h"
#include "ledger/TransactionCore.h"
#include "support/LedgerFixture.h"

#include <QTableWidget>
#include <QTest>

namespace tarvo::test {

void ChartTest::SetUp()
{
    ledger = MakeLedger(env);
}

int ChartTest::AddCategory(const QString &name, int type)
{
    CategoryCore categories;
    CategoryRecord record;
    record.Name = name;
    record.Type = type;
    EXPECT_TRUE(categories.SaveCategory(record));
    return record.ID;
}

int ChartTest::AddAccount(float number, const QString &name, int category, bool reconcilable)
{
    AccountCore accounts;
    AccountRecord record;
    record.Number = number;
    record.Name = name;
    record.Category = category;
    record.Reconcilable = reconcilable;
    const int id = accounts.SaveAccount(record, false);
    EXPECT_GT(id, 0) << name.toStdString();
    return id;
}

void ChartTest::Post(int account, qint64 amount)
{
    TransactionCore transactions;
    TransactionRecord line;
    line.Voucher = 1;
    line.Account = account;
    line.Date = QDate(2026, 3, 5);
    line.Description = QStringLiteral("Opening");
    line.Amount = Currency::fromUnits(amount);
    EXPECT_TRUE(transactions.AddTransaction(line));
}

int ChartTest::CategoryOf(int account)
{
    AccountCore accounts;
    accounts.SetID(account);
    return accounts.Category();
}

int ChartTest::Sequence(int category)
{
    CategoryCore categories;
    categories.SetID(category);
    return categories.Sequence();
}

bool ChartTest::IsMaster(int account)
{
    AccountCore accounts;
    accounts.SetID(account);
    return accounts.Master();
}

int ChartTest::Parent(int account)
{
    AccountCore accounts;
    accounts.SetID(account);
    return accounts.Parent();
}

QStringList GridRows(const QTableWidget *grid)
{
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

void ClickRow(QTableWidget *grid, int row)
{
    grid->scrollToItem(grid->item(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 0)).center());
}

} // namespace tarvo::test
