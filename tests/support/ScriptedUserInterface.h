// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/UserInterface.h"

#include <QStringList>
#include <deque>
#include <stdexcept>
#include <vector>

namespace tarvo::test {

struct RecordedMessage {
    // "information", "question", "exclamation", "critical", "plain", "warning", "input", "fatal"
    QString kind;
    QString caption;
    QString text;
};

// Thrown where the program would end at once.
struct FatalExit : std::runtime_error {
    FatalExit(int c, const QString &t) : std::runtime_error(t.toStdString()), code(c), text(t) {}
    int code;
    QString text;
};

// A long operation's progress as the program showed it: its title, whether it offered
// Cancel, and the names of its steps in order.
struct RecordedProgress {
    QString title;
    bool cancellable = false;
    QStringList steps;
    QStringList texts;
};

// Records everything the program shows and answers its questions from queues the test
// fills. A question with nothing queued fails the test. Installs itself while alive.
class ScriptedUserInterface : public UserInterface {
public:
    ScriptedUserInterface();
    ~ScriptedUserInterface() override;

    void answer(Answer a) { answers_.push_back(a); }
    void input(std::optional<QString> text) { inputs_.push_back(std::move(text)); }

    const std::vector<RecordedMessage> &messages() const { return messages_; }
    QStringList texts() const; // every recorded text, in order
    int dings() const { return dings_; }
    int pendingAnswers() const { return static_cast<int>(answers_.size() + inputs_.size()); }
    void clear();

    Answer messageBox(MessageIcon icon, const QString &caption, const QString &text, MessageButtons buttons) override;
    void showWarning(const QString &message, const QString &header) override;
    void ding() override { ++dings_; }
    std::optional<QString> inputBox(const QString &title, const QString &prompt, const QString &defaultText,
                                    bool masked) override;
    [[noreturn]] void fatal(int code, const QString &text) override;
    std::unique_ptr<ProgressDisplay> beginProgress(const QString &title, bool cancellable) override;

    const std::vector<RecordedProgress> &progresses() const { return progresses_; }
    // The user presses Cancel once a step of that name has shown.
    void cancelAtStep(const QString &name) { cancelAt_ = name; }

    bool lastInputMasked() const { return lastInputMasked_; }
    // From now on a fatal exit ends the process as tarvo-cli's does (message on stderr, exit
    // status 70), unwinding nothing; for a child process that ExpectFatalExitInChild starts.
    void endProcessOnFatal() { endProcessOnFatal_ = true; }

private:
    std::vector<RecordedMessage> messages_;
    std::vector<RecordedProgress> progresses_;
    QString cancelAt_;
    std::deque<Answer> answers_;
    std::deque<std::optional<QString>> inputs_;
    int dings_ = 0;
    bool lastInputMasked_ = false;
    bool endProcessOnFatal_ = false;
};

} // namespace tarvo::test
