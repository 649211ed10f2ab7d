// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/QtUserInterface.h"

#include <QStringList>

class QApplication;

namespace tarvo {

// What the desktop program sets up before its main window loads: the application's
// names and icon, the Qt user interface and the automation names. Lives as long as the
// program.
class DesktopShell {
public:
    explicit DesktopShell(QApplication &app);
    ~DesktopShell();
    DesktopShell(const DesktopShell &) = delete;
    DesktopShell &operator=(const DesktopShell &) = delete;

private:
    QtUserInterface ui_;
};

// `tarvo FILE`: FILE (made absolute) becomes "Database"/"CurrentDatabase". Options
// (starting with '-') are left to Qt; only the first file counts. Called once this copy
// is known to be the only one, so a refused second copy never changes the running
// copy's ledger setting.
void RememberLedgerFromCommandLine(const QStringList &arguments);

} // namespace tarvo
