// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/AlternatePreview.h"

#include "ledger/IO.h"
#include "ledger/Refusal.h"
#include "reports/JournalSources.h"
#include "reports/PainterSurface.h"
#include "reports/PrintCommand.h"
#include "reports/PrinterSurface.h"
#include "reports/StatementSources.h"
#include "shell/FileDialogs.h"
#include "shell/Settings.h"
#include "shell/UserInterface.h"
#include "shell/WidgetUtil.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

namespace tarvo {

namespace {

// The context number AddHelpKey ties to this window.
constexpr int HelpContext = 4000;
constexpr int GridAccountMissing = 25;
constexpr int GridCategoryMissing = 26;
// The number of blocks each idle tick of the Indexer asks indexMore to index.
constexpr std::int64_t IndexStepBlocks = 4096;
const QColor Shade(0xC0, 0xFF, 0xFF); // light cyan

Qt::Alignment alignmentOf(CellAlign align)
{
    switch (align) {
    case CellAlign::Left:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case CellAlign::Centre:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case CellAlign::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    }
    // Reached only for a value outside the three enumerators; it falls back to left alignment.
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

// ---- the model ----------------------------------------------------------------------------

GridModel::GridModel(std::unique_ptr<GridReport> grid, bool big, QObject *parent)
    : QAbstractTableModel(parent), grid_(std::move(grid)), big_(big)
{
}

GridModel::~GridModel() = default;

int GridModel::rowCount(const QModelIndex &parent) const
{
    // The model is a flat table, so no index has child rows.
    if (parent.isValid())
        return 0;
    // The grid's 64-bit row count is clamped to the largest int, and rows beyond that cannot be
    // reached through the view.
    return static_cast<int>(std::min<std::int64_t>(grid_->rowCount(), std::numeric_limits<int>::max()));
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(grid_->columns().size());
}

GridLine GridModel::rowAt(int row) const
{
    // The view asks for several roles of the same row one after another; the one-row cache means
    // the report is read only once for each row.
    if (row != cachedIndex_) {
        // Rows are read as the view asks for them; a line whose account has gone ends the
        // program here, as it does wherever the report is read.
        try {
            cached_ = grid_->row(row);
        } catch (const MissingAccount &) {
            AccountNotFound(GridAccountMissing);
        }
        cachedIndex_ = row;
    }
    return cached_;
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const auto column = static_cast<std::size_t>(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        const GridLine row = rowAt(index.row());
        return row.cell(column);
    }
    case Qt::TextAlignmentRole:
        // A heading run over several columns reads from the left.
        if (index.column() == 0 && rowAt(index.row()).span > 1)
            return QVariant::fromValue(alignmentOf(CellAlign::Left));
        return QVariant::fromValue(alignmentOf(grid_->columns()[column].align));
    case Qt::FontRole:
        if (rowAt(index.row()).bold) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::BackgroundRole:
        if (rowAt(index.row()).shaded)
            return Shade;
        return {};
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn &c = grid_->columns()[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole)
        return c.heading;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignmentOf(c.headingAlign));
    // An empty size hint leaves the header to size itself from its text.
    if (role == Qt::SizeHintRole)
        return QVariant();
    (void)big_;
    return {};
}

// ---- the window ---------------------------------------------------------------------------

AlternatePreview::AlternatePreview(const PrintSettings &options, const ReportChoice &choice, QWidget *parent)
    : QDialog(parent), Options(options), Choice(choice), Big(Settings::BigScreen())
{
    setObjectName(QStringLiteral("AlternatePreview"));
    setWindowTitle(QStringLiteral("Preview"));
    // Every report printed or saved from this window goes out with formal turned off, because
    // Print and PDF pass this Choice on.
    Choice.formal = false;

    Grid = Named(new QTableView(this), "Grid");
    Grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setWordWrap(false);
    Grid->setShowGrid(true);
    Grid->verticalHeader()->hide();
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row heights let the view place rows without reading them to measure, which matters for
    // a long report read only on demand.
    Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 4);
    Grid->horizontalHeader()->setHighlightSections(false);
    CopyButton = Named(new QPushButton(QStringLiteral("&Copy"), this), "CopyButton");
    ExportButton = Named(new QPushButton(QStringLiteral("Export &CSV..."), this), "ExportButton");
    ExportButton->setText(QStringLiteral("&Export CSV..."));
    PrintButton = Named(new QPushButton(QStringLiteral("&Print..."), this), "PrintButton");
    PdfButton = Named(new QPushButton(QStringLiteral("Save as &PDF..."), this), "PdfButton");
    CloseButton = Named(new QPushButton(QStringLiteral("C&lose"), this), "CloseButton");
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);
    auto *copy = new QAction(this);
    copy->setShortcut(QKeySequence::Copy);
    // The shortcut works while the focus is anywhere in the grid, and it runs the same copy as the
    // button.
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QAction::triggered, this, &AlternatePreview::on_CopyButton_clicked);
    Grid->addAction(copy);
    Indexer = new QTimer(this);
    // An interval of 0 runs indexStep each time the event loop is idle, so the rest of the report
    // is indexed in slices while the window still answers input.
    Indexer->setInterval(0);
    connect(Indexer, &QTimer::timeout, this, &AlternatePreview::indexStep);

    auto *column = new QVBoxLayout(this);
    column->addWidget(Grid);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CopyButton);
    buttons->addWidget(ExportButton);
    buttons->addStretch();
    buttons->addWidget(PrintButton);
    buttons->addWidget(PdfButton);
    buttons->addWidget(CloseButton);
    column->addLayout(buttons);
    if (Big)
        resize(TwipsToPixels(12045, this), TwipsToPixels(8745, this));
    else
        resize(TwipsToPixels(9900, this), TwipsToPixels(7000, this));

    AddHelpKey(this, HelpContext);
    // Each on_<name>_clicked slot is connected by the object name given through Named, so a
    // renamed button loses its slot.
    QMetaObject::connectSlotsByName(this);
    RememberPlace(this, QStringLiteral("GridPreview"), Big);
}

