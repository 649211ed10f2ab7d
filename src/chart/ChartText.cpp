// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/ChartText.h"

#include <algorithm>
#include <limits>

namespace tarvo {

// Reads characters only while they fit the pattern, so the text after the number is never looked
// at; an exponent such as "2e3" stops at the "e" and gives 2.
float NumberValue(const QString &text)
{
    QString number;
    bool point = false;
    int i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        number += text[i++];
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        // A second point ends the number like any other non-digit, so "1.2.3" reads as 1.2.
        if (c == QLatin1Char('.') && !point)
            point = true;
        else if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            break;
        number += c;
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    // Nothing collected, as from "abc", or a lone sign, as from "-x", fails to convert and gives
    // 0.
    if (!ok)
        return 0.0f;
    // Far out of range is still out of range, without overflowing the float.
    constexpr double largest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -largest, largest));
}

} // namespace tarvo
