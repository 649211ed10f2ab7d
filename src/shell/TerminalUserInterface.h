// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/UserInterface.h"

namespace tarvo {

// tarvo-cli's interface: messages to stderr, questions from stdin (or answered by
// --yes), passwords read with echo off.
class TerminalUserInterface : public UserInterface {
public:
    void setAssumeYes(bool yes) { assumeYes_ = yes; }

    Answer messageBox(MessageIcon icon, const QString &caption, const QString &text, MessageButtons buttons) override;
    void showWarning(const QString &message, const QString &header) override;
    void ding() override;
    std::optional<QString> inputBox(const QString &title, const QString &prompt, const QString &defaultText,
                                    bool masked) override;
    [[noreturn]] void fatal(int code, const QString &text) override;
    // One line on the terminal, written over as the work goes on; nothing when stderr is not one.
    std::unique_ptr<ProgressDisplay> beginProgress(const QString &title, bool cancellable) override;

    // Exit status of a fatal exit.
    static constexpr int FatalExitStatus = 70;

private:
    bool assumeYes_ = false;
};

// Reads a line from the terminal with echo off (plain stdin when it is not a terminal).
std::optional<QString> ReadSecretLine(const QString &prompt);

} // namespace tarvo
