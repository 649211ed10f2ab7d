// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;

namespace tarvo {

// The fatal-error window. Any key, or a click on the window, a label or a box, ends
// the program at once through the end action (the process exit, unless a test gives
// its own).
class Fatal : public QDialog {
    Q_OBJECT
public:
    using EndAction = std::function<void()>;

    Fatal(int code, const QString &text, EndAction endProgram, QWidget *parent = nullptr);

    static inline const QString Maker = QStringLiteral("Moravel");

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void end();

    EndAction endProgram_;
    bool ended_ = false;
    QLineEdit *ErrorNumberBox;
    QLineEdit *ErrorMessageBox;
};

} // namespace tarvo
