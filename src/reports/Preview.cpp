// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/Preview.h"

#include "ledger/DbError.h"
#include "ledger/IO.h"
#include "ledger/Refusal.h"
#include "reports/AlternatePreview.h"
#include "reports/JournalSources.h"
#include "reports/PrintCommand.h"
#include "reports/PrinterSurface.h"
#include "reports/ScreenSurface.h"
#include "reports/StatementSources.h"
#include "shell/Settings.h"
#include "shell/UserInterface.h"
#include "shell/WidgetUtil.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

namespace tarvo {

namespace {

constexpr int HelpContext = 4000;
// Codes passed to AccountNotFound and CategoryNotFound, shared by loading, drawing and indexing.
constexpr int SheetAccountMissing = 25;
constexpr int SheetCategoryMissing = 26;
// The amount handed to indexMore on each timer tick, so that each tick returns to the event loop.
constexpr std::int64_t IndexStepBlocks = 4096;

double dpiOf(const QWidget *w)
{
    // The vertical DPI serves both axes, so one twip is the same size horizontally and vertically
    // on the screen.
    return w->logicalDpiY();
}

QString previewFont(const PrintSettings &options)
{
    const QString chosen = options.FontName.trimmed();
    // A blank font setting falls back to the system's general font family.
    return chosen.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont).family() : chosen;
}

} // namespace

QString AlternatePreviewsText()
{
    return QStringLiteral("Sorry, you'll need to use alternate previews.") + QLatin1Char('\n') +
           QStringLiteral("For more information see the manual or Read Me file.");
}

// The column headings, drawn once on the window in the sheet's font and positions.
class HeadingBar : public QWidget {
public:
    explicit HeadingBar(Preview *owner) : QWidget(owner), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        const SheetReport *sheet = owner_->Sheet();
        if (!sheet)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Scaling by dpi/1440 lets ScreenSurface work in twips: at 96 dpi one twip is 1/15 pixel.
        // Each heading resets Y to 0, so all of them sit on one row, and right-anchored ones end
        // at h.x.
        const double scale = dpiOf(this) / TwipsPerInch;
        p.scale(scale, scale);
        ScreenSurface s(p, dpiOf(this), width() / scale, height() / scale);
        s.SetFontName(sheet->fontName());
        s.SetFontSize(SheetReport::fontSize());
        s.SetFontBold(true);
        for (const SheetHeading &h : sheet->headings()) {
            s.SetCurrentY(0);
            if (h.anchor == Anchor::Right)
                s.PrintRight(h.x, h.text);
            else
                s.PrintLeft(h.x, h.text);
        }
    }

private:
    Preview *owner_;
};

// The sheet: the band in view, drawn from the report each time it is painted.
class SheetView : public QWidget {
public:
    explicit SheetView(Preview *owner, QWidget *parent) : QWidget(parent), owner_(owner)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
        setObjectName(QStringLiteral("Rpt"));
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        // The whole exposed rect is painted white first, because the widget is opaque and nothing
        // beneath it is drawn; a missing or failed sheet therefore shows blank.
        p.fillRect(event->rect(), Qt::white);
        SheetReport *sheet = owner_->Sheet();
        if (!sheet || owner_->Failed)
            return;
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const double dpi = dpiOf(this);
        const double scale = dpi / TwipsPerInch;
        // The scroll value is in pixels; dividing by the scale gives twips, e.g. 150 pixels at 96
        // dpi is 2250 twips. The painter is then shifted up by that much, so the sheet draws in
        // whole-sheet coordinates.
        const double topTwips = owner_->VScroll->value() / scale;
        p.scale(scale, scale);
        p.translate(0, -topTwips);
        const double visibleTwips = height() / scale;
        ScreenSurface s(p, dpi, width() / scale, static_cast<double>(sheet->height()));
        // Only the exposed band is drawn, rounded outward so partly visible lines are included:
        // scrolled to 2250 twips, an exposed rect from pixel 0 to 99 at 96 dpi gives 2250 to 3750.
        const std::int64_t top = static_cast<std::int64_t>(std::floor(topTwips + event->rect().top() / scale));
        const std::int64_t bottom = static_cast<std::int64_t>(
            std::ceil(topTwips + std::min<double>(event->rect().bottom() + 1, height()) / scale));
        (void)visibleTwips;
        // Anything that stops the drawing closes the window with the one message; a line
        // whose account is gone ends the program, as the printed report does.
        try {
            sheet->draw(s, top, bottom);
        } catch (const MissingAccount &) {
            AccountNotFound(SheetAccountMissing);
        } catch (const MissingCategory &) {
            CategoryNotFound(SheetCategoryMissing);
        } catch (const std::exception &) {
            // Queued with a zero delay so that the dialog is rejected after this paint event
            // returns, not from inside it.
            QTimer::singleShot(0, owner_, [o = owner_] { o->drawingFailed(); });
        }
    }

    void wheelEvent(QWheelEvent *event) override
    {
        QScrollBar *bar = owner_->VScroll;
        // A standard 120-unit notch gives three single steps; the sign is flipped so that turning
        // the wheel away from the user scrolls up.
        const int lines = -event->angleDelta().y() / 40;
        bar->setValue(bar->value() + lines * bar->singleStep());
        event->accept();
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        QScrollBar *bar = owner_->VScroll;
        // triggerAction keeps the bar's clamping and emits valueChanged, which repaints through
        // the connection made in the constructor.
        switch (event->key()) {
        case Qt::Key_Down:
            bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            break;
        case Qt::Key_Up:
            bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
            break;
        case Qt::Key_PageDown:
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            break;
        case Qt::Key_PageUp:
            bar->triggerAction(QAbstractSlider::SliderPageStepSub);
            break;
        case Qt::Key_Home:
            bar->triggerAction(QAbstractSlider::SliderToMinimum);
            break;
        case Qt::Key_End:
            bar->triggerAction(QAbstractSlider::SliderToMaximum);
            break;
        default:
            QWidget::keyPressEvent(event);
        }
    }

