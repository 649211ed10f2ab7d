// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/PainterSurface.h"

#include "ledger/DbError.h"
#include "ledger/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace tarvo {

namespace {

// Used both to measure the layout's paint rect and as the PDF writer's resolution; the two must
// agree so that one device dot is one twip and the painter's coordinates match the page.
constexpr int TwipResolution = 1440;

std::optional<Paper> paperNamed(QString name)
{
    // Matching ignores case and surrounding spaces, so " A4 " and "LETTER" both name a paper; any
    // other text gives nullopt and the caller falls through to its next source.
    name = name.trimmed().toLower();
    if (name == QLatin1String("a4"))
        return Paper::A4;
    if (name == QLatin1String("letter"))
        return Paper::Letter;
    return std::nullopt;
}

} // namespace

Paper DefaultPaper()
{
    // An unrecognised $PAPERSIZE is not an error: the search goes on to the system file.
    if (auto p = paperNamed(qEnvironmentVariable("PAPERSIZE")))
        return *p;
    QFile system(QStringLiteral("/etc/papersize"));
    if (system.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // The first word that is not a comment names the paper.
        while (!system.atEnd()) {
            // Trimming first lets an indented '#' line count as a comment and an indented name
            // still match.
            const QString line = QString::fromUtf8(system.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            if (auto p = paperNamed(line.section(QLatin1Char(' '), 0, 0)))
                return *p;
            // Only the first line that is not a comment is looked at; an unknown name there goes
            // straight to the locale rule without reading further lines.
            break;
        }
    }
    return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? Paper::Letter : Paper::A4;
}

QPageLayout ReportPageLayout(Paper paper)
{
    const QPageSize size(paper == Paper::A4 ? QPageSize::A4 : QPageSize::Letter);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
}

// ---------------------------------------------------------------------------------------

PainterSurface::PainterSurface(const QSizeF &printableTwips)
{
    // Narrower than the report: the whole page is drawn smaller, never cut off.
    scale_ = FitScale(printableTwips.width());
    // Width and height are reported in report twips after scaling: if FitScale gave 0.9 for a
    // printable width of 10800 twips, ScaleWidth would be 12000, so the layout sees the full
    // report width while the painter shrinks it.
    width_ = printableTwips.width() / scale_;
    height_ = printableTwips.height() / scale_;
}

PainterSurface::~PainterSurface()
{
    // Subclasses abandon their documents in their own destructors; the painter must not
    // outlive its device.
    if (painter_ && painter_->isActive())
        painter_->end();
}

QPainter &PainterSurface::painter()
{
    // Made on the first draw, so a report that draws nothing never begins the device; the scale is
    // set once here, so every later draw is in report twips.
    if (!painter_) {
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(&device()))
            throw PrintFailed(QStringLiteral("The printer could not start the document."));
        painter_->scale(scale_, scale_);
        painter_->setRenderHint(QPainter::TextAntialiasing);
    }
    return *painter_;
}

void PainterSurface::startPage()
{
    painter(); // a page break before anything was drawn still starts the document
    if (!device().newPage())
        throw PrintFailed(QStringLiteral("The printer could not start a new page."));
}

// closed_ lets EndDoc and AbortDoc act at most once between them, so a subclass destructor calling
// AbortDoc after a finished EndDoc does nothing. With no painter nothing was drawn: the output is
// discarded and Delivered stays false. A failed end or delivery discards before the exception
// propagates.
void PainterSurface::EndDoc()
{
    if (closed_)
        return;
    closed_ = true;
    if (!painter_) {
        discard();
        return;
    }
    const bool ended = painter_->end();
    if (!ended) {
        discard();
        throw PrintFailed(QStringLiteral("The document could not be finished."));
    }
    try {
        deliver();
    } catch (...) {
        discard();
        throw;
    }
    // Set only after deliver returns, so Delivered is true only when the document was handed on.
    delivered_ = true;
}

