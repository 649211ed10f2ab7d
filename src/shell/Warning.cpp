// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Warning.h"

#include "shell/UserInterface.h"
#include "shell/WidgetUtil.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QTimer>

namespace tarvo {

namespace {
// Window and label in twips; the label grows with a long message.
constexpr int WindowWidth = 4800;
// The label is inset 240 twips from the window's left and top edges; LabelWidth keeps the same
// inset on the right, 4800 - 480 = 4320 twips.
constexpr int LabelLeft = 240;
constexpr int LabelTop = 240;
constexpr int LabelWidth = WindowWidth - 2 * LabelLeft;
// Slack in twips added to a message's width before it is compared with the label, and again when
// the label grows.
constexpr int Margin = 200;
} // namespace

Warning::Warning(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Warning"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Display = new QLabel(this);
    Display->setObjectName(QStringLiteral("Display"));
    Display->setAlignment(Qt::AlignCenter);
    // The label starts two lines of the dialog's font tall; setMessage makes it taller for a
    // taller text.
    Display->setGeometry(TwipsToPixels(LabelLeft, this), TwipsToPixels(LabelTop, this), TwipsToPixels(LabelWidth, this),
                         fontMetrics().height() * 2);
    // The window's height is the label's bottom plus LabelTop again, so the gap below the label
    // matches the gap above it.
    setFixedSize(TwipsToPixels(WindowWidth, this), Display->geometry().bottom() + TwipsToPixels(LabelTop, this));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(CloseAfterMs);
    connect(Timer1, &QTimer::timeout, this, &Warning::on_Timer1_timeout);
    setHeader(QString());
}

void Warning::setHeader(const QString &header)
{
    setWindowTitle(header.isEmpty() ? QStringLiteral("Warning") : header);
}

void Warning::setMessage(const QString &message)
{
    const QFontMetrics metrics(Display->font());
    const QSize text = metrics.boundingRect(QRect(), Qt::AlignCenter, message).size();
    // For example, a text 5000 twips wide against the 4320-twip label gives excess 5000 + 200 -
    // 4320 = 880, so both grow by 1080 twips, which is 72 pixels at 96 dpi. The label and the
    // window widen by the same amount, so the right inset is kept.
    const int excess = PixelsToTwips(text.width(), this) + Margin - PixelsToTwips(Display->width(), this);
    QSize label = Display->size();
    QSize window = size();
    if (excess > 0) {
        const int grow = TwipsToPixels(excess + Margin, this);
        label.rwidth() += grow;
        window.rwidth() += grow;
    }
    // A message of several lines gets the height it needs rather than being cut off.
    if (text.height() > label.height()) {
        // The window grows by the same height the label gains, so the gap below the label stays as
        // the constructor set it.
        window.rheight() += text.height() - label.height();
        label.setHeight(text.height());
    }
    Display->resize(label);
    setFixedSize(window);
    Display->setText(message);
}

void Warning::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CenterForm(this);
    // Pending events, such as painting the new window, are handled before the ding sounds and the
    // countdown begins.
    QCoreApplication::processEvents();
    Ding();
    // The single-shot timer restarts on each show, so a warning shown again gets its full
    // CloseAfterMs before on_Timer1_timeout accepts it.
    Timer1->start();
}

void Warning::on_Timer1_timeout()
{
    accept();
}

} // namespace tarvo
