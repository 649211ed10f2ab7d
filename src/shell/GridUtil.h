// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <functional>

class QTableWidget;
class QWidget;

namespace tarvo {

// Grids that list records: read-only rows chosen whole, one at a time, headings and
// cells left-aligned, scrolled a row at a time (so the scroll position is the top row).
void SetUpGrid(QTableWidget *grid, const QStringList &headings);
// Runs chosen with the row the user picks, by mouse or keyboard; rows the program
// highlights itself (HighlightRow) do not count.
void OnRowChosen(QTableWidget *grid, QWidget *context, std::function<void(int row)> chosen);
// Empties the grid back to its heading row, with nothing highlighted.
void ClearGrid(QTableWidget *grid);
// Appends a row of cells that carries id as its row data.
void AddGridRow(QTableWidget *grid, const QStringList &cells, int id);
int GridRowId(const QTableWidget *grid, int row);
// The row carrying id, -1 when none does.
int GridRowOf(const QTableWidget *grid, int id);
void HighlightRow(QTableWidget *grid, int row);
// Scrolls so that row (0-based) is the top visible row.
void ScrollToTop(QTableWidget *grid, int row);
// How many whole rows the grid shows at once.
int VisibleRows(const QTableWidget *grid);

} // namespace tarvo
