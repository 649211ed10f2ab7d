// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/Categories.h"

#include "ledger/CategoryCore.h"
#include "ledger/Database.h"
#include "ledger/IO.h"
#include "ledger/Refusal.h"
#include "shell/GridUtil.h"
#include "shell/UserInterface.h"
#include "shell/WidgetUtil.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tarvo {

namespace {

// Passed to AddHelpKey at the end of the constructor.
constexpr int HelpContext = 2000;
// Widths are in twips and become pixels for this window through TwipsToPixels; the name width sets
// column 0, and the two together fix the grid's minimum width.
constexpr int NameColumnTwips = 5000;
constexpr int TypeColumnTwips = 2500;
constexpr int CategoryNameLength = 40; // the Name column's size

// Formats the account count that opens the messages in OK and Delete.
QString count(int n)
{
    return QString::number(n);
}

} // namespace

const QStringList &Categories::TypeNames()
{
    // Built on the first call and shared after that. A stored type code maps to index code - 1
    // here, in the type list and in the grid, so the order must follow the codes.
    static const QStringList names{
        QStringLiteral("Asset"),   QStringLiteral("Liability"),          QStringLiteral("Capital"),
        QStringLiteral("Revenue"), QStringLiteral("Cost Of Goods Sold"), QStringLiteral("Expense")};
    return names;
}

Categories::Categories(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Categories"));
    setWindowTitle(QStringLiteral("Define Categories"));
    // Created before LoadGrid at the end of the constructor reads from it.
    Category = std::make_unique<CategoryCore>();

    Grid = Named(new QTableWidget(this), "Grid");
    Grid->setAccessibleName(QStringLiteral("Categories"));
    SetUpGrid(Grid, {QStringLiteral("Category Name"), QStringLiteral("Type")});
    Grid->setColumnWidth(0, TwipsToPixels(NameColumnTwips, this));
    // Minimum width is both columns, plus the frame on each side, plus a vertical scroll bar, so
    // the columns fit without a horizontal scroll bar.
    Grid->setMinimumSize(TwipsToPixels(NameColumnTwips + TypeColumnTwips, this) + Grid->frameWidth() * 2 +
                             style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                         TwipsToPixels(3600, this));

    NewButton = PlainButton("NewButton", QStringLiteral("&New"), this);
    EditButton = PlainButton("EditButton", QStringLiteral("&Edit"), this);
    DeleteButton = PlainButton("DeleteButton", QStringLiteral("&Delete"), this);
    UpButton = PlainButton("UpButton", QString(), this);
    UpButton->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    UpButton->setToolTip(QStringLiteral("Move Up"));
    UpButton->setAccessibleName(QStringLiteral("Move Up"));
    DownButton = PlainButton("DownButton", QString(), this);
    DownButton->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    DownButton->setToolTip(QStringLiteral("Move Down"));
    DownButton->setAccessibleName(QStringLiteral("Move Down"));

    EditFrame = Named(new QGroupBox(this), "EditFrame");
    NameBox = Named(new QLineEdit(EditFrame), "NameBox");
    PlainTextOnly(NameBox);
    LimitCharacters(NameBox, CategoryNameLength);
    SelectAllOnFocus(NameBox);
    TypeList = Named(new QComboBox(EditFrame), "TypeList");
    NameLabel = new QLabel(QStringLiteral("Category Name"), EditFrame);
    NameLabel->setBuddy(NameBox);
    TypeLabel = new QLabel(QStringLiteral("Type"), EditFrame);
    TypeLabel->setBuddy(TypeList);
    OKButton = PlainButton("OKButton", QStringLiteral("&OK"), EditFrame);
    CancelButton = PlainButton("CancelButton", QStringLiteral("&Cancel"), EditFrame);

    auto *frame = new QGridLayout(EditFrame);
    frame->addWidget(NameLabel, 0, 0);
    frame->addWidget(TypeLabel, 0, 1);
    frame->addWidget(NameBox, 1, 0);
    frame->addWidget(TypeList, 1, 1);
    frame->addWidget(OKButton, 1, 2);
    frame->addWidget(CancelButton, 1, 3);
    frame->setColumnStretch(0, 1);
    // Hidden while idle, but keeping its place, so the window does not jump.
    QSizePolicy keep = EditFrame->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    EditFrame->setSizePolicy(keep);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {NewButton, EditButton, DeleteButton})
        buttons->addWidget(b);
    buttons->addSpacing(TwipsToPixels(240, this));
    buttons->addWidget(UpButton);
    buttons->addWidget(DownButton);
    buttons->addStretch();

    auto *grid = new QGridLayout(this);
    grid->addWidget(Grid, 0, 0);
    grid->addLayout(buttons, 0, 1);
    grid->addWidget(EditFrame, 1, 0, 1, 2);
    grid->setRowStretch(0, 1);

    // Filled in TypeNames order, so the current index plus 1 is the type code.
    TypeList->addItems(TypeNames());
    TypeList->setCurrentIndex(0);

    // Each chosen row reaches on_Grid_clicked by its row number.
    OnRowChosen(Grid, this, [this](int row) { on_Grid_clicked(row); });
    connect(NewButton, &QPushButton::clicked, this, &Categories::on_NewButton_clicked);
    connect(EditButton, &QPushButton::clicked, this, &Categories::on_EditButton_clicked);
    connect(DeleteButton, &QPushButton::clicked, this, &Categories::on_DeleteButton_clicked);
    connect(UpButton, &QPushButton::clicked, this, &Categories::on_UpButton_clicked);
    connect(DownButton, &QPushButton::clicked, this, &Categories::on_DownButton_clicked);
    connect(OKButton, &QPushButton::clicked, this, &Categories::on_OKButton_clicked);
    connect(CancelButton, &QPushButton::clicked, this, &Categories::on_CancelButton_clicked);
    AddHelpKey(this, HelpContext);

    // Starts with the frame hidden and both modes off; LoadGrid then clears the selection.
    CloseEditFrame();
    LoadGrid();
    adjustSize();
    CenterForm(this);
}

