// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reports/PreviewSheets.h"
#include "reports/ReportRunner.h"
#include "shell/PrintSettings.h"

#include <QDialog>
#include <memory>

class QPushButton;
class QScrollBar;
class QTimer;

namespace tarvo {

class SheetView;
class HeadingBar;

// "Print Preview": one report on one continuous sheet, its column headings on the window
// above it and its name and period in the caption. Only the part in view is drawn, so it
// opens at once whatever the report's length; the part of a long report not yet indexed is
// indexed in small steps while the window waits for the user. Print and Save as PDF print
// the report shown.
class Preview : public QDialog {
    Q_OBJECT
public:
    // The report is read when the window is shown; options: the run's print choices.
    Preview(const PrintSettings &options, const ReportChoice &choice, QWidget *parent = nullptr);
    ~Preview() override;

    // The sheet shown (after the window has been shown); nullptr before or after a failure.
    SheetReport *Sheet() const { return Sheet_.get(); }
    QScrollBar *ScrollBar() const { return VScroll; }
    // Builds the sheet without showing the window; false when the window gave up (the
    // message has been shown). Called by the first show.
    bool Load();

protected:
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void on_PrintButton_clicked();
    void on_PdfButton_clicked();

private:
    void indexStep();
    void layoutSheet();
    void drawingFailed();
    friend class SheetView;

    const PrintSettings &Options;
    ReportChoice Choice;
    SheetFrame Frame;
    std::unique_ptr<SheetReport> Sheet_;
    bool Loaded = false;
    bool Failed = false;

    HeadingBar *Headings;
    QWidget *Picture1;
    SheetView *Rpt;
    QScrollBar *VScroll;
    QPushButton *PrintButton;
    QPushButton *PdfButton;
    QPushButton *CloseButton;
    QTimer *Indexer;
};

// Whether the report is previewed as a grid: always with "AltReports", the posting and
// transaction reports also with their own settings.
bool UsesGridPreview(ReportKind kind);
// Shows the report in the preview the settings choose, modally.
void ShowPreview(const PrintSettings &options, const ReportChoice &choice, QWidget *parent);

// The text of the failure message.
QString AlternatePreviewsText();

} // namespace tarvo
