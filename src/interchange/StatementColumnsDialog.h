// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QStringList>
#include <vector>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTableWidget;

namespace tarvo {

struct StatementColumns;

// "Statement Columns": what each column of a CSV statement holds (date, amount or debit and
// credit, check number, description), how its dates are written and whether it uses a decimal
// comma, over the file's first rows. OK keeps the mapping only when it names a date and an
// amount.
class StatementColumnsDialog : public QDialog {
    Q_OBJECT
public:
    // preview: the file's first records; start: the mapping to show first.
    StatementColumnsDialog(const std::vector<QStringList> &preview, const StatementColumns &start,
                           QWidget *parent = nullptr);

    StatementColumns Columns() const;

private Q_SLOTS:
    void on_OKButton_clicked();

private:
    std::vector<QComboBox *> RoleBoxes;
    QTableWidget *PreviewGrid;
    QComboBox *DateFormatBox;
    QCheckBox *DecimalCommaCheck;
    QPushButton *OKButton;
    QPushButton *CancelButton;
};

} // namespace tarvo
