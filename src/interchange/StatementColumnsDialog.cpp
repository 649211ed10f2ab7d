// SPDX-License-Identifier: GPL-3.0-or-later
#include "interchange/StatementColumnsDialog.h"

#include "interchange/BankStatement.h"
#include "shell/UserInterface.h"
#include "shell/WidgetUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace tarvo {

namespace {

// The order here is the order of the choices in every role box; Skip comes first and is also what
// a column gets when the starting mapping says nothing about it.
constexpr ColumnRole Roles[] = {ColumnRole::Skip,   ColumnRole::Date,  ColumnRole::Amount,     ColumnRole::Debit,
                                ColumnRole::Credit, ColumnRole::Check, ColumnRole::Description};

// Gives the text a role box shows for a role; every entry of Roles has a case, and any other value
// gets an empty caption.
QString roleCaption(ColumnRole role)
{
    switch (role) {
    case ColumnRole::Skip:
        return QStringLiteral("(not used)");
    case ColumnRole::Date:
        return QStringLiteral("Date");
    case ColumnRole::Amount:
        return QStringLiteral("Amount");
    case ColumnRole::Debit:
        return QStringLiteral("Debit (money out)");
    case ColumnRole::Credit:
        return QStringLiteral("Credit (money in)");
    case ColumnRole::Check:
        return QStringLiteral("Check Number");
    case ColumnRole::Description:
        return QStringLiteral("Description");
    }
    return QString();
}

} // namespace

