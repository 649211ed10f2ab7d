// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reports/ReportPeriod.h"
#include "shell/Currency.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tarvo {

class Database;

// The grid previews: each printed line of a report becomes one row of text cells, one
// printed column per cell. The rows are read on demand, so a grid of a million rows opens at
// once; the grid window, the clipboard and the CSV export all take their rows from here.

enum class CellAlign { Left, Centre, Right };

struct GridColumn {
    QString heading;
    int normalTwips = 1000; // width on normal screens
    int bigTwips = 1000;    // and with the large-screen setting
    CellAlign align = CellAlign::Left;
    CellAlign headingAlign = CellAlign::Left;
};

// A cell: a text, or a money figure shown as the grid shows it ("1,234.50", or "(1,234.50)"
// in the signed columns) and written to CSV as a plain number ("1234.50", "-1234.50").
struct GridCell {
    QString text;
    bool money = false;
    Currency value; // money: the figure with the sign it is shown with

    static GridCell Text(const QString &text) { return {text, false, {}}; }
    // An unsigned column (the Debit or Credit column carries the sign): the absolute value.
    static GridCell Unsigned(Currency amount);
    // A signed column: negatives in parentheses, zero as "0".
    static GridCell Signed(Currency amount);
    QString csv() const;
};

struct GridLine {
    std::vector<GridCell> cells; // the missing ones at the end are empty
    bool bold = false;
    bool shaded = false;
    // The first cell's text runs over this many columns (the ones it covers are empty).
    int span = 1;

    bool empty() const;
    QString cell(std::size_t column) const { return column < cells.size() ? cells[column].text : QString(); }
};

class GridReport {
public:
    virtual ~GridReport();
    GridReport(const GridReport &) = delete;
    GridReport &operator=(const GridReport &) = delete;

    // The window's caption ("Posting Report"; the recapitulation's is "Transaction Report").
    const QString &caption() const { return caption_; }
    const std::vector<GridColumn> &columns() const { return columns_; }

    // The number of rows, exact, known before the rows are read.
    virtual std::int64_t rowCount() = 0;
    // One row; long reports read the rows around it and keep them for the next call.
    virtual GridLine row(std::int64_t index) = 0;
    // Prepares a few more rows' worth of random access ahead of time; whether all are.
    virtual bool indexMore(std::int64_t blocks);
    // Every row in order, read once, holding nothing; walk returning false stops.
    virtual void forEach(const std::function<bool(const GridLine &)> &walk) = 0;

protected:
    GridReport(QString caption, std::vector<GridColumn> columns);

private:
    QString caption_;
    std::vector<GridColumn> columns_;
};

// The grid of one report (posting, transaction, income statement, balance sheet, trial
// balance or the recapitulation of `account`) for the period. The statements rewrite the
// working balances first. Throws MissingAccount or MissingCategory when the chart lacks a row
// the report names.
std::unique_ptr<GridReport> MakeGridReport(const std::shared_ptr<Database> &db, ReportKind kind,
                                           const ReportDates &dates, int account = 0);

// The grid as CSV (RFC 4180): the headings, then every row that is not empty, amounts as
// plain numbers with a point; lines end in CR LF. write gets the text piece by piece.
void WriteGridCsv(GridReport &grid, const std::function<void(const QByteArray &)> &write);

// Rows as tab-separated text, one line each, for the clipboard.
QString GridRowsText(const std::vector<GridLine> &rows, int firstColumn, int lastColumn);

} // namespace tarvo