private:
    Preview *owner_;
};

Preview::Preview(const PrintSettings &options, const ReportChoice &choice, QWidget *parent)
    : QDialog(parent), Options(options), Choice(choice), Frame(PreviewFrame(Settings::BigScreen()))
{
    setObjectName(QStringLiteral("Preview"));
    setWindowTitle(QStringLiteral("Print Preview"));
    Choice.formal = false; // the formal layouts are printed, never previewed

    Headings = new HeadingBar(this);
    Headings->setObjectName(QStringLiteral("Headings"));
    Picture1 = Named(new QWidget(this), "Picture1");
    // The sheet and the scroll bar are both children of Picture1, so they share its fixed frame;
    // the sheet's owner is still the dialog.
    Rpt = new SheetView(this, Picture1);
    VScroll = Named(new QScrollBar(Qt::Vertical, Picture1), "VScroll");
    PrintButton = Named(new QPushButton(QStringLiteral("&Print..."), this), "PrintButton");
    PdfButton = Named(new QPushButton(QStringLiteral("Save as &PDF..."), this), "PdfButton");
    CloseButton = Named(new QPushButton(QStringLiteral("&Close"), this), "CloseButton");
    Indexer = new QTimer(this);
    // A zero interval runs indexStep whenever the event loop is idle; Load starts it only when
    // indexing is not already complete.
    Indexer->setInterval(0);
    connect(Indexer, &QTimer::timeout, this, &Preview::indexStep);
    // A part not indexed yet is indexed before it is drawn: the busy pointer while that lasts.
    connect(VScroll, &QScrollBar::valueChanged, this, [this] {
        if (!Indexer->isActive()) {
            // While nothing is indexing, update() lets Qt merge and defer the paint.
            Rpt->update();
            return;
        }
        BusyCursor busy;
        // repaint() paints at once, so the busy pointer stays up for exactly the indexing that
        // this paint needs.
        Rpt->repaint();
    });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);

    // The frame is given in twips and turned into pixels at this widget's DPI.
    const int frameWidth = TwipsToPixels(static_cast<int>(Frame.frameWidth), this);
    const int frameHeight = TwipsToPixels(static_cast<int>(Frame.frameHeight), this);
    Picture1->setFixedSize(frameWidth, frameHeight);
    Headings->setFixedSize(frameWidth, TwipsToPixels(240, this) + 4);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(TwipsToPixels(static_cast<int>(Frame.frameLeft), this), TwipsToPixels(60, this),
                               TwipsToPixels(static_cast<int>(Frame.frameLeft), this), TwipsToPixels(60, this));
    column->addWidget(Headings);
    column->addWidget(Picture1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(PrintButton);
    buttons->addWidget(PdfButton);
    buttons->addWidget(CloseButton);
    column->addLayout(buttons);
    // The dialog takes the size of its contents and cannot be resized by the user.
    column->setSizeConstraint(QLayout::SetFixedSize);
    // With no sheet loaded yet, the scroll bar is hidden and its single step is 16 pixels.
    layoutSheet();

    AddHelpKey(this, HelpContext);
    // The print and PDF handlers are found by the object names given with Named, so renaming those
    // buttons would unhook them.
    QMetaObject::connectSlotsByName(this);
    RememberPlace(this, QStringLiteral("Preview"), Settings::BigScreen());
}

Preview::~Preview() = default;

