// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/PrintCommand.h"

#include "ledger/ControlCore.h"
#include "ledger/IO.h"
#include "ledger/Refusal.h"
#include "reports/PrinterSurface.h"
#include "shell/UserInterface.h"

#include <memory>

namespace tarvo {

// Returns false before any surface opens when BeginPrintJob refuses. Otherwise the result is only
// what the surface reports after EndDocument, so a cancelled dialog, a cancelled report, a failure
// and an empty PDF all give false.
bool PrintDocument(QWidget *parent, const PrintSettings &options, const QString &title, const QString &defaultFileName,
                   const std::function<void(PrintJob &)> &draw)
{
    if (!BeginPrintJob(options))
        return false;
    // An empty printer setting falls back to the system default, and DefaultPrinterName itself
    // falls back to the PDF entry.
    const QString printer = options.Printer.isEmpty() ? DefaultPrinterName() : options.Printer;
    bool delivered = false;
    // Engine errors and refusals are the command's one message; the job is discarded first.
    RunCommand([&] {
        try {
            // A null surface means the user cancelled the PDF file dialog, so nothing is drawn and
            // delivered stays false.
            const std::unique_ptr<PainterSurface> surface = OpenPrinterSurface(printer, title, defaultFileName, parent);
            if (!surface)
                return;
            ProgressScope scope(QStringLiteral("Printing"), true);
            scope.step("report", 0, title);
            ReportProgressTo progress(scope.progress());
            // job is declared after surface, so on an exception it is destroyed first. Its
            // destructor aborts the document while the surface still exists.
            PrintJob job(*surface, options, ControlCore().CompanyName());
            job.SetProgress(&progress);
            draw(job);
            job.EndDocument();
            delivered = surface->Delivered();
            // Only the PDF entry gets this notice; for a real printer an undelivered document
            // passes silently.
            if (!delivered && printer == PdfFilePrinter)
                Inform(QStringLiteral("There is nothing to print for that period; no file was written."));
        } catch (const ReportCancelled &) {
        } catch (const PrintFailed &e) {
            ShowCritical(e.text);
        }
    });
    return delivered;
}

bool PrintReport(QWidget *parent, const PrintSettings &options, const ReportChoice &choice, const QString &printer)
{
    // A copy, so the caller's settings keep their own printer when a device is passed in.
    PrintSettings chosen = options;
    if (!printer.isEmpty())
        chosen.Printer = printer;
    // RequireLedger runs inside the lambda, so only once the font check has passed and a surface
    // is open.
    return PrintDocument(parent, chosen, ReportName(choice), ReportFileName(choice),
                         [&](PrintJob &job) { DrawReport(job, RequireLedger(), choice); });
}

} // namespace tarvo
