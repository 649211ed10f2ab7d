// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ProgressWindow.h"

#include "shell/UserInterface.h"
#include "shell/WidgetUtil.h"

#include <QApplication>
#include <QCloseEvent>
#include <QProgressDialog>
#include <QPushButton>

namespace tarvo {

namespace {
// Implements the desktop progress display. Steps are stored as they arrive and are painted only
// when poll runs. Until the delay has passed, poll only lets the program's windows repaint. After
// the delay, poll opens a modal QProgressDialog once, applies the latest stored step, and lets
// events through so that Cancel can be pressed. The wait cursor stays set for the whole life of
// the ProgressWindow object, and the file-level pointer exposes the open dialog.
int delayMs = 1000;
QPointer<QWidget> current;
} // namespace

// Without Cancel the window cannot be closed or escaped either: the work goes on anyway.
class ProgressDialog : public QProgressDialog {
public:
    ProgressDialog(QWidget *parent, bool cancellable) : QProgressDialog(parent), cancellable_(cancellable) {}

    void reject() override
    {
        // Escape and the title bar's close button both end up here; without Cancel they do
        // nothing.
        if (cancellable_)
            cancel();
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // Ignored so the close button never hides the window by itself; reject decides what
        // happens.
        event->ignore();
        reject();
    }

private:
    bool cancellable_;
};

ProgressWindow::ProgressWindow(const QString &title, bool cancellable, Echo echo)
    : title_(title), cancellable_(cancellable), echo_(std::move(echo))
{
    running_.start();
    CurrentUserInterface().setBusy(true);
}

ProgressWindow::~ProgressWindow()
{
    // Compared first, so that a dialog another window has since made current is not forgotten.
    if (current == dialog_.data())
        current = nullptr;
    // dialog_ is null if the parent window has already deleted the dialog, and deleting a null
    // pointer does nothing.
    delete dialog_.data();
    CurrentUserInterface().setBusy(false);
}

QWidget *ProgressWindow::Current()
{
    return current;
}

void ProgressWindow::SetDelay(int milliseconds)
{
    delayMs = milliseconds;
}

void ProgressWindow::show(const ProgressStep &step)
{
    step_ = step;
    dirty_ = true;
}

bool ProgressWindow::poll()
{
    if (!opened_) {
        if (running_.elapsed() < delayMs) {
            // Painting only: no input reaches the program's windows while it works.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return false;
        }
        open();
    }
    // Null when the window the dialog was parented to has been deleted; the work then goes on
    // without a display.
    if (!dialog_)
        return false;
    if (dirty_)
        update();
    // The window is modal: the only input that gets through is to it (Cancel).
    QCoreApplication::processEvents();
    // wasCanceled stays true once Cancel is pressed, so every later poll keeps reporting the
    // request.
    return dialog_->wasCanceled();
}

void ProgressWindow::open()
{
    QWidget *parent = QApplication::activeWindow();
    opened_ = true;
    dialog_ = new ProgressDialog(parent, cancellable_);
    current = dialog_;
    dialog_->setObjectName(QStringLiteral("ProgressWindow"));
    dialog_->setWindowTitle(title_);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    // Zero, so QProgressDialog's own delay does not add to the one poll has already waited.
    dialog_->setMinimumDuration(0);
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setMinimumWidth(TwipsToPixels(6000, parent));
    if (cancellable_) {
        auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog_.data());
        cancel->setObjectName(QStringLiteral("Cancel"));
        dialog_->setCancelButton(cancel);
        // After a press, the button is disabled and the label says the work is stopping.
        QObject::connect(dialog_.data(), &QProgressDialog::canceled, dialog_.data(), [dialog = dialog_.data(), cancel] {
            cancel->setEnabled(false);
            dialog->setLabelText(QStringLiteral("Stopping..."));
        });
    } else {
        dialog_->setCancelButton(nullptr);
    }
    dirty_ = true;
    update();
    dialog_->show();
    if (echo_)
        echo_(title_, step_.text);
}

void ProgressWindow::update()
{
    dirty_ = false;
    // After Cancel, later steps no longer overwrite the stopping text.
    if (dialog_->wasCanceled())
        return;
    dialog_->setLabelText(step_.text.isEmpty() ? title_ : step_.text);
    if (step_.percent < 0) {
        // A range of 0 to 0 turns the bar into a busy indicator for an unknown percent.
        dialog_->setRange(0, 0);
    } else {
        dialog_->setRange(0, 100);
        dialog_->setValue(std::min(step_.percent, 100));
    }
}

} // namespace tarvo
