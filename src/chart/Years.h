// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QDialog>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tarvo {

// "Years": picks a range of the ledger's fiscal years (each listed by the calendar year it
// ends in). OK covers the selected years from the first day of the first to the last day
// of the last; a double click covers the year clicked. Both dates stay invalid until then.
class Years : public QDialog {
    Q_OBJECT
public:
    // On the remembered ledger.
    explicit Years(QWidget *parent = nullptr);
    ~Years() override;

    QDate FirstDate() const { return First; }
    QDate LastDate() const { return Last; }

private Q_SLOTS:
    void on_OKButton_clicked();
    void on_YearList_itemDoubleClicked(QListWidgetItem *item);

private:
    void choose(int firstYear, int lastYear);

    QDate FiscalYearEnds;
    QDate First;
    QDate Last;
    QListWidget *YearList;
    QPushButton *OKButton;
};

} // namespace tarvo
