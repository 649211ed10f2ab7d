// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reports/GridReports.h"
#include "reports/ReportRunner.h"
#include "shell/PrintSettings.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <memory>

class QPushButton;
class QTableView;
class QTimer;

namespace tarvo {

// The rows of a grid report for a view: read on demand, bold and shaded as the report says.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    GridModel(std::unique_ptr<GridReport> grid, bool big, QObject *parent = nullptr);
    ~GridModel() override;

    GridReport &grid() const { return *grid_; }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The row as read from the report (its cells, emphasis and span).
    GridLine rowAt(int row) const;

private:
    std::unique_ptr<GridReport> grid_;
    bool big_;
    mutable std::int64_t cachedIndex_ = -1;
    mutable GridLine cached_;
};

// "Preview" as a grid: each printed line of the report one row, one printed column a cell.
// The rows can be copied, exported as CSV, and the report printed or saved as a PDF.
class AlternatePreview : public QDialog {
    Q_OBJECT
public:
    AlternatePreview(const PrintSettings &options, const ReportChoice &choice, QWidget *parent = nullptr);
    ~AlternatePreview() override;

    // Reads the report (the first show does); false when it could not be read (the message
    // has been shown).
    bool Load();
    GridModel *Model() const { return Model_; }
    QTableView *View() const { return Grid; }
    // The selected cells as tab-separated lines, as the clipboard gets them.
    QString SelectionText() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private Q_SLOTS:
    void spanRowsInView();
    void on_CopyButton_clicked();
    void on_ExportButton_clicked();
    void on_PrintButton_clicked();
    void on_PdfButton_clicked();

private:
    void indexStep();
    void fitColumns();

    const PrintSettings &Options;
    ReportChoice Choice;
    bool Big;
    bool Loaded = false;
    GridModel *Model_ = nullptr;
    QTableView *Grid;
    QPushButton *CopyButton;
    QPushButton *ExportButton;
    QPushButton *PrintButton;
    QPushButton *PdfButton;
    QPushButton *CloseButton;
    QTimer *Indexer;
};

} // namespace tarvo