void PainterSurface::AbortDoc()
{
    if (closed_)
        return;
    closed_ = true;
    // The painter is ended before discard so that the output is not thrown away while a painter is
    // still active on the device.
    if (painter_ && painter_->isActive())
        painter_->end();
    discard();
}

void PainterSurface::drawText(double x, double y, const QString &text, Anchor anchor)
{
    (void)anchor;
    QPainter &p = painter();
    p.setFont(Font());
    p.setPen(Qt::black);
    // Callers give y as the top of the text line while QPainter draws at the baseline, so the
    // ascent is added.
    p.drawText(QPointF(x, y + TextAscent()), text);
}

void PainterSurface::drawLine(double x1, double y1, double x2, double y2)
{
    QPainter &p = painter();
    // Flat caps keep a line from reaching past its end points by half the pen width, for dotted
    // and solid lines alike.
    QPen pen(Qt::black, PenWidthTwips(LineWidth()), DrawStyle() == LineStyle::Dotted ? Qt::DotLine : Qt::SolidLine,
             Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

// ---------------------------------------------------------------------------------------

// Created exclusively with the mode of any new document (0666 less the umask), which the
// finished file keeps; a temporary file's private 0600 would stay on it.
PendingFile::PendingFile(const QString &target) : target_(QFileInfo(target).absoluteFilePath())
{
    const QFileInfo info(target_);
    for (int attempt = 0; temporary_.isEmpty(); ++attempt) {
        // The candidate is a hidden sibling of the target with a random base-36 suffix, such as
        // ".report.pdf.k3j9a2"; O_EXCL fails with EEXIST when the name is taken and the loop tries
        // another, giving up after 101 taken names, or at once on any other error.
        const QString candidate = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') +
                                  QString::number(QRandomGenerator::global()->generate(), 36);
        const int fd = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            temporary_ = candidate;
        } else if (errno != EEXIST || attempt >= 100) {
            throw PrintFailed(QStringLiteral("Can't write in ") + info.absolutePath() + QStringLiteral(": ") +
                              QString::fromLocal8Bit(std::strerror(errno)));
        }
    }
}

PendingFile::~PendingFile()
{
    abandon();
}

void PendingFile::commit()
{
    try {
        // Synced before the rename, so the target never names a file whose contents are not yet on
        // disk.
        SyncFile(temporary_);
        ReplaceFile(temporary_, target_);
        // Cleared only once the rename has succeeded, so a failure in either step reaches abandon
        // and removes the temporary file.
        open_ = false;
    } catch (const DbError &e) {
        abandon();
        throw PrintFailed(QStringLiteral("Can't write ") + target_ + QStringLiteral(": ") + e.description());
    }
}

void PendingFile::abandon() noexcept
{
    // Runs only once: a second call, or a call after commit, removes nothing.
    if (!open_)
        return;
    open_ = false;
    QFile::remove(temporary_);
}

// ---------------------------------------------------------------------------------------

PdfSurface::PdfSurface(const QString &target, const QPageLayout &layout, const QString &title)
    : PainterSurface(layout.paintRectPixels(TwipResolution).size()), file_(target)
{
    // The writer writes to the temporary path, never to the target itself.
    auto writer = std::make_unique<QPdfWriter>(file_.path());
    writer->setResolution(TwipResolution);
    writer->setPageLayout(layout);
    writer->setTitle(title);
    writer->setCreator(QStringLiteral("Tarvo"));
    writer_ = std::move(writer);
}

PdfSurface::~PdfSurface()
{
    // Needed here and not only in the base: discard is pure virtual in PainterSurface, and by the
    // time ~PainterSurface runs the PdfSurface part is gone.
    AbortDoc();
}

QPagedPaintDevice &PdfSurface::device()
{
    return *writer_;
}

void PdfSurface::deliver()
{
    // Must come before commit, so that the file being synced and renamed is the complete PDF.
    writer_.reset(); // closes the file
    file_.commit();
}

void PdfSurface::discard() noexcept
{
    file_.abandon();
}

} // namespace tarvo
