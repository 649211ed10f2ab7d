// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reports/Surface.h"

#include <QPageLayout>
#include <QString>
#include <memory>
#include <stdexcept>

class QPagedPaintDevice;
class QPainter;

namespace tarvo {

// A document could not be written or handed to the printer.
struct PrintFailed : std::runtime_error {
    explicit PrintFailed(const QString &message) : std::runtime_error(message.toStdString()), text(message) {}
    QString text;
};

enum class Paper { Letter, A4 };

// The paper of this machine: $PAPERSIZE, else /etc/papersize (the system's choice), else
// Letter where the locale measures in inches, A4 elsewhere.
Paper DefaultPaper();
// Portrait, with quarter-inch margins all round (what most printers can reach).
QPageLayout ReportPageLayout(Paper paper);

// Draws on a page device (a PDF file, a printer) in twips: the device works at 1440 dots to
// the inch, so one device dot is one twip. A printable area narrower than the report width
// (A4 with real margins) is scaled down as a whole, so nothing is cut off at the right.
// Nothing is begun on the device until something is drawn: a report that draws nothing
// makes no document.
class PainterSurface : public Surface {
public:
    ~PainterSurface() override;

    double ScaleWidth() const override { return width_; }
    double ScaleHeight() const override { return height_; }
    double Scale() const { return scale_; }
    // Finishes and delivers the document; throws PrintFailed.
    void EndDoc() override;
    void AbortDoc() override;
    // Whether EndDoc delivered a document (false when nothing was drawn).
    bool Delivered() const { return delivered_; }

protected:
    // printableTwips: the device's paint area at 1440 dots to the inch.
    explicit PainterSurface(const QSizeF &printableTwips);

    virtual QPagedPaintDevice &device() = 0;
    // The painter has ended on a complete document: hand it on. Throws PrintFailed.
    virtual void deliver() = 0;
    // Throw away whatever the device made (never throws).
    virtual void discard() noexcept = 0;

    void drawText(double x, double y, const QString &text, Anchor anchor) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    void startPage() override;

private:
    QPainter &painter();

    std::unique_ptr<QPainter> painter_;
    double scale_ = 1;
    double width_ = 0, height_ = 0;
    bool closed_ = false;
    bool delivered_ = false;
};

// A file that only gets its name when it is whole: written under a unique name beside the
// target (created exclusively), synced and renamed over the target; removed when abandoned.
class PendingFile {
public:
    // Throws PrintFailed when the folder does not take a new file.
    explicit PendingFile(const QString &target);
    ~PendingFile();
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;

    const QString &path() const { return temporary_; }
    const QString &target() const { return target_; }
    // Syncs and renames into place; throws PrintFailed.
    void commit();
    void abandon() noexcept;

private:
    QString target_;
    QString temporary_;
    bool open_ = true;
};

// A PDF file (through QPdfWriter, without widgets).
class PdfSurface : public PainterSurface {
public:
    PdfSurface(const QString &target, const QPageLayout &layout, const QString &title);
    ~PdfSurface() override;

protected:
    QPagedPaintDevice &device() override;
    void deliver() override;
    void discard() noexcept override;

private:
    PendingFile file_;
    std::unique_ptr<QPagedPaintDevice> writer_;
};

} // namespace tarvo