Categories::~Categories() = default;

void Categories::LoadGrid()
{
    ClearGrid(Grid);
    // The do-while reads a record before testing, so an empty table must be skipped. FirstRecord
    // then MoveUp walks the Sequence index forward until MoveUp returns false.
    if (Category->Records() > 0) {
        Category->SetIndex(QStringLiteral("Sequence"));
        Category->FirstRecord();
        do {
            const int type = Category->CategoryType();
            // value() gives an empty string for a code outside 1 to 6. Each row carries the
            // category ID, and GridRowId reads it back.
            AddGridRow(Grid, {Category->Name(), TypeNames().value(type - 1)}, Category->ID());
        } while (Category->MoveUp());
    }
    // After every reload nothing is selected, so the user must pick a row again before Edit,
    // Delete or a move.
    SelectedCategory = 0;
    SelectedRow = -1;
}

void Categories::CloseEditFrame()
{
    NameBox->clear();
    EditFrame->hide();
    Adding = false;
    Editing = false;
}

void Categories::on_Grid_clicked(int row)
{
    Category->SetID(GridRowId(Grid, row));
    HighlightRow(Grid, row);
    // An ID of 0 after SetID means no record matched the row.
    if (Category->ID() == 0)
        CategoryNotFound(2);
    SelectedCategory = Category->ID();
    SelectedRow = row;
    // A click on a row abandons any open add or edit.
    CloseEditFrame();
}

void Categories::on_NewButton_clicked()
{
    // New is refused only while editing. While adding, the frame just shows again with its entries
    // kept.
    if (Editing) {
        Ding();
        return;
    }
    EditFrame->setTitle(QStringLiteral("New Category"));
    EditFrame->show();
    Adding = true;
    NameBox->setFocus();
}

void Categories::on_EditButton_clicked()
{
    if (Adding) {
        Ding();
        return;
    }
    // Edit is refused while adding, and also when no row is picked.
    if (SelectedCategory == 0) {
        Inform(QStringLiteral("You must select a category to edit"));
        return;
    }
    Category->SetID(SelectedCategory);
    NameBox->setText(Category->Name());
    // Converts the stored code back to the list index: code 4 becomes index 3, "Revenue".
    TypeList->setCurrentIndex(Category->CategoryType() - 1);
    EditFrame->setTitle(QStringLiteral("Editing"));
    EditFrame->show();
    Editing = true;
}

