// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace tarvo {

// The print choices of a run: read at start-up, changed by the printer window, and handed to
// whatever prints. The main window holds them.
struct PrintSettings {
    QString FontName;    // "Printer"/"FontName", trimmed; empty: none chosen yet, and reports refuse to print
    int PageLimit = 100; // "Printer"/"PageLimit": bottom page limit in twips
    QString Printer;     // device name reports print to; empty means the system default
};

// FontName and PageLimit from the settings store; Printer empty.
PrintSettings LoadPrintSettings();

} // namespace tarvo
