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
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvo {

namespace {

constexpr int HelpContext = 4000;
constexpr int GridAccountMissing = 25;
constexpr int GridCategoryMissing = 26;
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
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// A row whose first text runs over the next columns (an account heading): the text is drawn
// across them, each cell drawing its own share of it.
class SpanDelegate : public QStyledItemDelegate {
public:
    SpanDelegate(QTableView *view, GridModel *model) : QStyledItemDelegate(view), view_(view), model_(model) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const GridLine row = model_->rowAt(index.row());
        if (row.span <= 1 || index.column() >= row.span) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        plain.text.clear();
        QStyledItemDelegate::paint(painter, plain, index); // background and selection
        QRect across = view_->visualRect(model_->index(index.row(), 0));
        across.setRight(view_->visualRect(model_->index(index.row(), row.span - 1)).right());
        painter->save();
        painter->setClipRect(option.rect);
        QFont font = option.font;
        font.setBold(row.bold);
        painter->setFont(font);
        const bool selected = option.state & QStyle::State_Selected;
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(across.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, row.cell(0));
        painter->restore();
    }

private:
    QTableView *view_;
    GridModel *model_;
};

} // namespace

// ---- the model ----------------------------------------------------------------------------

GridModel::GridModel(std::unique_ptr<GridReport> grid, bool big, QObject *parent)
    : QAbstractTableModel(parent), grid_(std::move(grid)), big_(big)
{
}

GridModel::~GridModel() = default;

int GridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return static_cast<int>(std::min<std::int64_t>(grid_->rowCount(), std::numeric_limits<int>::max()));
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(grid_->columns().size());
}

GridLine GridModel::rowAt(int row) const
{
    if (row != cachedIndex_) {
        cached_ = grid_->row(row);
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
        if (row.span > 1 && index.column() < row.span)
            return index.column() == 0 ? row.cell(0) : QString(); // the delegate draws it across
        return row.cell(column);
    }
    case Qt::TextAlignmentRole:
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
    case Qt::ToolTipRole: {
        const GridLine row = rowAt(index.row());
        if (row.span > 1 && index.column() < row.span)
            return row.cell(0);
        return {};
    }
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
    Choice.formal = false;

    Grid = Named(new QTableView(this), "Grid");
    Grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setWordWrap(false);
    Grid->setShowGrid(true);
    Grid->verticalHeader()->hide();
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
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
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QAction::triggered, this, &AlternatePreview::on_CopyButton_clicked);
    Grid->addAction(copy);
    Indexer = new QTimer(this);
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
    QMetaObject::connectSlotsByName(this);
    CenterForm(this);
}

AlternatePreview::~AlternatePreview() = default;

bool AlternatePreview::Load()
{
    if (Loaded)
        return Model_ != nullptr;
    Loaded = true;
    BusyCursor busy;
    std::unique_ptr<GridReport> grid;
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
    Grid->setItemDelegate(new SpanDelegate(Grid, Model_));
    const auto &columns = Model_->grid().columns();
    for (std::size_t c = 0; c < columns.size(); ++c)
        Grid->setColumnWidth(static_cast<int>(c),
                             TwipsToPixels(Big ? columns[c].bigTwips : columns[c].normalTwips, this));
    Grid->horizontalHeader()->setStretchLastSection(false);
    Grid->setCurrentIndex(Model_->index(0, 0));
    if (!Model_->grid().indexMore(0))
        Indexer->start();
    return true;
}

void AlternatePreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!Loaded && !Load())
        QTimer::singleShot(0, this, &QDialog::reject);
}

void AlternatePreview::indexStep()
{
    if (!Model_) {
        Indexer->stop();
        return;
    }
    try {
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
    if (path.isEmpty())
        return;
    RunCommand([&] {
        try {
            BusyCursor busy;
            SaveGridCsv(Model_->grid(), path);
        } catch (const PrintFailed &e) {
            ShowCritical(e.text);
        }
    });
}

void AlternatePreview::on_PrintButton_clicked()
{
    PrintReport(this, Options, Choice);
}

void AlternatePreview::on_PdfButton_clicked()
{
    PrintReport(this, Options, Choice, PdfFilePrinter);
}

} // namespace tarvo
