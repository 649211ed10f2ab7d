// SPDX-License-Identifier: GPL-3.0-or-later
// The voucher form's controls and its two layouts.
#include "journal/VoucherForm.h"
#include "shell/Clock.h"
#include "shell/DatePicker.h"
#include "shell/WidgetUtil.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>
#include <utility>

namespace tarvo {

namespace {

QLineEdit *textBox(const char *name, QWidget *parent)
{
    return Named(new QLineEdit(parent), name);
}

// Boxes side by side under their captions; a box with a small control beside it shares its
// cell with it.
void captionedRow(QGridLayout *grid, std::initializer_list<std::pair<QWidget *, QWidget *>> cells)
{
    int column = 0;
    for (const auto &[box, side] : cells) {
        grid->addWidget(CaptionOf(box), 0, column);
        if (side)
            grid->addLayout(BesideBox(box, side), 1, column);
        else
            grid->addWidget(box, 1, column);
        ++column;
    }
}

} // namespace

const std::array<VoucherForm::GridColumn, 4> &VoucherForm::GridColumns()
{
    static const std::array<GridColumn, 4> columns{{
        {"Account", Qt::AlignLeft | Qt::AlignVCenter},
        {"Description", Qt::AlignLeft | Qt::AlignVCenter},
        {"Debit", Qt::AlignRight | Qt::AlignVCenter},
        {"Credit", Qt::AlignRight | Qt::AlignVCenter},
    }};
    return columns;
}

void VoucherForm::createControls()
{
    StateBox_ = DataBox("StateBox", this);
    // No accessible name of its own: a screen reader reads the heading it shows.
    StateBox_->setAlignment(Qt::AlignCenter);
    QFont bold = StateBox_->font();
    bold.setBold(true);
    StateBox_->setFont(bold);

    Grid = Named(new QTableWidget(0, static_cast<int>(GridColumns().size()), this), "Grid");
    Grid->setAccessibleName(QStringLiteral("Voucher lines"));
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->setWordWrap(false); // a long account name is cut short, rows keep one height
    Grid->horizontalHeader()->setStretchLastSection(false);
    // A wider window widens the description; the other columns fit what they show.
    Grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    Grid->horizontalHeader()->setMinimumSectionSize(TwipsToPixels(600, this));
    for (int c = 0; c < static_cast<int>(GridColumns().size()); ++c) {
        auto *heading = new QTableWidgetItem(QLatin1String(GridColumns()[c].Heading));
        heading->setTextAlignment(GridColumns()[c].Alignment);
        Grid->setHorizontalHeaderItem(c, heading);
    }

    Frame1 = Named(new QGroupBox(QStringLiteral("Voucher"), this), "Frame1");
    VoucherNumberBox = textBox("VoucherNumberBox", Frame1);
    VoucherNumberBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetVoucherNumberLocked(true);
    Spin = Named(new QSpinBox(Frame1), "Spin");
    Spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    Spin->setVisible(false);
    DateBox = Named(new DatePicker(Clock::Today(), Frame1), "DateBox");
    HeadingDescriptionBox = textBox("HeadingDescriptionBox", Frame1);
    FolioBox = textBox("FolioBox", Frame1);
    FolioIncrementButton = PlainButton("FolioIncrementButton", QStringLiteral("+"), Frame1);
    FolioIncrementButton->setToolTip(QStringLiteral("Increment Number"));
    FolioIncrementButton->setAccessibleName(QStringLiteral("Increment Number"));

    Frame2 = Named(new QGroupBox(QStringLiteral("Transaction"), Frame1), "Frame2");
    AccountBox = textBox("AccountBox", Frame2);
    AccountSearchButton = PlainButton("AccountSearchButton", QStringLiteral("?"), Frame2);
    AccountSearchButton->setToolTip(QStringLiteral("Account List"));
    AccountSearchButton->setAccessibleName(QStringLiteral("Account List"));
    CurrentDescriptionBox = textBox("CurrentDescriptionBox", Frame2);
    CurrentDescriptionBox->setFocusPolicy(Qt::ClickFocus);
    DebitBox = textBox("DebitBox", Frame2);
    CreditBox = textBox("CreditBox", Frame2);
    for (QLineEdit *amount : {DebitBox, CreditBox})
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    CheckFrame = Named(new QGroupBox(QStringLiteral("Check Register"), Frame1), "CheckFrame");
    DepositButton = PlainButton("DepositButton", QStringLiteral("Dep&osit"), CheckFrame);
    BalanceBox = DataBox("BalanceBox", CheckFrame);
    BalanceBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CheckFrame->setVisible(false);

    EnterButton = PlainButton("EnterButton", QStringLiteral("&Enter Transaction"), Frame1);
    DeleteButton = PlainButton("DeleteButton", QStringLiteral("&Delete Transaction"), Frame1);
    FinishButton = PlainButton("FinishButton", QStringLiteral("Finish &Voucher"), Frame1);
    CancelButton = PlainButton("CancelButton", QStringLiteral("&Cancel Voucher"), Frame1);
    // Shown only while a line is picked; its place stays so the other buttons do not move.
    QSizePolicy keepPlace = DeleteButton->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    DeleteButton->setSizePolicy(keepPlace);
    DeleteButton->setVisible(false);

    // What is typed or pasted is stored as one line of plain text.
    for (QLineEdit *box : {HeadingDescriptionBox, CurrentDescriptionBox, FolioBox, AccountBox})
        PlainTextOnly(box);
    // The boxes hold no more than the columns they are stored in.
    LimitCharacters(HeadingDescriptionBox, MaxDescriptionLength);
    LimitCharacters(CurrentDescriptionBox, MaxDescriptionLength);
    LimitCharacters(FolioBox, MaxFolioLength);

    connect(AccountSearchButton, &QPushButton::clicked, this, &VoucherForm::on_AccountSearchButton_clicked);
    connect(EnterButton, &QPushButton::clicked, this, &VoucherForm::on_EnterButton_clicked);
    connect(DeleteButton, &QPushButton::clicked, this, &VoucherForm::on_DeleteButton_clicked);
    connect(CancelButton, &QPushButton::clicked, this, &VoucherForm::on_CancelButton_clicked);
    connect(FinishButton, &QPushButton::clicked, this, &VoucherForm::on_FinishButton_clicked);
    connect(DepositButton, &QPushButton::clicked, this, &VoucherForm::on_DepositButton_clicked);
    connect(FolioIncrementButton, &QPushButton::clicked, this, &VoucherForm::on_FolioIncrementButton_clicked);
    connect(Grid, &QTableWidget::cellDoubleClicked, this, &VoucherForm::on_Grid_cellDoubleClicked);
    connect(Spin, &QSpinBox::valueChanged, this, &VoucherForm::on_Spin_valueChanged);
    // The amount typed on one side is the line's amount: the other side empties.
    connect(DebitBox, &QLineEdit::textEdited, CreditBox, &QLineEdit::clear);
    connect(CreditBox, &QLineEdit::textEdited, DebitBox, &QLineEdit::clear);
    connect(AccountBox, &QLineEdit::textEdited, this, [this] {
        Session.ForgetEntryAccount();
        AccountTyped = true;
    });
    connect(CurrentDescriptionBox, &QLineEdit::textEdited, this,
            [this] { DescriptionEdited(CurrentDescriptionBox, CurrentCompletion); });
    connect(CurrentDescriptionBox, &QLineEdit::textChanged, this,
            [this] { DescriptionChanged(CurrentDescriptionBox, CurrentCompletion); });
    connect(HeadingDescriptionBox, &QLineEdit::textEdited, this,
            [this] { DescriptionEdited(HeadingDescriptionBox, HeadingCompletion); });
    connect(HeadingDescriptionBox, &QLineEdit::textChanged, this,
            [this] { DescriptionChanged(HeadingDescriptionBox, HeadingCompletion); });
    for (QWidget *box : entryBoxes())
        box->installEventFilter(this);
    Grid->installEventFilter(this);

    // The captions; in the large layout they are placed over their boxes.
    Caption(QStringLiteral("Voucher No."), VoucherNumberBox, Frame1);
    Caption(QStringLiteral("Date"), DateBox, Frame1);
    Caption(QStringLiteral("Voucher Description"), HeadingDescriptionBox, Frame1);
    Caption(QStringLiteral("Folio / Check No."), FolioBox, Frame1);
    Caption(QStringLiteral("Account"), AccountBox, Frame2);
    Caption(QStringLiteral("Transaction Description"), CurrentDescriptionBox, Frame2);
    Caption(QStringLiteral("Debit"), DebitBox, Frame2);
    Caption(QStringLiteral("Credit"), CreditBox, Frame2);
    Caption(QStringLiteral("Balance"), BalanceBox, CheckFrame);
}

QWidget *VoucherForm::control(const char *name) const
{
    return findChild<QWidget *>(QLatin1String(name));
}

// ---- the two layouts ----------------------------------------------------------------

// Our own layout: the lines above, the voucher below, everything growing with the window.
void VoucherForm::ArrangeNormal(const VoucherLayout &layout)
{
    for (const TwipPlace &place : layout.Places) {
        if (QWidget *w = OnToolbarRow(place) ? nullptr : control(place.Control))
            w->setMinimumWidth(TwipsToPixels(place.Width, this));
    }
    // The up-down control and the two sign buttons keep their size beside their boxes.
    Spin->setFixedWidth(std::max(Spin->minimumWidth(), 18));
    for (QPushButton *side : {FolioIncrementButton, AccountSearchButton})
        side->setFixedWidth(std::max(FolioBox->sizeHint().height(), side->minimumWidth()));

    auto *voucher = new QGridLayout;
    captionedRow(voucher, {{VoucherNumberBox, Spin},
                           {DateBox, nullptr},
                           {HeadingDescriptionBox, nullptr},
                           {FolioBox, FolioIncrementButton}});
    voucher->setColumnStretch(2, 1);

    auto *entry = new QGridLayout(Frame2);
    captionedRow(entry, {{AccountBox, AccountSearchButton},
                         {CurrentDescriptionBox, nullptr},
                         {DebitBox, nullptr},
                         {CreditBox, nullptr}});
    entry->setColumnStretch(0, 2);
    entry->setColumnStretch(1, 3);

    auto *check = new QHBoxLayout(CheckFrame);
    check->setContentsMargins(6, 2, 6, 4);
    check->addWidget(DepositButton);
    check->addSpacing(TwipsToPixels(120, this));
    check->addWidget(CaptionOf(BalanceBox));
    check->addWidget(BalanceBox);

    // The frame keeps its room while hidden, so the lines above do not jump between journals.
    QSizePolicy keepRoom = CheckFrame->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    CheckFrame->setSizePolicy(keepRoom);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(EnterButton);
    buttons->addWidget(DeleteButton);
    buttons->addStretch();
    buttons->addWidget(CheckFrame);
    buttons->addStretch();
    buttons->addWidget(FinishButton);
    buttons->addWidget(CancelButton);

    auto *frame = new QVBoxLayout(Frame1);
    frame->addLayout(voucher);
    frame->addWidget(Frame2);
    frame->addLayout(buttons);

    auto *page = new QVBoxLayout(this);
    page->addWidget(Grid, 1);
    page->addWidget(Frame1);

    int gridWidth = 0;
    for (int c = 0; c < static_cast<int>(GridColumns().size()); ++c) {
        const int width = TwipsToPixels(layout.GridColumns[static_cast<std::size_t>(c)], this);
        LayoutColumnWidths[static_cast<std::size_t>(c)] = width;
        Grid->setColumnWidth(c, width);
        gridWidth += width;
    }
    Grid->setMinimumWidth(gridWidth + Grid->frameWidth() * 2 + Grid->verticalScrollBar()->sizeHint().width());
}

// The large layout: every control at its place in twips, the area starting under the toolbar.
void VoucherForm::ArrangeBig(const VoucherLayout &layout)
{
    // The twips were laid out for an 8 point font; a larger one would not fit the boxes.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    // Frame captions sit on the frame's top line, leaving the room below it to the boxes
    // and their labels.
    for (QGroupBox *frame : {Frame1, Frame2, CheckFrame})
        frame->setStyleSheet(
            QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
                           "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 6px; "
                           "padding: 0 2px; }"));

