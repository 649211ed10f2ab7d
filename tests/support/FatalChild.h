// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/TerminalUserInterface.h"
#include "support/ScriptedUserInterface.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace tarvo::test {

// Expects action to take the fatal exit with code and text. It runs in a child process that
// ends there as the program does: a window handler's fatal exit must not be unwound by an
// exception through Qt's event delivery, which Qt does not support (and which leaks).
inline void ExpectFatalExitInChild(ScriptedUserInterface &ui, const std::function<void()> &action, int code,
                                   const QString &text)
{
    std::string pattern;
    for (const char c : QStringLiteral("Fatal error %1: %2").arg(code).arg(text).toStdString()) {
        if (std::string_view(".[]{}()\\*+?^$|").find(c) != std::string_view::npos)
            pattern += '\\';
        pattern += c;
    }
    // The child runs the test again from its start in a fresh process (a fork would copy Qt's
    // threads' locks); its temporary folders, which it never removes, go into one of ours.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir childTemp;
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", childTemp.path().toLocal8Bit());
    EXPECT_EXIT(
        {
            ui.endProcessOnFatal();
            action();
        },
        ::testing::ExitedWithCode(TerminalUserInterface::FatalExitStatus), pattern);
    if (tmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmp);
}

} // namespace tarvo::test
