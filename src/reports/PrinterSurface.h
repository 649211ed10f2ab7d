// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reports/PainterSurface.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace tarvo {

// The entry of the printer list that writes a PDF file; always offered, so a machine
// without printers can still print.
inline const QString PdfFilePrinter = QStringLiteral("Print to PDF file");

// Where the names of the installed printers come from (the system's printer list); tests
// put a list of their own here.
std::function<QStringList()> &PrinterNamesSource();
// The installed printers in the system's order, without a device called "Rendering Subsystem".
QStringList InstalledPrinters();
// The system's default printer, or the PDF entry when there is none.
QString DefaultPrinterName();
// Whether the name is an installed printer or the PDF entry.
bool IsKnownPrinter(const QString &name);

// A CUPS printer: QPainter on a QPrinter at 1440 dots to the inch, on the printer's own
// paper, portrait. The printer's document goes to a private spool file first; only a
// complete document is handed to the printer's queue, and a discarded one is deleted
// unseen, so a report that fails or is cancelled part way prints nothing.
class PrinterSurface : public PainterSurface {
public:
    // Throws PrintFailed when there is no such printer.
    PrinterSurface(const QString &printerName, const QString &title);
    ~PrinterSurface() override;

    // The printable area of a printer's paper, in twips at 1440 dots to the inch.
    static QSizeF PrintableTwips(const QString &printerName);

protected:
    QPagedPaintDevice &device() override;
    void deliver() override;
    void discard() noexcept override;

private:
    PrinterSurface(std::unique_ptr<QPrinter> printer, const QString &printerName, const QString &title);

    std::unique_ptr<QPrinter> printer_;
    QString printerName_;
    QString title_;
    QString spool_;
};

// The save dialog of the PDF entry, replaceable so tests can answer it: the chosen path, or
// an empty text when cancelled. The default asks before replacing a file.
using PdfFileDialogFunction =
    std::function<QString(QWidget *parent, const QString &title, const QString &proposedPath)>;
PdfFileDialogFunction &PdfFileDialog();

// A surface for the chosen printer: the printer itself, or for the PDF entry a PDF file
// whose name the user is asked for (default: the report's name and date, in the documents
// folder). nullptr when the user cancelled the file dialog. Throws PrintFailed.
std::unique_ptr<PainterSurface> OpenPrinterSurface(const QString &printerName, const QString &title,
                                                   const QString &defaultFileName, QWidget *parent);

} // namespace tarvo
