// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace tarvo {

// Program-wide print choices, read once at start-up and changed by the printer window.
inline QString PrintFontName;   // "Printer"/"FontName", trimmed; empty means the printer's own font
inline int PageLimit = 100;     // "Printer"/"PageLimit": bottom page limit in twips
inline QString SelectedPrinter; // device name reports print to; empty means the system default

// Reads PrintFontName and PageLimit from the settings store.
void LoadPrintSettings();

} // namespace tarvo
