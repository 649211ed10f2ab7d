// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Progress.h"

#include "shell/UserInterface.h"

#include <algorithm>

namespace tarvo {

namespace {
// Tracks nested progress scopes through this innermost pointer, so every scope sends its steps to
// the display of the outermost one. ProgressScope::progress hands out a function that forwards
// each step to the root scope's receive. receive shows the step, polls the display for a stop
// request, and throws OperationCancelled at a safe step once a stop has been asked for.
ProgressScope *innermost = nullptr;

// Ticks come far more often than a window needs repainting.
constexpr int PollEveryMs = 40;
} // namespace

Progress PartOf(const Progress &whole, int from, int to)
{
    if (!whole)
        return {};
    return [whole, from, to](const ProgressStep &step) {
        ProgressStep scaled = step;
        if (!step.tick && step.percent >= 0)
            scaled.percent = from + (to - from) * std::min(step.percent, 100) / 100;
        whole(scaled);
    };
}

ProgressScope::ProgressScope(const QString &title, bool cancellable)
    : outer_(innermost), cancellable_(cancellable && (!innermost || innermost->cancellable_))
{
    if (!outer_)
        display_ = CurrentUserInterface().beginProgress(title, cancellable_);
    innermost = this;
    sincePoll_.start();
}

ProgressScope::~ProgressScope()
{
    // Restores the scope that was innermost when this one was made, so scopes must end in the
    // reverse order of their creation.
    innermost = outer_;
}

Progress ProgressScope::progress()
{
    ProgressScope *root = this;
    while (root->outer_)
        root = root->outer_;
    if (!root->display_)
        return {};
    const bool mayStop = cancellable_;
    return [root, mayStop](const ProgressStep &step) {
        ProgressStep given = step;
        // A step counts as a stopping point only when the scope that handed out this progress is
        // cancellable.
        given.safe = step.safe && mayStop;
        root->receive(given);
    };
}

bool ProgressScope::cancelled() const
{
    const ProgressScope *root = this;
    while (root->outer_)
        root = root->outer_;
    return root->cancelRequested_;
}

void ProgressScope::receive(const ProgressStep &step)
{
    if (!step.tick) {
        if (step.text.isEmpty()) {
            ProgressStep kept = step;
            kept.text = text_;
            display_->show(kept);
        } else {
            text_ = step.text;
            display_->show(step);
        }
    }
    // Real steps always poll; ticks poll at most once every PollEveryMs.
    if (!step.tick || sincePoll_.elapsed() >= PollEveryMs) {
        sincePoll_.restart();
        if (display_->poll() && cancellable_)
            cancelRequested_ = true;
    }
    if (cancelRequested_ && step.safe)
        throw OperationCancelled();
}

} // namespace tarvo
