// SPDX-License-Identifier: GPL-3.0-or-later
#include "periodend/ProgressWindow.h"

#include "shell/WidgetUtil.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace tarvo {

// Range 0–100 matches ProgressStep::percent. Minimum duration 0 shows the dialog at once. With
// autoClose and autoReset off, reaching 100 neither hides nor resets it.
ProgressWindow::ProgressWindow(QWidget *parent, const QString &title)
    : dialog_(std::make_unique<QProgressDialog>(parent))
{
    dialog_->setObjectName(QStringLiteral("ProgressWindow"));
    dialog_->setWindowTitle(title);
    dialog_->setCancelButton(nullptr);
    dialog_->setRange(0, 100);
    dialog_->setMinimumDuration(0);
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setMinimumWidth(TwipsToPixels(6000, parent));
}

ProgressWindow::~ProgressWindow() = default;

// The callback holds a raw pointer to the dialog, so it must not be called after this
// ProgressWindow is destroyed.
Progress ProgressWindow::progress()
{
    QProgressDialog *dialog = dialog_.get();
    return [dialog](const ProgressStep &step) {
        dialog->setLabelText(step.text);
        dialog->setValue(step.percent);
        if (!dialog->isVisible())
            dialog->show();
        // Only painting: the command runs on this thread and takes no input meanwhile.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

} // namespace tarvo
