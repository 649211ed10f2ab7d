// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/PrintCommand.h"

#include "ledger/ControlCore.h"
#include "ledger/IO.h"
#include "ledger/Refusal.h"
#include "reports/PrinterSurface.h"
#include "shell/UserInterface.h"

#include <QApplication>
#include <QProgressDialog>

namespace tarvo {

namespace {
constexpr int ShowAfterMs = 1000;
constexpr int UpdateEveryMs = 50;
} // namespace

PrintProgress::PrintProgress(QWidget *parent, const QString &title)
    : dialog_(std::make_unique<QProgressDialog>(title, QStringLiteral("&Cancel"), 0, 0, parent))
{
    dialog_->setObjectName(QStringLiteral("PrintProgress"));
    dialog_->setWindowTitle(QStringLiteral("Printing"));
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(ShowAfterMs);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setValue(0); // starts the dialog's clock
    sinceUpdate_.start();
}

PrintProgress::~PrintProgress() = default;

bool PrintProgress::Update(long long done, long long total)
{
    if (sinceUpdate_.elapsed() < UpdateEveryMs)
        return !dialog_->wasCanceled();
    sinceUpdate_.restart();
    if (total > 0) {
        // The dialog counts in int; large reports are shown in thousandths.
        dialog_->setMaximum(1000);
        dialog_->setValue(static_cast<int>(std::min<long long>(1000, done * 1000 / total)));
    } else {
        dialog_->setValue(0);
    }
    QApplication::processEvents();
    return !dialog_->wasCanceled();
}

bool PrintDocument(QWidget *parent, const PrintSettings &options, const QString &title, const QString &defaultFileName,
                   const std::function<void(PrintJob &)> &draw)
{
    if (!BeginPrintJob(options))
        return false;
    const QString printer = options.Printer.isEmpty() ? DefaultPrinterName() : options.Printer;
    bool delivered = false;
    // Engine errors and refusals are the command's one message; the job is discarded first.
    RunCommand([&] {
        try {
            const std::unique_ptr<PainterSurface> surface = OpenPrinterSurface(printer, title, defaultFileName, parent);
            if (!surface)
                return;
            BusyCursor busy;
            PrintProgress progress(parent, title);
            PrintJob job(*surface, options, ControlCore().CompanyName());
            job.SetProgress(&progress);
            draw(job);
            job.EndDocument();
            delivered = surface->Delivered();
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
    PrintSettings chosen = options;
    if (!printer.isEmpty())
        chosen.Printer = printer;
    return PrintDocument(parent, chosen, ReportName(choice), ReportFileName(choice),
                         [&](PrintJob &job) { DrawReport(job, RequireLedger(), choice); });
}

} // namespace tarvo