StatementColumnsDialog::StatementColumnsDialog(const std::vector<QStringList> &preview, const StatementColumns &start,
                                               QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("StatementColumns"));
    setWindowTitle(QStringLiteral("Statement Columns"));
    // The grid is as wide as the widest of the starting mapping and every preview record. A
    // mapping longer than the rows still gets a box for each role, and shorter records get blank
    // cells.
    qsizetype width = start.Roles.size();
    for (const QStringList &record : preview)
        width = std::max(width, record.size());

    // The grid has one row more than the preview: row 0 holds the role boxes and the records start
    // at row 1.
    PreviewGrid =
        Named(new QTableWidget(static_cast<int>(preview.size()) + 1, static_cast<int>(width), this), "PreviewGrid");
    PreviewGrid->setAccessibleName(QStringLiteral("The statement's first rows"));
    PreviewGrid->verticalHeader()->hide();
    PreviewGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PreviewGrid->setSelectionMode(QAbstractItemView::NoSelection);
    for (int column = 0; column < width; ++column) {
        PreviewGrid->setHorizontalHeaderItem(column, new QTableWidgetItem(QStringLiteral("Column %1").arg(column + 1)));
        auto *box = new QComboBox(PreviewGrid);
        box->setObjectName(QStringLiteral("RoleBox%1").arg(column));
        box->setAccessibleName(QStringLiteral("What column %1 holds").arg(column + 1));
        for (const ColumnRole role : Roles)
            box->addItem(roleCaption(role), static_cast<int>(role));
        // A column past the end of the starting mapping starts as Skip.
        const ColumnRole role = column < start.Roles.size() ? start.Roles[column] : ColumnRole::Skip;
        // The box is found by the role's value, not its position, so the starting role is selected
        // whatever the order of Roles.
        box->setCurrentIndex(box->findData(static_cast<int>(role)));
        PreviewGrid->setCellWidget(0, column, box);
        // RoleBoxes stays in column order, so Columns() can read entry i as the role of column i.
        RoleBoxes.push_back(box);
        for (std::size_t row = 0; row < preview.size(); ++row) {
            const QStringList &record = preview[row];
            // A record shorter than the grid gets an empty cell in the columns it lacks.
            PreviewGrid->setItem(static_cast<int>(row) + 1, column,
                                 new QTableWidgetItem(column < record.size() ? record[column] : QString()));
        }
    }
    // The columns and rows are fitted to their contents first, so the sizes measured below reflect
    // the text and the boxes.
    PreviewGrid->resizeColumnsToContents();
    PreviewGrid->resizeRowsToContents();
    // Wide enough for every column and tall enough for every row shown, within reason.
    int gridWidth = PreviewGrid->frameWidth() * 2 + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int column = 0; column < width; ++column) {
        // Each column is made at least TwipsToPixels(1900, this) wide, even when its contents are
        // narrower.
        PreviewGrid->setColumnWidth(column, std::max(PreviewGrid->columnWidth(column), TwipsToPixels(1900, this)));
        gridWidth += PreviewGrid->columnWidth(column);
    }
    // The height counts both frame edges, the header and a scroll bar, and the loop then adds
    // every row, the box row included.
    int gridHeight = PreviewGrid->frameWidth() * 2 + PreviewGrid->horizontalHeader()->sizeHint().height() +
                     style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int row = 0; row < PreviewGrid->rowCount(); ++row)
        gridHeight += PreviewGrid->rowHeight(row);
    // The grid's minimum size is the measured size, kept between the two bounds on each side; a
    // grid measured wider than TwipsToPixels(15000, this) gets scroll bars instead.
    PreviewGrid->setMinimumSize(std::clamp(gridWidth, TwipsToPixels(9000, this), TwipsToPixels(15000, this)),
                                std::clamp(gridHeight, TwipsToPixels(2000, this), TwipsToPixels(5000, this)));

    DateFormatBox = Named(new QComboBox(this), "DateFormatBox");
    DateFormatBox->addItem(QStringLiteral("Day/Month/Year"), static_cast<int>(DateOrder::DayMonthYear));
    DateFormatBox->addItem(QStringLiteral("Month/Day/Year"), static_cast<int>(DateOrder::MonthDayYear));
    DateFormatBox->addItem(QStringLiteral("Year-Month-Day (ISO)"), static_cast<int>(DateOrder::Iso));
    DateFormatBox->setCurrentIndex(DateFormatBox->findData(static_cast<int>(start.Dates)));
    DecimalCommaCheck = Named(new QCheckBox(QStringLiteral("Decimal &comma (1.234,56)"), this), "DecimalCommaCheck");
    DecimalCommaCheck->setChecked(start.DecimalComma);
    OKButton = PlainButton("OKButton", QStringLiteral("&OK"), this);
    CancelButton = PlainButton("CancelButton", QStringLiteral("&Cancel"), this);
    OKButton->setDefault(true);

    auto *options = new QHBoxLayout;
    options->addWidget(Caption(QStringLiteral("&Dates:"), DateFormatBox, this));
    options->addWidget(DateFormatBox);
    options->addSpacing(TwipsToPixels(300, this));
    options->addWidget(DecimalCommaCheck);
    options->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Choose what each column of the statement holds:"), this));
    layout->addWidget(PreviewGrid, 1);
    layout->addLayout(options);
    layout->addLayout(buttons);

    connect(OKButton, &QPushButton::clicked, this, &StatementColumnsDialog::on_OKButton_clicked);
    // Cancel closes the dialog at once; only OK goes through the check in on_OKButton_clicked.
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog is sized to its layout here, so the grid's minimum size decides the dialog's
    // first size.
    adjustSize();
}

StatementColumns StatementColumnsDialog::Columns() const
{
    StatementColumns columns;
    for (const QComboBox *box : RoleBoxes)
        columns.Roles << static_cast<ColumnRole>(box->currentData().toInt());
    // Trailing unused columns say nothing.
    while (!columns.Roles.isEmpty() && columns.Roles.back() == ColumnRole::Skip)
        columns.Roles.removeLast();
    // Like the roles, the date order is read from the item data, not from the caption.
    columns.Dates = static_cast<DateOrder>(DateFormatBox->currentData().toInt());
    columns.DecimalComma = DecimalCommaCheck->isChecked();
    return columns;
}

void StatementColumnsDialog::on_OKButton_clicked()
{
    try {
        // The mapping is rebuilt from the boxes for the check. When StatementError is thrown the
        // dialog stays open with the message and nothing is accepted.
        Columns().Check();
    } catch (const StatementError &error) {
        Inform(error.text());
        return;
    }
    // Reached only when Check() returned normally.
    accept();
}

} // namespace tarvo
