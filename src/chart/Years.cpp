// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/Years.h"

#include "ledger/ControlCore.h"
#include "ledger/FiscalYears.h"
#include "reports/ReportPeriod.h"
#include "shell/WidgetUtil.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo {

Years::Years(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Years"));
    setWindowTitle(QStringLiteral("Years"));
    YearList = Named(new QListWidget(this), "YearList");
    // Several years can be picked, but OK reads only the first and last selected rows, so
    // unselected years between them are covered too.
    YearList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    OKButton = Named(new QPushButton(QStringLiteral("OK"), this), "OKButton");
    OKButton->setDefault(true);
    auto *column = new QVBoxLayout(this);
    column->addWidget(YearList);
    column->addWidget(OKButton);
    resize(TwipsToPixels(2200, this), TwipsToPixels(3000, this));

    const ControlCore control;
    FiscalYearEnds = control.FiscalYearEnds();
    int firstYear = 0, lastYear = 0;
    FiscalYearSpan(firstYear, lastYear);
    for (int year = firstYear; year <= lastYear; ++year) {
        auto *item = new QListWidgetItem(QString::number(year), YearList);
        item->setData(Qt::UserRole, year);
    }
    for (int i = 0; i < YearList->count(); ++i) {
        // When only one year is listed, it is selected whatever its value; otherwise the year the
        // stored fiscal year end falls in is selected, and when none matches nothing is.
        if (YearList->count() < 2 || YearList->item(i)->data(Qt::UserRole).toInt() == FiscalYearEnds.year()) {
            YearList->setCurrentRow(i);
            YearList->item(i)->setSelected(true);
        }
    }
    // This wires the two slots by the child widgets' object names, so renaming "YearList" or
    // "OKButton" silently disconnects them.
    QMetaObject::connectSlotsByName(this);
    CenterForm(this);
}

Years::~Years() = default;

void Years::choose(int firstYear, int lastYear)
{
    const ReportDates period = FiscalYearsPeriod(FiscalYearEnds, firstYear, lastYear);
    First = period.first;
    Last = period.last;
}

void Years::on_OKButton_clicked()
{
    int first = 0, last = 0;
    // Rows are scanned in list order: with the second and fourth rows selected, first is the
    // second row's year and last is the fourth's.
    for (int i = 0; i < YearList->count(); ++i) {
        if (!YearList->item(i)->isSelected())
            continue;
        const int year = YearList->item(i)->data(Qt::UserRole).toInt();
        if (first == 0)
            first = year;
        last = year;
    }
    // When nothing is selected, both dates stay invalid even though the dialog is still accepted.
    if (first != 0)
        choose(first, last);
    hide();
    accept();
}

void Years::on_YearList_itemDoubleClicked(QListWidgetItem *item)
{
    const int year = item->data(Qt::UserRole).toInt();
    choose(year, year);
    hide();
    accept();
}

} // namespace tarvo
