// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tarvo {

// Asks for a new ledger password twice, masked. Enter moves from the first box to the second
// and from the second to OK. OK takes the first entry trimmed: when it is not empty and the
// second (trimmed) differs, "Your entries do not agree. Please try again" and the dialog stays
// open; otherwise it closes accepted, an empty entry meaning no password. Escape closes it
// rejected, and Password() stays empty: a cancelled dialog changes nothing.
class NewPassword : public QDialog {
    Q_OBJECT
public:
    explicit NewPassword(QWidget *parent = nullptr);

    const QString &Password() const { return password_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void on_OKButton_clicked();

private:
    QString password_;
    QLabel *Label1;
    QLabel *Label2;
    QLineEdit *PasswordBox;
    QLineEdit *ConfirmBox;
    QPushButton *OKButton;
};

} // namespace tarvo
