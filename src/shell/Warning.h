// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLabel;
class QTimer;

namespace tarvo {

// The transient warning: shows a message, dings, and closes itself after half a
// second, so the caller goes on without a click.
class Warning : public QDialog {
    Q_OBJECT
public:
    explicit Warning(QWidget *parent = nullptr);

    // The caption; "Warning" when empty.
    void setHeader(const QString &header);
    // Shows the message, widening the window and the label when it does not fit.
    void setMessage(const QString &message);

    static constexpr int CloseAfterMs = 500;

protected:
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void on_Timer1_timeout();

private:
    QLabel *Display;
    QTimer *Timer1;
};

} // namespace tarvo
