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

// What the report selection prints: one of the five reports, the formal layouts of the
// income statement and the balance sheet when asked for.
struct ReportChoice {
    ReportKind kind = ReportKind::Posting;
    ReportDates dates;
    bool formal = false;   // the formal income statement and balance sheet
    bool fullDate = false; // the formal balance sheet names the day
};

// The report's name for a document title or a file name ("Trial Balance").
QString ReportName(const ReportChoice &choice);
// The default file name of a saved report: name and last day ("Trial Balance 2026-03-31.pdf").
QString ReportFileName(const ReportChoice &choice);

// Draws the chosen report on the job (which the caller has begun and ends).
void DrawReport(PrintJob &job, const std::shared_ptr<Database> &db, const ReportChoice &choice);

// The page as the reports see it (ScaleWidth, ScaleHeight): the printable area, scaled down
// as a whole when it is narrower than the report width.
QSizeF ReportPageTwips(const QPageLayout &layout);

} // namespace tarvo
