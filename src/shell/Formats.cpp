// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Formats.h"

#include <QRegularExpression>
#include <cmath>

namespace tarvo {

const QLocale &LedgerLocale()
{
    // Fixed to US English, so month names, day names and AM/PM read the same whatever the system
    // locale is.
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

namespace {

// Groups the digits of a plain "1234567.89" as "1,234,567.89".
QString groupThousands(const std::string &plain)
{
    // Only the whole part is grouped; the point and the decimals are copied unchanged.
    const auto point = plain.find('.');
    const std::string whole = plain.substr(0, point);
    std::string grouped;
    int count = 0;
    for (auto it = whole.rbegin(); it != whole.rend(); ++it) {
        // A comma goes before every third digit counted from the right: 1234567 gives 1,234,567.
        if (count != 0 && count % 3 == 0)
            grouped.insert(grouped.begin(), ',');
        grouped.insert(grouped.begin(), *it);
        ++count;
    }
    if (point != std::string::npos)
        grouped += plain.substr(point);
    return QString::fromStdString(grouped);
}

QString absoluteMoney(Currency amount)
{
    // Rounded to two places by toPlain, half away from zero; the sign is dropped so each caller
    // decides how to show it.
    std::string plain = amount.toPlain(2);
    if (!plain.empty() && plain.front() == '-')
        plain.erase(0, 1);
    return groupThousands(plain);
}

} // namespace

QString FormatMoney(Currency amount)
{
    return absoluteMoney(amount);
}

// Negatives go in parentheses, so -1234.5 shows as (1,234.50); an exact zero is a bare 0, not
// 0.00.
QString FormatMoneySigned(Currency amount)
{
    if (amount.isZero())
        return QStringLiteral("0");
    if (amount.isNegative())
        return QLatin1Char('(') + absoluteMoney(amount) + QLatin1Char(')');
    return absoluteMoney(amount);
}

QString FormatPercent(double ratio)
{
    // The ratio becomes tenths of a percent by magnitude, so the sign is lost: 0.1234 gives 123.4,
    // which rounds to 123 and prints as 12.3.
    const double tenths = std::round(std::fabs(ratio) * 1000.0);
    const long long whole = static_cast<long long>(tenths) / 10;
    const long long tenth = static_cast<long long>(tenths) % 10;
    // A zero whole part is left out, so 0.005 (half a percent) shows as .5.
    const QString wholeText = whole == 0 ? QString() : QString::number(whole);
    return wholeText + QLatin1Char('.') + QString::number(tenth);
}

QString FormatPercent(Currency ratio)
{
    // Converted to double, then formatted as above.
    return FormatPercent(ratio.toDouble());
}

QString MediumDate(const QDate &date)
{
    return LedgerLocale().toString(date, QStringLiteral("dd-MMM-yy"));
}
QString LongDate(const QDate &date)
{
    return LedgerLocale().toString(date, QStringLiteral("dddd, MMMM d, yyyy"));
}
QString MediumTime(const QTime &time)
{
    return LedgerLocale().toString(time, QStringLiteral("hh:mm AP"));
}
QString MonthYear(const QDate &date)
{
    return LedgerLocale().toString(date, QStringLiteral("MMMM, yyyy"));
}
QString MonthName(const QDate &date)
{
    return LedgerLocale().toString(date, QStringLiteral("MMMM"));
}
QString ShortDate(const QDate &date)
{
    return LedgerLocale().toString(date, QStringLiteral("M/d/yy"));
}

QString EntryDate(const QDate &date)
{
    return LedgerLocale().toString(date, EntryDateFormat);
}

std::optional<QDate> ReadTypedDate(const QString &typed)
{
    const QString text = typed.trimmed();
    // The separator is captured and must repeat as the same character, so 12/20-2026 is not a
    // date.
    static const QRegularExpression monthFirst(QStringLiteral("^(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{4})$"));
    static const QRegularExpression digits(QStringLiteral("^(\\d{2})(\\d{2})(\\d{4})$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    int year = 0, month = 0, day = 0;
    // Only the dashed form takes the year first; the other two take the month first, and eight
    // bare digits read as MMDDYYYY, so 12202026 is 12/20/2026.
    if (const QRegularExpressionMatch m = iso.match(text); m.hasMatch()) {
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    } else if (const QRegularExpressionMatch m = monthFirst.match(text); m.hasMatch()) {
        month = m.captured(1).toInt();
        day = m.captured(3).toInt();
        year = m.captured(4).toInt();
    } else if (const QRegularExpressionMatch m = digits.match(text); m.hasMatch()) {
        month = m.captured(1).toInt();
        day = m.captured(2).toInt();
        year = m.captured(3).toInt();
    } else {
        return std::nullopt;
    }
    // QDate takes 2/30 as invalid, never as a day of March.
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

bool MayBecomeDate(const QString &text)
{
    // Only the characters and the length are checked: up to ten digits, slashes, points or dashes,
    // with spaces allowed around them. So 99/99 still counts as possible, and ReadTypedDate
    // decides later.
    static const QRegularExpression partial(QStringLiteral("^\\s*[0-9/.-]{0,10}\\s*$"));
    return partial.match(text).hasMatch();
}

} // namespace tarvo
