// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/GridUtil.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>

namespace tarvo {

namespace {

// Sets up and fills read-only record grids in which every cell of a row carries the record's id
// under Qt::UserRole, so that a row can be mapped to its id and back. SetUpGrid fixes the row
// height and per-item scrolling that ScrollToTop and VisibleRows count on. ClearGrid, AddGridRow
// and HighlightRow block the grid's signals, so the handlers OnRowChosen connects run only for
// picks the user makes.
constexpr Qt::Alignment CellAlignment = Qt::AlignLeft | Qt::AlignVCenter;

} // namespace

void SetUpGrid(QTableWidget *grid, const QStringList &headings)
{
    grid->setColumnCount(static_cast<int>(headings.size()));
    for (int c = 0; c < headings.size(); ++c) {
        auto *heading = new QTableWidgetItem(headings[c]);
        heading->setTextAlignment(CellAlignment);
        grid->setHorizontalHeaderItem(c, heading);
    }
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    grid->setWordWrap(false);
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row gets the same height, the font's line height plus 6 pixels, so VisibleRows can
    // divide the viewport by one figure.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setStretchLastSection(true);
}

void OnRowChosen(QTableWidget *grid, QWidget *context, std::function<void(int row)> chosen)
{
    // A click on a row that is already selected changes no selection, so cellClicked is needed as
    // well. A click on a new row calls chosen twice, once through each connection.
    QObject::connect(grid, &QTableWidget::cellClicked, context, [chosen](int row, int) { chosen(row); });
    QObject::connect(grid, &QTableWidget::itemSelectionChanged, context, [grid, chosen] {
        const QList<QTableWidgetItem *> selected = grid->selectedItems();
        // With single selection of whole rows, the first selected item's row is the chosen row. A
        // selection that has just been emptied calls nothing.
        if (!selected.isEmpty())
            chosen(selected.first()->row());
    });
}

void ClearGrid(QTableWidget *grid)
{
    // Blocked so that emptying the selection does not reach OnRowChosen's handler.
    const QSignalBlocker quiet(grid);
    grid->clearSelection();
    grid->setRowCount(0);
    grid->setCurrentItem(nullptr);
}

void AddGridRow(QTableWidget *grid, const QStringList &cells, int id)
{
    const QSignalBlocker quiet(grid);
    const int row = grid->rowCount();
    grid->insertRow(row);
    for (int c = 0; c < cells.size(); ++c) {
        auto *item = new QTableWidgetItem(cells[c]);
        item->setTextAlignment(CellAlignment);
        // Every cell carries the id, though GridRowId reads it only from column 0.
        item->setData(Qt::UserRole, id);
        grid->setItem(row, c, item);
    }
}

int GridRowId(const QTableWidget *grid, int row)
{
    const QTableWidgetItem *item = grid->item(row, 0);
    // A row without a first-column item gives 0, so an id of 0 cannot be told apart from a missing
    // item.
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

int GridRowOf(const QTableWidget *grid, int id)
{
    // A linear scan: when several rows carry the same id, the first one wins.
    for (int row = 0; row < grid->rowCount(); ++row)
        if (GridRowId(grid, row) == id)
            return row;
    return -1;
}

void HighlightRow(QTableWidget *grid, int row)
{
    const QSignalBlocker quiet(grid);
    grid->selectRow(row);
}

void ScrollToTop(QTableWidget *grid, int row)
{
    // SetUpGrid scrolls per item, so the scroll bar's value counts rows: a value of 5 puts row 5
    // at the top.
    grid->verticalScrollBar()->setValue(row);
}

int VisibleRows(const QTableWidget *grid)
{
    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    // For example, a 200-pixel viewport with 22-pixel rows gives 9. The result is at least 1 even
    // when the viewport is shorter than one row.
    return rowHeight > 0 ? std::max(1, grid->viewport()->height() / rowHeight) : 1;
}

} // namespace tarvo
