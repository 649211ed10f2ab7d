// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reports/PrintJob.h"
#include "reports/ReportPeriod.h"
#include "reports/ReportRunner.h"

#include <QDialog>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace tarvo {

class ControlCore;
class TransactionCore;

// The report selection: one of the five reports, a fiscal year and a month or range of
// months, then Preview (on a sheet, or as a grid when the settings ask for it) or Print.
class Reports : public QDialog {
    Q_OBJECT
public:
    // On the remembered ledger; options: the run's print choices.
    explicit Reports(const PrintSettings &options, QWidget *parent = nullptr);
    ~Reports() override;

    // The report the options choose (1 to 5).
    ReportKind Kind() const { return ReportKindChosen; }
    // The dates the selection covers; shows the refusal and answers nullopt when no month
    // is selected.
    std::optional<ReportDates> ReadPeriod();

protected:
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void on_YearList_itemSelectionChanged();
    void on_FormalCheck_clicked(bool checked);
    void on_FullDateCheck_clicked(bool checked);
    void on_PreviewButton_clicked();
    void on_PrintButton_clicked();
    void on_QuitButton_clicked();

private:
    void createControls();
    void activate();
    void fillMonths(int year);
    void print(const ReportChoice &choice);

    const PrintSettings &Options;
    std::unique_ptr<TransactionCore> Transactions;
    std::unique_ptr<ControlCore> Control;
    std::optional<PeriodChoices> Choices;
    std::vector<ReportMonth> Months;
    ReportKind ReportKindChosen = ReportKind::Posting;
    bool ListsFilled = false;

    QGroupBox *Frame1;
    std::array<QRadioButton *, 5> ReportOption;
    QLabel *YearLabel;
    QListWidget *YearList;
    QLabel *MonthLabel;
    QListWidget *MonthList;
    QCheckBox *FormalCheck;
    QCheckBox *FullDateCheck;
    QPushButton *PreviewButton;
    QPushButton *PrintButton;
    QPushButton *QuitButton;
};

} // namespace tarvo
