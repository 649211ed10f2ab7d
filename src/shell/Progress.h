// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

namespace tarvo {

// One step of a long operation: a short fixed name (for logs and tests), how much of the
// work is done in percent (-1 when not known), and the text to show. A safe step is a point
// where the operation can stop with nothing changed: there a request to stop throws
// OperationCancelled. A tick only says the work goes on (it keeps a window painted).
struct ProgressStep {
    const char *name = "";
    int percent = 0;
    QString text;
    bool safe = false;
    bool tick = false;
};

// Told of each step as the operation reaches it; may be empty.
using Progress = std::function<void(const ProgressStep &)>;

// The user asked a long operation to stop, and it stopped at a safe step, undoing its work.
struct OperationCancelled : std::runtime_error {
    OperationCancelled() : std::runtime_error("cancelled") {}
};

inline void Report(const Progress &progress, const char *name, int percent, const QString &text)
{
    if (progress)
        progress({name, percent, text});
}

// A step where the operation may stop; throws OperationCancelled when the user asked it to.
inline void Checkpoint(const Progress &progress, const char *name, int percent, const QString &text)
{
    if (progress)
        progress({name, percent, text, true});
}

// A safe point without a new figure, for loops that report their own steps more rarely.
inline void Tick(const Progress &progress, bool safe)
{
    if (progress)
        progress({"tick", 0, QString(), safe, true});
}

// Steps between from and to percent of a larger whole: for a part of an operation that is
// itself reported in percent.
Progress PartOf(const Progress &whole, int from, int to);

// How one operation's progress is shown: a window, a line on a terminal, a record in a test.
class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;
    // A step (never a tick): its text and figure.
    virtual void show(const ProgressStep &step) = 0;
    // Called often while the work goes on; true when the user asked the work to stop.
    virtual bool poll() = 0;
};

// The progress of one long operation, shown through the interface in force for the
// object's lifetime: on the desktop a window after about a second, with Cancel when the
// operation can stop; in tarvo-cli a line on the terminal. A step without text keeps the
// text before it. A scope opened while another is alive (an upgrade that rebuilds the
// month totals) shows its steps in the outer one's display.
class ProgressScope {
public:
    ProgressScope(const QString &title, bool cancellable);
    ~ProgressScope();
    ProgressScope(const ProgressScope &) = delete;
    ProgressScope &operator=(const ProgressScope &) = delete;

    // What the operation is told its steps through; valid while the scope lives.
    Progress progress();
    void step(const char *name, int percent, const QString &text) { Report(progress(), name, percent, text); }
    // Whether the user asked the operation to stop (only possible where it is cancellable).
    bool cancelled() const;

private:
    void receive(const ProgressStep &step);

    ProgressScope *outer_;
    std::unique_ptr<ProgressDisplay> display_;
    QString text_;
    bool cancellable_;
    bool cancelRequested_ = false;
    QElapsedTimer sincePoll_;
};

} // namespace tarvo
