// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/QtUserInterface.h"

#include "shell/Fatal.h"
#include "shell/ProgressWindow.h"
#include "shell/Warning.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace tarvo {

namespace {

// Implements the user interface on Qt widgets: message boxes, warnings, input boxes, the
// fatal-error window, a nested busy cursor and the progress window. When TARVO_AUTOANSWER is 1,
// each dialog's caption and text are written to stderr, and most dialogs are answered by a
// zero-delay timer as soon as their event loop starts, so the program can run with nobody at the
// screen. setBusy counts nesting, and both the destructor and fatal unwind that count so that the
// override cursor is restored.
QMessageBox::Icon qtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

void echo(const QString &caption, const QString &text)
{
    // One UTF-8 line per dialog, in the form "caption: text", flushed at once.
    const QByteArray line = (caption + QStringLiteral(": ") + text + QLatin1Char('\n')).toUtf8();
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
}

// In automatic mode a dialog is accepted as soon as its event loop runs.
void answerSoon(QDialog *dialog)
{
    // With the dialog as the timer's context, the call is dropped if the dialog is gone first. A 0
    // ms timer fires inside the loop that exec starts.
    QTimer::singleShot(0, dialog, [dialog] { dialog->accept(); });
}

} // namespace

QtUserInterface::QtUserInterface() : autoAnswer_(qEnvironmentVariable("TARVO_AUTOANSWER") == QLatin1String("1")) {}

QtUserInterface::~QtUserInterface()
{
    while (busyDepth_ > 0)
        setBusy(false);
}

Answer QtUserInterface::messageBox(MessageIcon icon, const QString &caption, const QString &text,
                                   MessageButtons buttons)
{
    // Parented to the active window, so it appears over the window that asked.
    QMessageBox box(qtIcon(icon), caption, text, QMessageBox::NoButton, QApplication::activeWindow());
    switch (buttons) {
    case MessageButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case MessageButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    }
    if (autoAnswer_) {
        echo(caption, text);
        // Clicks the default button if there is one, otherwise accepts the box: OkCancel answers
        // Ok and YesNo answers Yes.
        QTimer::singleShot(0, &box, [&box] { box.defaultButton() ? box.defaultButton()->click() : box.accept(); });
    }
    box.exec();
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        break;
    }
    // Closing a question box with Escape or the title bar answers its negative button.
    if (buttons == MessageButtons::YesNo)
        return Answer::No;
    // An OkCancel box closed with no button recorded counts as Cancel; any other unmatched close
    // answers Ok.
    if (buttons == MessageButtons::OkCancel && box.clickedButton() == nullptr)
        return Answer::Cancel;
    return Answer::Ok;
}

void QtUserInterface::showWarning(const QString &message, const QString &header)
{
    // The echo below uses the title that the Warning window gives itself.
    Warning window(QApplication::activeWindow());
    window.setHeader(header);
    window.setMessage(message);
    if (autoAnswer_)
        echo(window.windowTitle(), message);
    window.exec();
}

void QtUserInterface::ding()
{
    ding_.play();
}

std::optional<QString> QtUserInterface::inputBox(const QString &title, const QString &prompt,
                                                 const QString &defaultText, bool masked)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    dialog.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    if (autoAnswer_) {
        echo(title, prompt);
        answerSoon(&dialog);
    }
    // Cancel or closing the box gives nullopt, which stays distinct from an accepted empty text.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

void QtUserInterface::fatal(int code, const QString &text)
{
    // Whatever long work was under way, the window must show the normal pointer.
    while (busyDepth_ > 0)
        setBusy(false);
    Fatal window(
        code, text, [] { std::_Exit(FatalExitStatus); }, QApplication::activeWindow());
    if (autoAnswer_) {
        echo(window.windowTitle(), QString::number(code) + QStringLiteral(" ") + text);
        // Closing the window ends exec, and the process then exits.
        QTimer::singleShot(0, &window, [&window] { window.close(); });
    }
    window.exec();
    std::_Exit(FatalExitStatus);
}

void QtUserInterface::setBusy(bool busy)
{
    if (busy) {
        // Only the first level sets the cursor and only the last one restores it: busy, busy, then
        // not busy keeps the wait cursor until a second not busy.
        if (busyDepth_++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (busyDepth_ > 0) {
        if (--busyDepth_ == 0)
            QApplication::restoreOverrideCursor();
    }
}

std::unique_ptr<ProgressDisplay> QtUserInterface::beginProgress(const QString &title, bool cancellable)
{
    // Work done before the program's windows exist (the command line) shows nothing.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    // In automatic mode, echo is passed so the progress window's title and text go to stderr when
    // it opens.
    return std::make_unique<ProgressWindow>(title, cancellable, autoAnswer_ ? ProgressWindow::Echo(echo) : nullptr);
}

} // namespace tarvo
