// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/PrinterSurface.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <algorithm>
#include <cups/cups.h>

namespace tarvo {

namespace {

// At this resolution one device unit is one twip, so report coordinates need no scaling.
constexpr int TwipResolution = 1440;
// This device name is left out of InstalledPrinters and refused by printerFor.
const QString RenderingSubsystem = QStringLiteral("Rendering Subsystem");

// The printer's paper, portrait, as its queue describes it, with at least the quarter-inch
// margins of a PDF file (a virtual printer may claim it can print to the very edge).
QPageLayout printerLayout(const QPrinterInfo &info)
{
    // Built only to read the layout the queue gives by default.
    QPrinter probe(info, QPrinter::HighResolution);
    const QPageLayout queue = probe.pageLayout();
    // The minimum margins come from the report's Letter layout, compared per side in inches.
    const QMarginsF least = ReportPageLayout(Paper::Letter).margins(QPageLayout::Inch);
    const QMarginsF own = queue.margins(QPageLayout::Inch);
    // Each side takes the larger of the two. Example: a queue left margin of 0 against a quarter
    // inch gives 0.25; a queue margin of 0.5 stays 0.5.
    const QMarginsF margins(std::max(own.left(), least.left()), std::max(own.top(), least.top()),
                            std::max(own.right(), least.right()), std::max(own.bottom(), least.bottom()));
    // Portrait whatever orientation the queue reports.
    return QPageLayout(queue.pageSize(), QPageLayout::Portrait, margins, QPageLayout::Inch);
}

std::unique_ptr<QPrinter> printerFor(const QString &name)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    // An unknown name and the excluded device both end in the same "not installed" failure.
    if (info.isNull() || name == RenderingSubsystem)
        throw PrintFailed(QStringLiteral("The printer ") + name + QStringLiteral(" is not installed."));
    const QPageLayout layout = printerLayout(info);
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    // The printer writes a PDF file (its name is set in the constructor) rather than going
    // straight to the queue; deliver hands that file to CUPS.
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageLayout(layout);
    printer->setResolution(TwipResolution);
    // Not full page, so drawing coordinates start at the printable area inside the margins.
    printer->setFullPage(false);
    return printer;
}

} // namespace

std::function<QStringList()> &PrinterNamesSource()
{
    // A function-local static, made once and replaceable through the returned reference.
    // InstalledPrinters reads through it on every call.
    static std::function<QStringList()> source = [] { return QPrinterInfo::availablePrinterNames(); };
    return source;
}

QStringList InstalledPrinters()
{
    QStringList names = PrinterNamesSource()();
    names.removeAll(RenderingSubsystem);
    return names;
}

QString DefaultPrinterName()
{
    const QString name = QPrinterInfo::defaultPrinterName();
    // The system default is used only when it also appears in the installed list, so the excluded
    // device or a name the source omits falls back to the PDF entry.
    return !name.isEmpty() && InstalledPrinters().contains(name) ? name : PdfFilePrinter;
}

bool IsKnownPrinter(const QString &name)
{
    return name == PdfFilePrinter || InstalledPrinters().contains(name);
}

QSizeF PrinterSurface::PrintableTwips(const QString &printerName)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    // The PDF entry and any unknown name are both measured on the default paper's report layout.
    if (printerName == PdfFilePrinter || info.isNull())
        return ReportPageLayout(DefaultPaper()).paintRectPixels(TwipResolution).size();
    return printerLayout(info).paintRectPixels(TwipResolution).size();
}

// Delegates so that printerFor can throw before any member or base is built.
PrinterSurface::PrinterSurface(const QString &printerName, const QString &title)
    : PrinterSurface(printerFor(printerName), printerName, title)
{
}

// The base is initialised before the members, so printer is still valid when its printable size is
// read. It is moved into printer_ only afterwards.
PrinterSurface::PrinterSurface(std::unique_ptr<QPrinter> printer, const QString &printerName, const QString &title)
    : PainterSurface(printer->pageLayout().paintRectPixels(TwipResolution).size()), printer_(std::move(printer)),
      printerName_(printerName), title_(title)
{
    // The temporary file only reserves a unique name. With auto-remove off, it stays on disk after
    // spool goes out of scope, and QPrinter writes into it.
    QTemporaryFile spool(QDir::tempPath() + QStringLiteral("/tarvo-print-XXXXXX.pdf"));
    spool.setAutoRemove(false);
    if (!spool.open())
        throw PrintFailed(QStringLiteral("Can't make a spool file for the printer: ") + spool.errorString());
    spool_ = spool.fileName();
    printer_->setOutputFileName(spool_);
    printer_->setDocName(title);
    printer_->setCreator(QStringLiteral("Tarvo"));
}

PrinterSurface::~PrinterSurface()
{
    // deliver clears spool_, so after a delivery a later discard finds no file to remove.
    AbortDoc();
}

QPagedPaintDevice &PrinterSurface::device()
{
    return *printer_;
}

void PrinterSurface::deliver()
{
    const QByteArray printer = printerName_.toLocal8Bit();
    const QByteArray file = QFile::encodeName(spool_);
    const QByteArray title = title_.toUtf8();
    // cupsPrintFile returns 0 on failure and the job number otherwise. The spool file is removed
    // before that check, so a refused report leaves no file either.
    const int job = cupsPrintFile(printer.constData(), file.constData(), title.constData(), 0, nullptr);
    QFile::remove(spool_);
    spool_.clear();
    if (job == 0)
        throw PrintFailed(QStringLiteral("The printer ") + printerName_ + QStringLiteral(" refused the report: ") +
                          QString::fromLocal8Bit(cupsLastErrorString()));
}

void PrinterSurface::discard() noexcept
{
    // An empty spool_ means there is nothing left to remove; noexcept since it may run during
    // unwinding.
    if (!spool_.isEmpty())
        QFile::remove(spool_);
    spool_.clear();
}

PdfFileDialogFunction &PdfFileDialog()
{
    // A fresh dialog on each call. The default suffix appends .pdf when the typed name has no
    // suffix.
    static PdfFileDialogFunction dialog = [](QWidget *parent, const QString &title, const QString &proposed) {
        QFileDialog box(parent, title, QString(), QStringLiteral("PDF Files (*.pdf)"));
        box.setAcceptMode(QFileDialog::AcceptSave);
        box.setFileMode(QFileDialog::AnyFile);
        box.setDefaultSuffix(QStringLiteral("pdf"));
        box.selectFile(proposed);
        // Cancel or an empty selection gives empty text, which OpenPrinterSurface takes as a
        // cancelled print.
        if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
            return QString();
        return box.selectedFiles().constFirst();
    };
    return dialog;
}

std::unique_ptr<PainterSurface> OpenPrinterSurface(const QString &printerName, const QString &title,
                                                   const QString &defaultFileName, QWidget *parent)
{
    if (printerName != PdfFilePrinter)
        return std::make_unique<PrinterSurface>(printerName, title);
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the system names no documents folder or it does not
    // exist.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    // The proposed path joins that folder and the default file name; the dialog's title is the PDF
    // entry's own name.
    const QString file = PdfFileDialog()(parent, PdfFilePrinter, QDir(folder).filePath(defaultFileName));
    if (file.isEmpty())
        return nullptr;
    // A PDF file uses the default paper's report layout, not any printer's.
    return std::make_unique<PdfSurface>(file, ReportPageLayout(DefaultPaper()), title);
}

} // namespace tarvo
