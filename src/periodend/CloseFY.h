// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "periodend/CloseYear.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tarvo {

class Database;

// "Close Fiscal Year": shows the year a close takes (that of the earliest line not brought
// forward), proposes the closed-year file beside the ledger and, on OK, closes the year into
// it. Refuses when it opens without a profit and loss account (or without a line to close),
// and closes itself again. Accepted once the year is closed.
class CloseFY : public QDialog {
    Q_OBJECT
public:
    // On the remembered ledger, which must be attached.
    explicit CloseFY(QWidget *parent = nullptr);
    ~CloseFY() override;

    // The closed-year file of the last close, once accepted.
    const QString &ClosedFile() const { return Closed; }

protected:
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void on_OKButton_clicked();
    void on_CancelButton_clicked();

private:
    // The name box's text as a full path; a bare name lies beside the ledger.
    QString chosenPath() const;

    std::shared_ptr<Database> Ledger;
    ClosingPlan Plan;
    QString Closed;
    bool Activated = false;
    bool BigScreen = false;

    QLabel *YearLabel;
    QLabel *YearBox;
    QLabel *NameLabel;
    QLineEdit *NameBox;
    QPushButton *OKButton;
    QPushButton *CancelButton;
};

} // namespace tarvo
