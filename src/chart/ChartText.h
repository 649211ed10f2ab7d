// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace tarvo {

// The number a box's text starts with, as the account boxes read it: leading blanks
// skipped, an optional sign, digits with at most one point; "1000.5x" is 1000.5, and a
// text that starts with no number is 0.
float NumberValue(const QString &text);

} // namespace tarvo
