// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ScriptedUserInterface.h"

#include "shell/Progress.h"
#include "shell/TerminalUserInterface.h"

#include <gtest/gtest.h>

namespace tarvo::test {

namespace {
// MessageIcon::None, and any value the switch does not name, falls through to "plain".
QString kindOf(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QStringLiteral("information");
    case MessageIcon::Question:
        return QStringLiteral("question");
    case MessageIcon::Exclamation:
        return QStringLiteral("exclamation");
    case MessageIcon::Critical:
        return QStringLiteral("critical");
    case MessageIcon::None:
        break;
    }
    return QStringLiteral("plain");
}
// Keeps an index rather than a reference into the vector, because a later beginProgress's
// push_back may reallocate and move the elements, while the index stays valid.
class ScriptedProgress : public ProgressDisplay {
public:
    // index_ is size() - 1, so this constructor must run right after the push_back that added this
    // progress's record.
    ScriptedProgress(std::vector<RecordedProgress> &all, const QString &cancelAt)
        : all_(all), index_(all.size() - 1), cancelAt_(cancelAt)
    {
    }
    void show(const ProgressStep &step) override
    {
        const QString name = QString::fromLatin1(step.name);
        all_[index_].steps << name;
        all_[index_].texts << step.text;
        // Once a step with the cancel name shows, poll() stays true for the rest of the operation;
        // that step is still recorded first.
        if (!cancelAt_.isEmpty() && name == cancelAt_)
            pressed_ = true;
    }
    bool poll() override { return pressed_; }

private:
    std::vector<RecordedProgress> &all_;
    std::size_t index_;
    QString cancelAt_;
    bool pressed_ = false;
};

} // namespace

std::unique_ptr<ProgressDisplay> ScriptedUserInterface::beginProgress(const QString &title, bool cancellable)
{
    progresses_.push_back({title, cancellable, {}, {}});
    // A non-cancellable progress gets an empty cancel name, so its poll() never reports a press.
    return std::make_unique<ScriptedProgress>(progresses_, cancellable ? cancelAt_ : QString());
}

ScriptedUserInterface::ScriptedUserInterface()
{
    InstallUserInterface(this);
}

ScriptedUserInterface::~ScriptedUserInterface()
{
    InstallUserInterface(nullptr);
    // Queued answers left over mean the test expected a question the program never asked.
    EXPECT_TRUE(answers_.empty()) << answers_.size() << " scripted answers were never asked for";
    EXPECT_TRUE(inputs_.empty()) << inputs_.size() << " scripted inputs were never asked for";
}

QStringList ScriptedUserInterface::texts() const
{
    QStringList out;
    for (const auto &m : messages_)
        out << m.text;
    return out;
}

void ScriptedUserInterface::clear()
{
    messages_.clear();
    dings_ = 0;
}

Answer ScriptedUserInterface::messageBox(MessageIcon icon, const QString &caption, const QString &text,
                                         MessageButtons buttons)
{
    messages_.push_back({kindOf(icon), caption, text});
    // Boxes with only OK are answered without touching the queue.
    if (buttons == MessageButtons::Ok)
        return Answer::Ok;
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected question: [" << caption.toStdString() << "] " << text.toStdString();
        // With nothing queued, the failure is recorded and the box is answered No for YesNo, or
        // Cancel for any other buttons.
        return buttons == MessageButtons::YesNo ? Answer::No : Answer::Cancel;
    }
    const Answer a = answers_.front();
    answers_.pop_front();
    return a;
}

void ScriptedUserInterface::showWarning(const QString &message, const QString &header)
{
    // An empty header is recorded as "Warning", and each warning also counts as a ding.
    messages_.push_back({QStringLiteral("warning"), header.isEmpty() ? QStringLiteral("Warning") : header, message});
    ++dings_;
}

std::optional<QString> ScriptedUserInterface::inputBox(const QString &title, const QString &prompt, const QString &,
                                                       bool masked)
{
    // The default text is not recorded; the prompt is stored as the message text.
    messages_.push_back({QStringLiteral("input"), title, prompt});
    lastInputMasked_ = masked;
    if (inputs_.empty()) {
        ADD_FAILURE() << "unexpected input box: [" << title.toStdString() << "] " << prompt.toStdString();
        return std::nullopt;
    }
    std::optional<QString> value;
    // The swap moves the queued value out, so a queued nullopt is returned unchanged.
    value.swap(inputs_.front());
    inputs_.pop_front();
    return value;
}

void ScriptedUserInterface::fatal(int code, const QString &text)
{
    messages_.push_back({QStringLiteral("fatal"), QStringLiteral("Fatal Error"), text});
    // With endProcessOnFatal_, the terminal interface's fatal ends the process, as the header
    // says, so the throw is reached only otherwise.
    if (endProcessOnFatal_)
        TerminalUserInterface().fatal(code, text);
    throw FatalExit(code, text);
}

} // namespace tarvo::test
