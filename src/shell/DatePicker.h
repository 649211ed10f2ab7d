// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QLineEdit>
#include <QPointer>

class QCalendarWidget;
class QFrame;

namespace tarvo {

// A date box: the date as M/d/yyyy, typed whole in the usual forms (12/20/2026, 12202026,
// 2026-12-20) or picked from the calendar, which F4 or Alt+Down opens. Typing never changes
// the date a part at a time: what was typed is read when the box is left, on Enter
// (Commit) and before the date is used, and an impossible date is refused with a message
// while the box keeps the date it had. The whole date is selected whenever the box takes
// the focus, so typing replaces it; Up and Down step a day, Page Up and Page Down a month.
class DatePicker : public QLineEdit {
    Q_OBJECT
public:
    explicit DatePicker(const QDate &date, QWidget *parent = nullptr);

    QDate date() const { return date_; }
    void setDate(const QDate &date);
    // Takes what was typed: true when the box now holds a date (changed or not), false after
    // the message for a text that is no date.
    bool Commit();
    // The calendar, below the box, on the box's date.
    void ShowCalendar();
    // The calendar while it is open; nullptr otherwise.
    QCalendarWidget *Calendar() const;

Q_SIGNALS:
    void dateChanged(const QDate &date);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool typed() const;
    void refuse(const QString &text);
    void showPendingRefusal();

    QDate date_;
    // A text refused as the box was left, told once: at the next event loop turn or by the
    // Commit that comes first (a click on a button that uses the date).
    QString pendingRefusal_;
    QPointer<QFrame> popup_;
};

} // namespace tarvo
