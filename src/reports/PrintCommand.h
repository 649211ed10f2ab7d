// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reports/PrintJob.h"
#include "reports/ReportRunner.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace tarvo {

// Prints one document on the chosen printer as a command of a window: the print font
// check, the surface (the PDF entry asks for a file name), the busy pointer and progress,
// and the one message for a failure. A report that fails or is cancelled prints nothing.
// Returns whether a document went out.
bool PrintDocument(QWidget *parent, const PrintSettings &options, const QString &title, const QString &defaultFileName,
                   const std::function<void(PrintJob &)> &draw);

// Prints the chosen report through PrintDocument; printer: the device, empty for the one the
// options name (PdfFilePrinter asks for a file).
bool PrintReport(QWidget *parent, const PrintSettings &options, const ReportChoice &choice,
                 const QString &printer = QString());

} // namespace tarvo