bool Preview::Load()
{
    // Runs once; any later call returns the first result.
    if (Loaded)
        return !Failed;
    Loaded = true;
    BusyCursor busy;
    bool built = false;
    // Engine errors are the command's one message; anything else is a drawing failure.
    RunCommand([&] {
        try {
            Sheet_ = MakeSheetReport(RequireLedger(), Choice.kind, Choice.dates, Choice.account, previewFont(Options),
                                     Frame.big);
            built = Sheet_ != nullptr;
        } catch (const MissingAccount &) {
            AccountNotFound(SheetAccountMissing);
        } catch (const MissingCategory &) {
            CategoryNotFound(SheetCategoryMissing);
        } catch (const DbError &) {
            // These handlers come before the std::exception one so that engine errors and refusals
            // reach RunCommand and not the generic apology.
            throw;
        } catch (const Refusal &) {
            throw;
        } catch (const std::exception &) {
            Apologize(AlternatePreviewsText());
        }
    });
    if (!built) {
        // Failed makes SheetView paint blank and makes indexStep stop its timer.
        Failed = true;
        Sheet_.reset();
        return false;
    }
    setWindowTitle(Sheet_->caption());
    layoutSheet();
    Headings->update();
    Rpt->update();
    // indexMore(0) says whether indexing is already complete; only when it is not does the
    // background timer start.
    if (!Sheet_->indexMore(0))
        Indexer->start();
    return true;
}

void Preview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Covers a caller that shows the dialog without calling Load; the rejection is queued so it
    // runs after the show has finished.
    if (!Loaded && !Load())
        QTimer::singleShot(0, this, &QDialog::reject);
}

// The sheet fills the frame; the scroll bar is there only when the report is taller.
void Preview::layoutSheet()
{
    const int frameWidth = Picture1->width();
    const int frameHeight = Picture1->height();
    const int barWidth = TwipsToPixels(static_cast<int>(Frame.scrollWidth), this);
    const double scale = dpiOf(this) / TwipsPerInch;
    const std::int64_t heightTwips = Sheet_ ? Sheet_->height() : 0;
    // Both heights are in twips, so the frame's own twip height decides whether a scroll bar is
    // needed.
    const bool scrolls = heightTwips > Frame.frameHeight;
    VScroll->setVisible(scrolls);
    VScroll->setGeometry(frameWidth - barWidth, 0, barWidth, frameHeight);
    Rpt->setGeometry(0, 0, scrolls ? frameWidth - barWidth : frameWidth, frameHeight);
    // The range is the sheet's height in pixels less the frame's, clamped to int: a 30000-twip
    // sheet at 96 dpi is 2000 pixels, so a 400-pixel frame scrolls from 0 to 1600.
    const auto heightPixels = static_cast<std::int64_t>(std::ceil(static_cast<double>(heightTwips) * scale));
    const std::int64_t range = std::max<std::int64_t>(0, heightPixels - frameHeight);
    VScroll->setRange(0, static_cast<int>(std::min<std::int64_t>(range, std::numeric_limits<int>::max())));
    // One line of the report per single step, never less than one pixel.
    const int line = Sheet_ ? std::max(1, static_cast<int>(std::lround(Sheet_->lineHeight() * scale))) : 16;
    VScroll->setSingleStep(line);
    // A page keeps one line of overlap: a frame of 400 pixels with 16-pixel lines pages by 384.
    VScroll->setPageStep(std::max(line, frameHeight - line));
}

void Preview::indexStep()
{
    if (!Sheet_ || Failed) {
        Indexer->stop();
        return;
    }
    try {
        // indexMore returns true once everything is indexed, which ends the background work.
        if (Sheet_->indexMore(IndexStepBlocks))
            Indexer->stop();
    } catch (const MissingAccount &) {
        AccountNotFound(SheetAccountMissing);
    } catch (const std::exception &) {
        Indexer->stop(); // the part not indexed is indexed when it is asked for
    }
}

void Preview::drawingFailed()
{
    // Failed ensures that several queued paint failures give one apology and one reject.
    if (Failed)
        return;
    Failed = true;
    Indexer->stop();
    Apologize(AlternatePreviewsText());
    reject();
}

void Preview::on_PrintButton_clicked()
{
    // Prints the choice held here, whose formal flag the constructor cleared.
    PrintReport(this, Options, Choice);
}

void Preview::on_PdfButton_clicked()
{
    PrintReport(this, Options, Choice, PdfFilePrinter);
}

bool UsesGridPreview(ReportKind kind)
{
    // The general alternate-reports setting overrides both per-kind ones; a kind other than
    // Posting or Transaction uses the drawn preview unless that general setting is on.
    if (Settings::AltReports())
        return true;
    if (kind == ReportKind::Posting)
        return Settings::AltPosting();
    if (kind == ReportKind::Transaction)
        return Settings::AltTransaction();
    return false;
}

void ShowPreview(const PrintSettings &options, const ReportChoice &choice, QWidget *parent)
{
    // Both windows are loaded before exec, so a report that fails to build shows only its message
    // and no window.
    if (UsesGridPreview(choice.kind)) {
        AlternatePreview window(options, choice, parent);
        if (window.Load())
            window.exec();
        return;
    }
    Preview window(options, choice, parent);
    if (window.Load())
        window.exec();
}

} // namespace tarvo