AlternatePreview::~AlternatePreview() = default;

bool AlternatePreview::Load()
{
    // Loading happens only once; a later call reports whether the first one produced a model.
    if (Loaded)
        return Model_ != nullptr;
    Loaded = true;
    BusyCursor busy;
    std::unique_ptr<GridReport> grid;
    // A missing account or category is turned into the fatal exits 25 and 26; grid stays null
    // unless MakeGridReport returned a report.
    RunCommand([&] {
        try {
            grid = MakeGridReport(RequireLedger(), Choice.kind, Choice.dates, Choice.account);
        } catch (const MissingAccount &) {
            AccountNotFound(GridAccountMissing);
        } catch (const MissingCategory &) {
            CategoryNotFound(GridCategoryMissing);
        }
    });
    if (!grid)
        return false;
    setWindowTitle(grid->caption());
    Model_ = new GridModel(std::move(grid), Big, this);
    Grid->setModel(Model_);
    // Scrolling, or a change in the scroll range, brings new rows into view, and each of those
    // rows needs its span set.
    connect(Grid->verticalScrollBar(), &QScrollBar::valueChanged, this, &AlternatePreview::spanRowsInView);
    connect(Grid->verticalScrollBar(), &QScrollBar::rangeChanged, this, &AlternatePreview::spanRowsInView);
    fitColumns();
    CenterForm(this);
    spanRowsInView();
    Grid->horizontalHeader()->setStretchLastSection(false);
    Grid->setCurrentIndex(Model_->index(0, 0));
    // Indexing with no blocks only asks whether the index is complete; if it is not, the idle
    // timer finishes it in the background.
    if (!Model_->grid().indexMore(0))
        Indexer->start();
    return true;
}

// The designed widths, widened where the heading or the first rows' texts would be cut in
// this font (the rest of a long report is not read for it).
void AlternatePreview::fitColumns()
{
    // Only this many leading rows are measured, which keeps the cost of fitting bounded however
    // long the report is.
    constexpr int SampleRows = 200;
    const auto &columns = Model_->grid().columns();
    const QFontMetrics plain(Grid->font());
    QFont boldFont = Grid->font();
    boldFont.setBold(true);
    const QFontMetrics bold(boldFont);
    const int padding = 2 * Grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Grid) + 8;
    std::vector<int> widths;
    for (const GridColumn &c : columns) {
        const int designed = TwipsToPixels(Big ? c.bigTwips : c.normalTwips, this);
        widths.push_back(std::max(designed, plain.horizontalAdvance(c.heading) + padding));
    }
    const int rows = std::min(Model_->rowCount(), SampleRows);
    for (int r = 0; r < rows; ++r) {
        const GridLine row = Model_->rowAt(r);
        // A heading row starts at the column its span reaches, so its long text widens none of the
        // columns it runs over; with span 3, columns 0 to 2 are left as they are.
        for (auto c = static_cast<std::size_t>(row.span > 1 ? row.span : 0); c < row.cells.size() && c < widths.size();
             ++c) {
            const int wanted = (row.bold ? bold : plain).horizontalAdvance(row.cells[c].text) + padding;
            const int designed = TwipsToPixels(Big ? columns[c].bigTwips : columns[c].normalTwips, this);
            // Content can widen a column to at most 2.5 times its designed width; with 100 px
            // designed and 400 px of text, the column gets 250 px.
            widths[c] = std::max(widths[c], std::min(wanted, designed * 5 / 2));
        }
    }
    int total = 0;
    for (std::size_t c = 0; c < widths.size(); ++c) {
        Grid->setColumnWidth(static_cast<int>(c), widths[c]);
        total += widths[c];
    }
    // The window as wide as its columns, within the screen.
    const int chrome = Grid->verticalScrollBar()->sizeHint().width() + 2 * Grid->frameWidth() +
                       layout()->contentsMargins().left() + layout()->contentsMargins().right() + 4;
    // The window only ever grows here, never past the screen's available width.
    int wanted = std::max(width(), total + chrome);
    if (const QScreen *screen = this->screen())
        wanted = std::min(wanted, screen->availableGeometry().width());
    resize(wanted, height());
}

