// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reports/PrintJob.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tarvo {

// "Printer Setup": the printer and the font every report prints with, and the room kept
// free at the foot of each page. OK saves the choices ("Printer" section of the settings)
// and puts them in force for the rest of the run; Cancel (or Esc) changes nothing.
class GetPrinter : public QDialog {
    Q_OBJECT
public:
    // options: the run's print choices, which OK updates.
    explicit GetPrinter(PrintSettings &options, QWidget *parent = nullptr);

    // The largest page limit the printer's paper takes: half the page's height.
    static int MaxPageLimit(const QString &printerName);

protected:
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void on_PrinterList_itemClicked();
    void on_OKButton_clicked();
    void on_TestPageButton_clicked();

private:
    void createControls();
    void activate();
    void fillFontList();
    QString chosenPrinter() const;
    QString chosenFont() const;

    PrintSettings &Options;
    bool Activated = false;
    bool ListsFilled = false;
    QString RememberedFont;

    QLabel *Label1;
    QListWidget *PrinterList;
    QLabel *Label4;
    QListWidget *FontList;
    QLabel *Label3;
    QLineEdit *PageLimitBox;
    QPushButton *OKButton;
    QPushButton *CancelButton;
    QPushButton *TestPageButton;
};

// Start-up's printer step: the remembered printer when it is installed (or the PDF entry);
// else the system's default stays (empty). With none remembered, the default printer's
// name is remembered now, when the machine has one.
QString SelectStartupPrinter();

} // namespace tarvo
