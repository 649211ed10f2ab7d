// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/StoreFixture.h"
#include "support/TextPrinters.h"
#include "support/WidgetProbe.h"

#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <ostream>

class QTableWidget;

namespace tarvo::test {

// A new ledger in the test's own folder, remembered as the current one, and the scripted
// interface; the chart is built through the real stores.
class ChartTest : public StoreTest {
protected:
    // The new category's ID.
    static int AddCategory(const QString &name, int type);
    // A posted line on the account.
    void Post(int account) { post(account, QDate(2026, 3, 5), Currency::fromUnits(100)); }
    bool IsMaster(int account)
    {
        return scalar(QStringLiteral("SELECT Master FROM Accounts WHERE ID = %1").arg(account));
    }
    int CategoryOf(int account)
    {
        return static_cast<int>(scalar(QStringLiteral("SELECT Category FROM Accounts WHERE ID = %1").arg(account)));
    }
};

// The grid's rows, each as its cells joined by " | ".
QStringList GridRows(const QTableWidget *grid);
// A mouse click on the row's first cell.
void ClickRow(QTableWidget *grid, int row);
} // namespace tarvo::test
