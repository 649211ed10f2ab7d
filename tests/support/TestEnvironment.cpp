// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestEnvironment.h"

#include "shell/Clock.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace tarvo::test {

TestEnvironment::TestEnvironment()
{
    QDir(dir_.path()).mkpath(QStringLiteral("config"));
    const QString config = dir_.filePath(QStringLiteral("config"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    // The single-copy lock lives in the runtime folder: each test gets its own, so tests
    // running side by side never see each other's program as "already running".
    QDir(dir_.path()).mkpath(QStringLiteral("runtime"));
    const QString runtime = dir_.filePath(QStringLiteral("runtime"));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    Clock::Reset();
}

TestEnvironment::~TestEnvironment()
{
    Clock::Reset();
}

QString ProgramPath(const QString &name)
{
    return QStringLiteral(TARVO_BINARY_DIR) + QStringLiteral("/src/app/") + name;
}

} // namespace tarvo::test
