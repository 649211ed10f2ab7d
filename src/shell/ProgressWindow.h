// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/Progress.h"

#include <QPointer>
#include <functional>

class QWidget;

namespace tarvo {

class ProgressDialog;

// The desktop's progress display: the busy pointer at once, and a modal window with the
// operation's title, its step and a bar once the work has gone on for the delay (about a
// second), with Cancel when the operation can stop. Work that ends sooner shows no window.
class ProgressWindow : public ProgressDisplay {
public:
    // echo, when given, is told the window's title and text as it opens (for a test that
    // watches the program).
    using Echo = std::function<void(const QString &title, const QString &text)>;
    ProgressWindow(const QString &title, bool cancellable, Echo echo = {});
    ~ProgressWindow() override;

    void show(const ProgressStep &step) override;
    bool poll() override;

    // The open progress window, if any (for tests).
    static QWidget *Current();
    // How long work goes on before the window shows; tests shorten it.
    static void SetDelay(int milliseconds);

private:
    void open();
    void update();

    QString title_;
    bool cancellable_;
    Echo echo_;
    ProgressStep step_;
    bool dirty_ = false;
    bool opened_ = false;
    QElapsedTimer running_;
    // Owned here, but a child of the window it covers, which could go first.
    QPointer<ProgressDialog> dialog_;
};

} // namespace tarvo
