// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/DesktopShell.h"

#include "Version.h"
#include "shell/AutomationIds.h"
#include "shell/Settings.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>

namespace tarvo {

DesktopShell::DesktopShell(QApplication &app)
{
    app.setApplicationName(AppTitle);
    app.setApplicationVersion(QStringLiteral(TARVO_VERSION_TEXT));
    app.setOrganizationName(Settings::AppName);
    app.setWindowIcon(QIcon(QStringLiteral(":/icons/tarvo.png")));
    // Lets a Wayland desktop match the windows to the installed desktop entry and its icon.
    app.setDesktopFileName(QStringLiteral("tarvo"));
    InstallUserInterface(&ui_);
    InstallAutomationIds();
}

DesktopShell::~DesktopShell()
{
    InstallUserInterface(nullptr);
}

void RememberLedgerFromCommandLine(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i].isEmpty() || arguments[i].startsWith(QLatin1Char('-')))
            continue;
        // A remembered path must still lead to the same file from another working folder.
        Settings::SetCurrentDatabase(QFileInfo(arguments[i]).absoluteFilePath());
        return;
    }
}

} // namespace tarvo
