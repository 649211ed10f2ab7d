// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/DatePicker.h"

#include "shell/Formats.h"
#include "shell/UserInterface.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QValidator>

namespace tarvo {

namespace {

// Keeps out what can never become a date; the date itself is read by Commit.
class TypedDateValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Only a complete, real date is Acceptable; text that could still grow into one is
    // Intermediate, and any other text is Invalid, which the line edit refuses keystroke by
    // keystroke.
    State validate(QString &input, int &) const override
    {
        if (ReadTypedDate(input))
            return Acceptable;
        return MayBecomeDate(input) ? Intermediate : Invalid;
    }
};

// Every typed form fits in ten characters: 12/20/2026, 12202026 and 2026-12-20.
constexpr int LongestTypedDate = 10; // 12/20/2026

} // namespace

DatePicker::DatePicker(const QDate &date, QWidget *parent) : QLineEdit(parent)
{
    setValidator(new TypedDateValidator(this));
    setMaxLength(LongestTypedDate);
    QAction *calendar = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    calendar->setToolTip(QStringLiteral("Calendar (F4)"));
    connect(calendar, &QAction::triggered, this, &DatePicker::ShowCalendar);
    setDate(date);
}

void DatePicker::setDate(const QDate &date)
{
    // The text is always rewritten, which also throws away anything typed; dateChanged is emitted
    // only when the date really differs.
    const bool changed = date != date_;
    date_ = date;
    // A new date replaces any refusal that is still waiting to be shown.
    pendingRefusal_.clear();
    setText(EntryDate(date));
    if (hasFocus())
        selectAll();
    if (changed)
        Q_EMIT dateChanged(date);
}

bool DatePicker::typed() const
{
    // The box counts as typed in whenever its text differs from the held date written in the entry
    // format.
    return text() != EntryDate(date_);
}

bool DatePicker::Commit()
{
    // While a refusal from leaving the box is still owed, Commit shows it and answers false;
    // showing it clears it, so the next Commit finds the restored text and succeeds.
    if (!pendingRefusal_.isEmpty()) {
        showPendingRefusal();
        return false;
    }
    if (!typed())
        return true;
    if (const std::optional<QDate> read = ReadTypedDate(text())) {
        setDate(*read);
        return true;
    }
    // The refused text is kept first, because setDate overwrites the box before the message is
    // built.
    const QString refused = text();
    setDate(date_);
    refuse(refused);
    return false;
}

void DatePicker::refuse(const QString &text)
{
    Inform(QStringLiteral("%1 is not a date. Type the month, day and year, for example 12/20/2026.")
               .arg(text.trimmed().isEmpty() ? QStringLiteral("An empty box") : text.trimmed()));
    selectAll();
}

void DatePicker::showPendingRefusal()
{
    if (pendingRefusal_.isEmpty())
        return;
    const QString refused = pendingRefusal_;
    pendingRefusal_.clear();
    refuse(refused);
}

QCalendarWidget *DatePicker::Calendar() const
{
    // Null before the first opening and whenever the popup is hidden.
    return popup_ && popup_->isVisible() ? popup_->findChild<QCalendarWidget *>() : nullptr;
}

void DatePicker::ShowCalendar()
{
    // A typed text that is no date is refused first, so the calendar never opens on a date the box
    // does not hold.
    if (isReadOnly() || !Commit())
        return;
    // Built on the first opening and reused after; QPointer turns null if the frame is destroyed.
    if (!popup_) {
        popup_ = new QFrame(this, Qt::Popup);
        popup_->setFrameShape(QFrame::StyledPanel);
        auto *calendar = new QCalendarWidget(popup_);
        calendar->setObjectName(QStringLiteral("Calendar"));
        calendar->setGridVisible(true);
        auto *layout = new QVBoxLayout(popup_);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(calendar);
        // A click or Enter on a day takes it; Escape closes the popup and keeps the date.
        connect(calendar, &QCalendarWidget::activated, this, [this](const QDate &picked) {
            setDate(picked);
            popup_->hide();
            setFocus(Qt::PopupFocusReason);
        });
        // A single click is passed on as activation, so one click is enough to pick a day.
        connect(calendar, &QCalendarWidget::clicked, calendar, &QCalendarWidget::activated);
    }
    auto *calendar = popup_->findChild<QCalendarWidget *>();
    calendar->setSelectedDate(date_);
    popup_->adjustSize();
    // Below the box, or above it when the screen ends first; always on the box's screen.
    const QRect area = screen()->availableGeometry();
    QPoint at = mapToGlobal(QPoint(0, height()));
    // Example: the box's lower edge at 1000, a 200-pixel popup and a screen area ending at 1079
    // put the popup above the box's top edge instead.
    if (at.y() + popup_->height() > area.bottom())
        at.setY(mapToGlobal(QPoint(0, 0)).y() - popup_->height());
    // The upper bound never falls below the left edge, so a popup wider than the screen area
    // starts at that left edge.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - popup_->width())));
    popup_->move(at);
    popup_->show();
    calendar->setFocus(Qt::PopupFocusReason);
}

void DatePicker::keyPressEvent(QKeyEvent *event)
{
    const bool alt = event->modifiers().testFlag(Qt::AltModifier);
    if (event->key() == Qt::Key_F4 || (alt && event->key() == Qt::Key_Down)) {
        ShowCalendar();
        return;
    }
    // Up and Down give plus or minus one day, Page Up and Page Down plus or minus one month; with
    // Alt held these keys fall through to the line edit.
    const int days = event->key() == Qt::Key_Up ? 1 : event->key() == Qt::Key_Down ? -1 : 0;
    const int months = event->key() == Qt::Key_PageUp ? 1 : event->key() == Qt::Key_PageDown ? -1 : 0;
    if (!alt && (days != 0 || months != 0)) {
        // Whatever was typed is taken first, so the step starts from it; a refused text leaves the
        // date where it was.
        if (Commit())
            setDate(date_.addDays(days).addMonths(months));
        return;
    }
    // Escape only undoes typing; with nothing typed it goes on to the base class.
    if (event->key() == Qt::Key_Escape && typed()) {
        setDate(date_);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DatePicker::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    selectAll();
    // A click places the cursor after the focus arrived; select once it has.
    if (event->reason() == Qt::MouseFocusReason)
        QTimer::singleShot(0, this, [this] {
            // Skipped when the focus has gone again or the user has already made a selection with
            // the mouse.
            if (hasFocus() && !hasSelectedText())
                selectAll();
        });
}

void DatePicker::focusOutEvent(QFocusEvent *event)
{
    // Another window or the calendar taking the focus is not leaving the box.
    const bool leaving = event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
    if (leaving && typed()) {
        if (const std::optional<QDate> read = ReadTypedDate(text())) {
            setDate(*read);
        } else {
            // The box shows the old date at once, so no half-typed text stays in it while the
            // message waits.
            pendingRefusal_ = text();
            setText(EntryDate(date_));
            QTimer::singleShot(0, this, &DatePicker::showPendingRefusal);
        }
    }
    // The base handler runs last, after the text has been settled.
    QLineEdit::focusOutEvent(event);
}

} // namespace tarvo
