// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "periodend/Progress.h"

#include <memory>

class QProgressDialog;
class QWidget;

namespace tarvo {

// A modal progress dialog without a cancel button, for a long period-end command: shown at
// once, it follows the command's steps and repaints between them. Closes when destroyed.
class ProgressWindow {
public:
    ProgressWindow(QWidget *parent, const QString &title);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow &) = delete;
    ProgressWindow &operator=(const ProgressWindow &) = delete;

    Progress progress();

private:
    std::unique_ptr<QProgressDialog> dialog_;
};

} // namespace tarvo
