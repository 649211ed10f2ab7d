// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

namespace tarvo {

// One step of a long period-end command: a short fixed name (for logs and tests), how much
// of the work is done in percent, and the text to show.
struct ProgressStep {
    const char *name = "";
    int percent = 0;
    QString text;
};

// Told of each step as the command reaches it; may be empty.
using Progress = std::function<void(const ProgressStep &)>;

inline void Report(const Progress &progress, const char *name, int percent, const QString &text)
{
    if (progress)
        progress({name, percent, text});
}

} // namespace tarvo
