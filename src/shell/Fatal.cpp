// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Fatal.h"

#include "shell/UserInterface.h"
#include "shell/WidgetUtil.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace tarvo {

namespace {

// Wrapped, centred labels keep long text inside the fixed window width set below.
QLabel *wrappedLabel(const char *name, const QString &text, QWidget *parent)
{
    auto *label = Named(new QLabel(text, parent), name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Read-only boxes still take keyboard focus, so they also need the event filter installed at the
// end of the constructor.
QLineEdit *readOnlyBox(const char *name, const QString &text, QWidget *parent)
{
    auto *box = Named(new QLineEdit(text, parent), name);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignCenter);
    return box;
}

} // namespace

Fatal::Fatal(int code, const QString &text, EndAction endProgram, QWidget *parent)
    : QDialog(parent), endProgram_(std::move(endProgram))
{
    setObjectName(QStringLiteral("Fatal"));
    setWindowTitle(QStringLiteral("Fatal Error"));
    // Only a title bar is asked for, with no system buttons; a close that comes another way still
    // reaches closeEvent.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *heading =
        wrappedLabel("Label1", QStringLiteral("An unexpected and fatal error has occurred in this software"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto *report = wrappedLabel(
        "Label2",
        QStringLiteral("Please write down the following message and error number and report this event to ") + Maker,
        this);
    auto *numberLabel = wrappedLabel("Label3", QStringLiteral("Error Number"), this);
    auto *exitLabel = wrappedLabel("Label4", QStringLiteral("Press any key to exit the program"), this);
    ErrorNumberBox = readOnlyBox("ErrorNumberBox", QString::number(code), this);
    ErrorMessageBox = readOnlyBox("ErrorMessageBox", text, this);
    numberLabel->setBuddy(ErrorNumberBox);
    ErrorNumberBox->setMaximumWidth(TwipsToPixels(1200, this));
    ErrorMessageBox->setAccessibleName(QStringLiteral("Error Message"));

    auto *layout = new QGridLayout(this);
    layout->setSpacing(TwipsToPixels(120, this));
    layout->setContentsMargins(TwipsToPixels(300, this), TwipsToPixels(240, this), TwipsToPixels(300, this),
                               TwipsToPixels(240, this));
    layout->addWidget(heading, 0, 0);
    layout->addWidget(report, 1, 0);
    layout->addWidget(ErrorMessageBox, 2, 0);
    layout->addWidget(numberLabel, 3, 0);
    layout->addWidget(ErrorNumberBox, 4, 0, Qt::AlignHCenter);
    layout->addWidget(exitLabel, 5, 0);
    // The width is fixed in twips, so the wrapped labels decide the window's height.
    setFixedWidth(TwipsToPixels(6000, this));

    // Each child created above gets this filter, so a key or a click on any of them ends the
    // program, just as one on the window does.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

void Fatal::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred after the base show, once the window has its size.
    CenterForm(this);
    Ding();
}

// Any key counts, even a modifier pressed on its own.
void Fatal::keyPressEvent(QKeyEvent *)
{
    end();
}
void Fatal::mousePressEvent(QMouseEvent *)
{
    end();
}

bool Fatal::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) {
        end();
        // The event is consumed, so the child never acts on it after the end action has run.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Closing the window by any means ends the program too.
void Fatal::closeEvent(QCloseEvent *event)
{
    event->accept();
    end();
}

void Fatal::end()
{
    // A key, a click and a close can each arrive, so the end action runs only the first time.
    if (ended_)
        return;
    ended_ = true;
    if (endProgram_)
        endProgram_();
    // An empty end action only closes the dialog, accepted.
    done(QDialog::Accepted);
}

} // namespace tarvo