// A heading whose text runs over the next columns gets them as one cell; only the rows in
// view are read for it, as they come into view.
void AlternatePreview::spanRowsInView()
{
    if (!Model_)
        return;
    // Reading the rows in view indexes what is not indexed yet: the busy pointer meanwhile.
    std::optional<BusyCursor> busy;
    if (Indexer->isActive())
        busy.emplace();
    const int first = std::max(0, Grid->rowAt(0));
    // rowAt returns -1 when the viewport reaches below the last row, so the last row of the model
    // is used instead; first is held at 0 for the same reason.
    int last = Grid->rowAt(Grid->viewport()->height());
    if (last < 0)
        last = Model_->rowCount() - 1;
    for (int r = first; r <= last; ++r) {
        const int span = Model_->rowAt(r).span;
        // The span is set only when it differs from the one already on the row, so scrolling back
        // over a row does not set it again.
        if (span > 1 && Grid->columnSpan(r, 0) != span)
            Grid->setSpan(r, 0, 1, span);
    }
}

void AlternatePreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    spanRowsInView();
}

void AlternatePreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Load runs on the first show; on failure the dialog is rejected from the event loop rather
    // than inside its own show event.
    if (!Loaded && !Load())
        QTimer::singleShot(0, this, &QDialog::reject);
    else
        QTimer::singleShot(0, this, &AlternatePreview::spanRowsInView); // once the grid has its size
}

void AlternatePreview::indexStep()
{
    if (!Model_) {
        Indexer->stop();
        return;
    }
    try {
        // The timer stops once indexMore reports that the index is complete.
        if (Model_->grid().indexMore(IndexStepBlocks))
            Indexer->stop();
    } catch (const MissingAccount &) {
        AccountNotFound(GridAccountMissing);
    } catch (const std::exception &) {
        Indexer->stop(); // the part not indexed is indexed when it is asked for
    }
}

QString AlternatePreview::SelectionText() const
{
    if (!Model_ || !Grid->selectionModel())
        return {};
    const QItemSelection selection = Grid->selectionModel()->selection();
    if (selection.isEmpty())
        return {};
    // The selection is reduced to the rectangle around all its ranges; for example, cells at (2,1)
    // and (5,3) copy rows 2 to 5 and columns 1 to 3, cells between them included.
    int top = std::numeric_limits<int>::max(), bottom = -1;
    int left = std::numeric_limits<int>::max(), right = -1;
    for (const QItemSelectionRange &range : selection) {
        top = std::min(top, range.top());
        bottom = std::max(bottom, range.bottom());
        left = std::min(left, range.left());
        right = std::max(right, range.right());
    }
    std::vector<GridLine> rows;
    rows.reserve(static_cast<std::size_t>(bottom - top + 1));
    for (int r = top; r <= bottom; ++r)
        rows.push_back(Model_->rowAt(r));
    return GridRowsText(rows, left, right);
}

void AlternatePreview::on_CopyButton_clicked()
{
    RunCommand([this] {
        BusyCursor busy;
        const QString text = SelectionText();
        if (!text.isEmpty())
            QApplication::clipboard()->setText(text);
    });
}

void AlternatePreview::on_ExportButton_clicked()
{
    if (!Model_)
        return;
    const QString path = SaveFileDialog()(this, QStringLiteral("Export CSV"), QStringLiteral("CSV Files (*.csv)"));
    // An empty path means the user cancelled the dialog.
    if (path.isEmpty())
        return;
    RunCommand([&] {
        try {
            BusyCursor busy;
            // Export writes from the whole grid report, not only the rows that have been read into
            // view.
            SaveGridCsv(Model_->grid(), path);
        } catch (const PrintFailed &e) {
            ShowCritical(e.text);
        } catch (const MissingAccount &) {
            AccountNotFound(GridAccountMissing); // the unfinished file is gone already
        }
    });
}

void AlternatePreview::on_PrintButton_clicked()
{
    // Printing runs the report again from Options and Choice rather than from the cells shown in
    // the grid.
    PrintReport(this, Options, Choice);
}

void AlternatePreview::on_PdfButton_clicked()
{
    PrintReport(this, Options, Choice, PdfFilePrinter);
}

} // namespace tarvo
