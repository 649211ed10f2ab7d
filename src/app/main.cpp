// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Tarvo.h"
#include "shell/DesktopShell.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    tarvo::DesktopShell shell(app);
    tarvo::Tarvo window;
    // Not started (another copy runs): a failure for whoever started it.
    if (!window.load())
        return 1;
    return app.exec();
}
