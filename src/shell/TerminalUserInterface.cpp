// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/TerminalUserInterface.h"

#include "shell/Progress.h"

#include <QElapsedTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace tarvo {

namespace {

// Whether a progress line stands unfinished on the terminal: a message clears it first.
bool lineOnScreen = false;

// A progress line left on screen is first erased with a carriage return and the ANSI
// erase-to-end-of-line code, so the message gets the line to itself; the text goes out as UTF-8,
// ends with a newline and is flushed at once.
void writeErr(const QString &text)
{
    if (lineOnScreen) {
        std::fputs("\r\033[K", stderr);
        lineOnScreen = false;
    }
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

std::optional<QString> readLine()
{
    std::string line;
    // End of input or a read error gives nullopt; getline drops the newline.
    if (!std::getline(std::cin, line))
        return std::nullopt;
    return QString::fromStdString(line);
}

// The terminal's settings while a password is read with echo off, for a signal that ends
// the program meanwhile (Ctrl-C, Ctrl-\\, a hang-up, kill): the terminal gets its echo back.
termios echoing;
// sig_atomic_t lets the handler read the flag; it is 1 only while echo is off, so the handler
// touches the terminal only then.
volatile std::sig_atomic_t silenced = 0;
constexpr int EndingSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

// The default action is restored and the same signal raised again, so the process ends the way
// that signal normally ends it instead of returning from the handler.
void restoreEchoAndEnd(int signal)
{
    if (silenced)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &echoing);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Redrawn at most ten times a second, and only when the line would change; a step whose
// share is not known counts its seconds instead. The line is ended when the work ends, so
// what the command says next starts on its own line.
class TerminalProgress : public ProgressDisplay {
public:
    explicit TerminalProgress(const QString &title) : title_(title)
    {
        sinceDrawn_.start();
        sinceStep_.start();
    }
    ~TerminalProgress() override
    {
        // The last line is written out in full, since a throttled change may not have been drawn,
        // and then ended with a newline; a display that never drew writes nothing.
        if (!line_.isEmpty()) {
            draw();
            std::fputc('\n', stderr);
            std::fflush(stderr);
        }
        lineOnScreen = false;
    }

    void show(const ProgressStep &step) override
    {
        // The seconds count restarts when the step's text changes or it switches between a known
        // and an unknown share; for example, the same text going from 40% to 50% keeps the clock.
        if (step.text != step_.text || (step.percent < 0) != (step_.percent < 0))
            sinceStep_.restart();
        step_ = step;
        update();
    }

    bool poll() override
    {
        // Only a step with an unknown share is redrawn here, because its seconds grow without new
        // show calls.
        if (step_.percent < 0)
            update();
        return false;
    }

private:
    void update()
    {
        QString line = title_;
        // For example, title "Import" with step "Reading" at 40 gives "Import: Reading (40%)";
        // with percent -1 after three seconds it gives "Import: Reading (3 s)", and before one
        // second there is no suffix.
        if (!step_.text.isEmpty() && step_.text != title_)
            line += QStringLiteral(": ") + step_.text;
        if (step_.percent >= 0)
            line += QStringLiteral(" (%1%)").arg(step_.percent);
        else if (const qint64 seconds = sinceStep_.elapsed() / 1000; seconds > 0)
            line += QStringLiteral(" (%1 s)").arg(seconds);
        line_ = line.toUtf8();
        // An unchanged line that is already shown is not written again.
        if (line_ == drawn_ && lineOnScreen)
            return;
        // The first line is drawn at once; later changes wait until 100 ms have passed since the
        // last draw, and a skipped change stays in line_ for the next update or the destructor.
        if (!lineOnScreen || sinceDrawn_.elapsed() >= 100)
            draw();
    }

    void draw()
    {
        sinceDrawn_.restart();
        lineOnScreen = true;
        drawn_ = line_;
        std::fputs("\r\033[K", stderr);
        std::fputs(line_.constData(), stderr);
        std::fflush(stderr);
    }

    QString title_;
    ProgressStep step_;
    QByteArray line_;  // what the line says now
    QByteArray drawn_; // what was last written
    QElapsedTimer sinceDrawn_;
    QElapsedTimer sinceStep_;
};

} // namespace

std::unique_ptr<ProgressDisplay> TerminalUserInterface::beginProgress(const QString &title, bool)
{
    // When stderr is redirected, for example to a file, no progress is shown, so no escape codes
    // reach it.
    if (!isatty(STDERR_FILENO))
        return nullptr;
    return std::make_unique<TerminalProgress>(title);
}

Answer TerminalUserInterface::messageBox(MessageIcon, const QString &caption, const QString &text,
                                         MessageButtons buttons)
{
    // The caption is left out when it is empty or is the program's title; otherwise the message
    // reads "caption: text".
    const QString head = caption.isEmpty() || caption == AppTitle ? QString() : caption + QStringLiteral(": ");
    // An Ok-only box prints the message and reads nothing from stdin.
    if (buttons == MessageButtons::Ok) {
        writeErr(head + text);
        return Answer::Ok;
    }
    const bool yesNo = buttons == MessageButtons::YesNo;
    // With --yes the message is printed with the answer taken, and stdin is not read.
    if (assumeYes_) {
        writeErr(head + text + (yesNo ? QStringLiteral(" [yes]") : QStringLiteral(" [ok]")));
        return yesNo ? Answer::Yes : Answer::Ok;
    }
    writeErr(head + text + (yesNo ? QStringLiteral(" [y/N]") : QStringLiteral(" [ok/Cancel]")));
    const auto answer = readLine();
    // End of input counts as an empty answer and so gives No or Cancel; for example, " Y " becomes
    // "y", which gives Yes, or Ok for an ok/Cancel question.
    const QString a = answer ? answer->trimmed().toLower() : QString();
    if (yesNo)
        return (a == QLatin1String("y") || a == QLatin1String("yes")) ? Answer::Yes : Answer::No;
    return (a == QLatin1String("ok") || a == QLatin1String("o") || a == QLatin1String("y")) ? Answer::Ok
                                                                                            : Answer::Cancel;
}

void TerminalUserInterface::showWarning(const QString &message, const QString &header)
{
    writeErr((header.isEmpty() ? QStringLiteral("Warning") : header) + QStringLiteral(": ") + message);
}

void TerminalUserInterface::ding()
{
    if (isatty(STDERR_FILENO)) {
        std::fputc('\a', stderr);
        std::fflush(stderr);
    }
}

std::optional<QString> TerminalUserInterface::inputBox(const QString &title, const QString &prompt,
                                                       const QString &defaultText, bool masked)
{
    // The question reads "title - prompt" with no newline, so the answer is typed on the same
    // line.
    const QString question = (title.isEmpty() ? QString() : title + QStringLiteral(" - ")) + prompt;
    if (masked)
        return ReadSecretLine(question);
    std::fputs(question.toUtf8().constData(), stderr);
    std::fflush(stderr);
    auto line = readLine();
    // An empty line gives the default text; end of input gives nullopt, not the default.
    if (line && line->isEmpty())
        return defaultText;
    return line;
}

void TerminalUserInterface::fatal(int code, const QString &text)
{
    writeErr(QStringLiteral("Fatal error %1: %2").arg(code).arg(text));
    // _Exit skips atexit handlers and stdio flushing, which is why writeErr has already flushed
    // stderr.
    std::_Exit(FatalExitStatus);
}

std::optional<QString> ReadSecretLine(const QString &prompt)
{
    std::fputs(prompt.toUtf8().constData(), stderr);
    std::fflush(stderr);
    // tcgetattr fills echoing, which the signal handler also restores; when stdin is not a
    // terminal or tcgetattr fails, the line is read as it is, with echo.
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &echoing) == 0;
    struct sigaction before[std::size(EndingSignals)] = {};
    if (tty) {
        struct sigaction restore = {};
        restore.sa_handler = restoreEchoAndEnd;
        sigemptyset(&restore.sa_mask);
        // A signal the program ignores stays ignored.
        for (std::size_t i = 0; i < std::size(EndingSignals); ++i) {
            // The former actions are kept in before so they can be put back after the read.
            sigaction(EndingSignals[i], nullptr, &before[i]);
            if (before[i].sa_handler != SIG_IGN)
                sigaction(EndingSignals[i], &restore, nullptr);
        }
        termios silent = echoing;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // The flag is raised before echo goes off, so a signal from then on restores the saved
        // settings.
        silenced = 1;
        // TCSAFLUSH also discards input typed but not yet read, so earlier keystrokes do not
        // become part of the password.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    auto line = readLine();
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &echoing);
        silenced = 0;
        for (std::size_t i = 0; i < std::size(EndingSignals); ++i)
            sigaction(EndingSignals[i], &before[i], nullptr);
        // The user's Enter was not echoed, so the newline is written here to end the prompt line.
        std::fputc('\n', stderr);
    }
    return line;
}

} // namespace tarvo
