// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/PrintSettings.h"

#include "shell/Settings.h"

namespace tarvo {

void LoadPrintSettings()
{
    PrintFontName = Settings::FontName();
    PageLimit = Settings::PageLimit();
}

} // namespace tarvo
