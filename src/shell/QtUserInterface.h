// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/Sound.h"
#include "shell/UserInterface.h"

namespace tarvo {

// The desktop program's interface: message boxes, the Warning and Fatal windows, the
// sound, input dialogs and the busy pointer.
//
// With TARVO_AUTOANSWER=1 (set only by tests that run the program) every message box
// is written to stderr as "caption: text" and answered with its default button as
// soon as it shows, so a test can watch a real process say something.
class QtUserInterface : public UserInterface {
public:
    QtUserInterface();
    ~QtUserInterface() override;

    Answer messageBox(MessageIcon icon, const QString &caption, const QString &text, MessageButtons buttons) override;
    void showWarning(const QString &message, const QString &header) override;
    void ding() override;
    std::optional<QString> inputBox(const QString &title, const QString &prompt, const QString &defaultText,
                                    bool masked) override;
    [[noreturn]] void fatal(int code, const QString &text) override;
    void setBusy(bool busy) override;
    std::unique_ptr<ProgressDisplay> beginProgress(const QString &title, bool cancellable) override;

    static constexpr int FatalExitStatus = 70;

private:
    bool autoAnswer_;
    DingPlayer ding_;
    int busyDepth_ = 0;
};

} // namespace tarvo
