// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/TerminalUserInterface.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace tarvo {

namespace {

void writeErr(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

std::optional<QString> readLine()
{
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    return QString::fromStdString(line);
}

} // namespace

Answer TerminalUserInterface::messageBox(MessageIcon, const QString &caption, const QString &text,
                                         MessageButtons buttons)
{
    const QString head = caption.isEmpty() || caption == AppTitle ? QString() : caption + QStringLiteral(": ");
    if (buttons == MessageButtons::Ok) {
        writeErr(head + text);
        return Answer::Ok;
    }
    const bool yesNo = buttons == MessageButtons::YesNo;
    if (assumeYes_) {
        writeErr(head + text + (yesNo ? QStringLiteral(" [yes]") : QStringLiteral(" [ok]")));
        return yesNo ? Answer::Yes : Answer::Ok;
    }
    writeErr(head + text + (yesNo ? QStringLiteral(" [y/N]") : QStringLiteral(" [ok/Cancel]")));
    const auto answer = readLine();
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
    const QString question = (title.isEmpty() ? QString() : title + QStringLiteral(" - ")) + prompt;
    if (masked)
        return ReadSecretLine(question);
    std::fputs(question.toUtf8().constData(), stderr);
    std::fflush(stderr);
    auto line = readLine();
    if (line && line->isEmpty())
        return defaultText;
    return line;
}

void TerminalUserInterface::fatal(int code, const QString &text)
{
    writeErr(QStringLiteral("Fatal error %1: %2").arg(code).arg(text));
    std::_Exit(FatalExitStatus);
}

std::optional<QString> ReadSecretLine(const QString &prompt)
{
    std::fputs(prompt.toUtf8().constData(), stderr);
    std::fflush(stderr);
    termios old{};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios silent = old;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    auto line = readLine();
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
        std::fputc('\n', stderr);
    }
    return line;
}

} // namespace tarvo
