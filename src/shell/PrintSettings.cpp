// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/PrintSettings.h"

#include "shell/Settings.h"

namespace tarvo {

// Fills a PrintSettings from the stored font name and page limit, leaving Printer empty so the
// system default is used.
PrintSettings LoadPrintSettings()
{
    PrintSettings print;
    print.FontName = Settings::FontName();
    print.PageLimit = Settings::PageLimit();
    return print;
}

} // namespace tarvo
