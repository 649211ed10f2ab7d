// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reports/ReportPeriod.h"

#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <memory>

namespace tarvo {

class Database;
class PrintJob;

// What is printed or previewed: one of the reports for a period, the formal layouts of the
// income statement and the balance sheet when asked for; the recapitulation of one account;
// or a listing of the chart (no period).
struct ReportChoice {
    ReportKind kind = ReportKind::Posting;
    ReportDates dates;
    bool formal = false;   // the formal income statement and balance sheet
    bool fullDate = false; // the formal balance sheet names the day
    int account = 0;       // the recapitulation's account (Accounts.ID)
};

// The report's name for a document title or a file name ("Trial Balance").
QString ReportName(const ReportChoice &choice);
// The default file name of a saved report: name and last day ("Trial Balance 2026-03-31.pdf");
// a listing's carries today's date. suffix: "pdf", "csv".
QString ReportFileName(const ReportChoice &choice, const QString &suffix = QStringLiteral("pdf"));

// Draws the chosen report on the job (which the caller has begun and ends); the
// recapitulation as a report of its own.
void DrawReport(PrintJob &job, const std::shared_ptr<Database> &db, const ReportChoice &choice);

class GridReport;
// Writes the grid as CSV to the file, made beside it under a unique name and renamed in when
// whole. Throws PrintFailed when the file cannot be written.
void SaveGridCsv(GridReport &grid, const QString &path);

// The page as the reports see it (ScaleWidth, ScaleHeight): the printable area, scaled down
// as a whole when it is narrower than the report width.
QSizeF ReportPageTwips(const QPageLayout &layout);

} // namespace tarvo