    const auto tw = [this](int twips) { return TwipsToPixels(twips, this); };
    int bottom = 0;
    for (const TwipPlace &place : layout.Places) {
        QWidget *w = OnToolbarRow(place) ? nullptr : control(place.Control);
        if (!w)
            continue;
        const int top = InWindowArea(place) ? place.Top - layout.ToolbarHeight : place.Top;
        w->setGeometry(tw(place.Left), tw(top), tw(place.Width), tw(place.Height));
        if (InWindowArea(place))
            bottom = std::max(bottom, top + place.Height);
    }
    // Labels stand just above their boxes, as tall as their font needs.
    for (QWidget *box :
         std::initializer_list<QWidget *>{VoucherNumberBox, DateBox, HeadingDescriptionBox, FolioBox, AccountBox,
                                          CurrentDescriptionBox, DebitBox, CreditBox, BalanceBox}) {
        if (QLabel *label = CaptionOf(box)) {
            const int height = label->fontMetrics().height();
            label->setGeometry(box->x(), box->y() - height - 1, label->sizeHint().width(), height);
        }
    }
    for (int c = 0; c < static_cast<int>(GridColumns().size()); ++c) {
        LayoutColumnWidths[static_cast<std::size_t>(c)] = tw(layout.GridColumns[static_cast<std::size_t>(c)]);
        Grid->setColumnWidth(c, LayoutColumnWidths[static_cast<std::size_t>(c)]);
    }
    // The window's twips hold a caption bar and borders; the area is what the controls need.
    setMinimumSize(tw(layout.WindowWidth - 120), tw(bottom + 150));
}

} // namespace tarvo
