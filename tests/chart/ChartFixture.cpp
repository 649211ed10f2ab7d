// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/ChartFixture.h"

#include "ledger/CategoryCore.h"

#include <QTableWidget>
#include <QTest>

namespace tarvo::test {

// Saves a new record through CategoryCore and returns the ID the save leaves in it; a failed save
// fails the test.
int ChartTest::AddCategory(const QString &name, int type)
{
    CategoryCore categories;
    CategoryRecord record;
    record.Name = name;
    record.Type = type;
    EXPECT_TRUE(categories.SaveCategory(record));
    return record.ID;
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
    // Scrolled into view first so the item's rect lies on the viewport the click lands on.
    grid->scrollToItem(grid->item(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 0)).center());
}

} // namespace tarvo::test
