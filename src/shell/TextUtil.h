// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/Currency.h"

#include <QDate>
#include <QString>
#include <algorithm>
#include <limits>
#include <optional>

namespace tarvo {

// Shown by every caller that refuses an amount ParseAmount could not hold.
inline const QString AmountTooLargeText =
    QStringLiteral("That amount is too large. Amounts must be less than 922,337,203,685,477.58.");

// Money text to currency: keeps digits, '-' and '.', reads the longest number at the
// front of what is left ("1.2.3" reads 1.2, "1-2" reads 1, nothing reads 0), rounds to
// four decimals, and negates a text wrapped in parentheses. nullopt when the value
// does not fit the currency type.
std::optional<Currency> ParseAmount(const QString &text);

// What an amount box or tarvo-cli post was given, read strictly: digits with at most one
// decimal point and with or without thousands separators ("1,234.56"), optionally in
// parentheses or after a leading minus for a negative amount. Empty text reads as zero.
enum class AmountFault { None, NotANumber, NotWholeCents, TooLarge };
struct TypedAmount {
    Currency Value;
    AmountFault Fault = AmountFault::None;
};
TypedAmount ReadAmount(const QString &text);
// What the user is told about an amount ReadAmount refused (empty for None).
QString AmountFaultText(AmountFault fault);
inline const QString NotAnAmountText = QStringLiteral(
    "That is not an amount. Type digits with at most one decimal point, for example 1,234.56 or (25.00).");
inline const QString WholeCentsText = QStringLiteral("Amounts are entered in whole cents: no more than two decimals.");
// Money is kept in cents; finer amounts come only from older ledgers.
constexpr bool IsWholeCents(Currency amount)
{
    return amount.raw() % (Currency::Scale / 100) == 0;
}

// Tabs, line breaks and the other control characters have no place in a stored text.
bool HasControlCharacter(const QString &text);
// The text with each control character replaced by a space.
QString ControlCharactersToSpaces(QString text);
inline const QString ControlCharacterText =
    QStringLiteral("Descriptions, folios and names can't hold tabs, line breaks or other control characters.");

// The number a box's text starts with: leading blanks skipped, an optional sign, digits
// with at most one point ("1010 : Cash" reads 1010, "1000.5x" 1000.5, "Cash" and "" 0).
double LeadingValue(const QString &text);

// LeadingValue held within T's range, a whole type dropping the fraction: a number far too
// large for T reads as T's largest, never as whatever an overflowing conversion gives.
template <typename T> T LeadingNumber(const QString &text)
{
    const double lowest = static_cast<double>(std::numeric_limits<T>::lowest());
    const double largest = static_cast<double>(std::numeric_limits<T>::max());
    return static_cast<T>(std::clamp(LeadingValue(text), lowest, largest));
}

// "A9" -> "A10", "007" -> "8", "X" -> "X"; the text is trimmed first.
QString IncrementFolio(const QString &text);

// #m/d/yyyy# for a date criterion in SQL text.
QString SqlDate(const QDate &date);

// The part after the last '\' or '/', in capitals; folder receives the part up to and
// including that separator.
QString FileNamePart(const QString &path, QString *folder = nullptr);

// FileNamePart of the path without its extension, when the extension's '.' is after
// the first character; otherwise the path as given.
QString BaseName(const QString &path);

bool FileExists(const QString &path);

// How many characters (code points) the text holds, as the ledger file counts a text's length:
// a character outside the basic plane is one, not the two UTF-16 units it takes here.
qsizetype CharacterCount(QStringView text);

} // namespace tarvo
