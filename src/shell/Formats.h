// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>
#include <optional>

namespace tarvo {

// The ledger's texts are US English whatever the desktop's locale is.
const QLocale &LedgerLocale();

// "#,0.00" of the absolute value: the column carries the sign.
QString FormatMoney(Currency amount);
// Negatives in parentheses, zero as "0".
QString FormatMoneySigned(Currency amount);
// Absolute value times 100 as "#.0" (no leading zero: 0.005 gives ".5").
QString FormatPercent(double ratio);
QString FormatPercent(Currency ratio);

QString MediumDate(const QDate &date); // 05-Mar-26
QString LongDate(const QDate &date);   // Thursday, March 5, 2026
QString MediumTime(const QTime &time); // 02:07 PM
QString MonthYear(const QDate &date);  // March, 2026
QString MonthName(const QDate &date);  // March
QString ShortDate(const QDate &date);  // 3/5/26
// The date boxes' form, as a date is typed: 3/5/2026.
inline const QString EntryDateFormat = QStringLiteral("M/d/yyyy");
QString EntryDate(const QDate &date);
// A date typed in a date box, in the usual forms: 12/20/2026 (also with '-' or '.'),
// 12202026 and 2026-12-20. nullopt for anything else, an impossible date included.
std::optional<QDate> ReadTypedDate(const QString &text);
// Whether text may still become a date as more is typed (digits and separators only).
bool MayBecomeDate(const QString &text);

} // namespace tarvo