void Categories::on_OKButton_clicked()
{
    CategoryRecord record;
    // Index 0, "Asset", gives code 1.
    record.Type = TypeList->currentIndex() + 1;
    record.Name = NameBox->text().trimmed();
    if (Editing) {
        // Only an edit carries the selected ID and has its type change checked. An edit that keeps
        // the type skips the account count.
        record.ID = SelectedCategory;
        Category->SetID(SelectedCategory);
        if (record.Type != Category->CategoryType()) {
            const int accounts = Category->Accounts();
            // With 3 accounts the message opens "3 accounts are associated…", and the frame stays
            // open.
            if (accounts > 0) {
                Inform(count(accounts) + QStringLiteral(" accounts are associated with this category. ") +
                       QStringLiteral("You cannot change the category type while the category ") +
                       QStringLiteral("has associated accounts."));
                return;
            }
        }
    }
    // RunCommand returns false when the save fails. The frame then stays open with its entries so
    // they can be corrected.
    if (!RunCommand([&] { Category->SaveCategory(record); }))
        return;
    CloseEditFrame();
    LoadGrid();
}

void Categories::on_CancelButton_clicked()
{
    CloseEditFrame();
}

void Categories::on_DeleteButton_clicked()
{
    // Quietly ignored while the frame is open.
    if (Adding || Editing)
        return;
    if (SelectedCategory == 0) {
        Inform(QStringLiteral("You must select a category to delete"));
        return;
    }
    Category->SetID(SelectedCategory);
    const int accounts = Category->Accounts();
    if (accounts > 0) {
        Inform(count(accounts) + QStringLiteral(" accounts are associated with this category. ") +
               QStringLiteral("You cannot delete the category while it has associated accounts."));
        return;
    }
    // The grid reloads even when the user declines or the delete fails, so the selection is
    // cleared in every case.
    if (Confirm(QStringLiteral("Checking")))
        RunCommand([this] { Category->DeleteRecord(); });
    LoadGrid();
}

void Categories::on_UpButton_clicked()
{
    move(true);
}

void Categories::on_DownButton_clicked()
{
    move(false);
}

// Swaps the selected category with its neighbour above (up) or below, within its type's run.
void Categories::move(bool up)
{
    if (SelectedCategory == 0) {
        Inform(QStringLiteral("You must select a category to move."));
        return;
    }
    // The top row cannot go up and the bottom row cannot go down; both cases end without a
    // message.
    if (up ? SelectedRow <= 0 : SelectedRow >= Grid->rowCount() - 1)
        return;
    Category->SetID(SelectedCategory);
    const int id = Category->ID();
    const int type = Category->CategoryType();
    const int sequence = Category->Sequence();
    Category->SetIndex(QStringLiteral("Sequence"));
    // LoadGrid walks forward with MoveUp, so a move up the grid steps back with MoveDown, and a
    // move down steps forward with MoveUp.
    up ? Category->MoveDown() : Category->MoveUp();
    const int neighbourType = Category->CategoryType();
    // Runs keep ascending type order. For example, moving the first Revenue (4) up lands on a
    // Capital (3) and is refused; the record pointer then steps back.
    if (up ? neighbourType < type : neighbourType > type) {
        Inform(QStringLiteral("You can't move a category out of its type sequence."));
        up ? Category->MoveUp() : Category->MoveDown();
        return;
    }
    // The neighbour is the current record here. It takes the selected category's sequence, and
    // then the selected category takes the neighbour's: sequences 5 and 6 become 6 and 5.
    const int neighbourSequence = Category->Sequence();
    // The two categories change places together or not at all.
    RunCommand([&] {
        // Both writes share one transaction, and commit is reached only after both succeed.
        TransactionGuard guard(RequireLedger());
        Category->SetSequence(sequence);
        Category->SetID(id);
        Category->SetSequence(neighbourSequence);
        guard.commit();
    });
    // The reload shows the new order and clears the selection, so the moved row must be picked
    // again before another move.
    LoadGrid();
}

} // namespace tarvo
