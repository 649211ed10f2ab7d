// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/TextUtil.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>

namespace tarvo {

// Every character other than a digit, '-' or '.' is dropped first, so "$1,234.50" is kept as
// "1234.50" before the prefix below is taken.
std::optional<Currency> ParseAmount(const QString &text)
{
    std::string kept;
    for (const QChar c : text) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('.'))
            kept.push_back(static_cast<char>(c.unicode()));
    }
    // The longest prefix of the form [-]digits[.digits].
    std::size_t i = 0;
    if (i < kept.size() && kept[i] == '-')
        ++i;
    const std::size_t digitsStart = i;
    while (i < kept.size() && kept[i] >= '0' && kept[i] <= '9')
        ++i;
    bool anyDigit = i > digitsStart;
    if (i < kept.size() && kept[i] == '.') {
        std::size_t j = i + 1;
        while (j < kept.size() && kept[j] >= '0' && kept[j] <= '9')
            ++j;
        // A point with no digits after it is left out of the number: "12." reads as 12.
        if (j > i + 1) {
            anyDigit = true;
            i = j;
        }
    }
    // Text with no digits at all, such as "abc", gives a default Currency value, not nullopt.
    std::optional<Currency> value = Currency();
    if (anyDigit) {
        std::string number = kept.substr(0, i);
        // A bare point gets a leading zero: "-.5" becomes "-0.5" and ".5" becomes "0.5".
        if (number.front() == '-' && number.size() > 1 && number[1] == '.')
            number.insert(1, "0");
        else if (number.front() == '.')
            number.insert(0, "0");
        value = Currency::parse(number);
        // When Currency::parse refuses the digits, the whole result is nullopt.
        if (!value)
            return std::nullopt;
    }
    const QString trimmed = text;
    // The parentheses are checked on the original text: "(12.50)" gives -12.50, and "(-5)" keeps
    // "-5", which is negated to 5; the minimum value is refused rather than negated.
    if (trimmed.startsWith(QLatin1Char('(')) && trimmed.endsWith(QLatin1Char(')'))) {
        if (*value == Currency::min())
            return std::nullopt;
        value = -*value;
    }
    return value;
}

TypedAmount ReadAmount(const QString &typed)
{
    QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    bool negative = false;
    // Plain "()" fails the size check and is later refused as not a number; parentheses and a
    // minus together are refused too, since "(-5)" leaves "-5" with a non-digit.
    if (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')')) && text.size() > 2) {
        negative = true;
        text = text.mid(1, text.size() - 2);
    } else if (text.startsWith(QLatin1Char('-'))) {
        negative = true;
        text = text.mid(1);
    }
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? text : text.left(point);
    const QString decimals = point < 0 ? QString() : text.mid(point + 1);
    const auto digitsOnly = [](const QString &part) {
        return std::all_of(part.begin(), part.end(),
                           [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    };
    // Separators stand between groups of three, so "1,23" is never read as 123.
    const QStringList groups = whole.split(QLatin1Char(','));
    // Nothing on either side of the point, as in "." or "-", is not a number; "5." and ".5" both
    // pass.
    bool valid = digitsOnly(decimals) && !(whole.isEmpty() && decimals.isEmpty());
    for (qsizetype g = 0; valid && g < groups.size(); ++g) {
        const qsizetype size = groups[g].size();
        // One group may have any length; with separators the first group has one to three digits
        // and each later group exactly three: "1,234,567" passes and "1234,567" fails.
        valid = digitsOnly(groups[g]) && (groups.size() == 1 || (g == 0 ? size >= 1 && size <= 3 : size == 3));
    }
    if (!valid)
        return {Currency(), AmountFault::NotANumber};
    // More than two decimals is reported only after the digits passed: "1.005" gives
    // NotWholeCents.
    if (decimals.size() > 2)
        return {Currency(), AmountFault::NotWholeCents};
    const QString plain = (negative ? QStringLiteral("-") : QString()) + groups.join(QString()) +
                          (decimals.isEmpty() ? QString() : QLatin1Char('.') + decimals);
    std::optional<Currency> value = Currency::parse(plain.toStdString());
    // Both a parse failure and the minimum value are reported as TooLarge.
    if (!value || *value == Currency::min())
        return {Currency(), AmountFault::TooLarge};
    return {*value, AmountFault::None};
}

QString AmountFaultText(AmountFault fault)
{
    switch (fault) {
    case AmountFault::None:
        break;
    case AmountFault::NotANumber:
        return NotAnAmountText;
    case AmountFault::NotWholeCents:
        return WholeCentsText;
    case AmountFault::TooLarge:
        return AmountTooLargeText;
    }
    // None falls through the switch to an empty text.
    return QString();
}

bool HasControlCharacter(const QString &text)
{
    // Other_Control is the Unicode Cc category, which includes tab, newline and carriage return.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

QString ControlCharactersToSpaces(QString text)
{
    // Each UTF-16 unit is replaced on its own, so the length does not change.
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return text;
}

double LeadingValue(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('.') && !point)
            point = true;
        else if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            break;
    }
    bool ok = false;
    const double value = text.mid(start, i - start).toDouble(&ok);
    return ok ? value : 0.0;
}

QString IncrementFolio(const QString &text)
{
    const QString folio = text.trimmed();
    qsizetype start = folio.size();
    // Only trailing ASCII digits count, so digits of other scripts end the run; text with no
    // trailing digit comes back trimmed and unchanged.
    while (start > 0 && folio.at(start - 1).isDigit() && folio.at(start - 1).unicode() < 128)
        --start;
    if (start == folio.size())
        return folio;
    // Decimal increment on the text itself, so a run of any length never overflows.
    QString digits = folio.mid(start);
    qsizetype k = digits.size() - 1;
    while (k >= 0) {
        if (digits[k] == QLatin1Char('9')) {
            digits[k] = QLatin1Char('0');
            --k;
        } else {
            digits[k] = QChar(digits[k].unicode() + 1);
            break;
        }
    }
    // All nines carry out of the run: "999" becomes "000", then "1000".
    if (k < 0)
        digits.prepend(QLatin1Char('1'));
    // Leading zeros are dropped but one digit is always kept: "A007" becomes "A8", and "INV099"
    // becomes "INV100".
    qsizetype zeros = 0;
    while (zeros < digits.size() - 1 && digits[zeros] == QLatin1Char('0'))
        ++zeros;
    return folio.left(start) + digits.mid(zeros);
}

QString SqlDate(const QDate &date)
{
    // Month and day are not padded and the year is padded to four digits: month 3, day 5 and year
    // 987 give "#3/5/0987#".
    return QStringLiteral("#%1/%2/%3#").arg(date.month()).arg(date.day()).arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString FileNamePart(const QString &path, QString *folder)
{
    // Either separator counts; with none, cut is -1, so the whole path is the name and the folder
    // is empty. For example, "c:\data\book.tdb" gives "BOOK.TDB", and the folder keeps its
    // trailing separator as "c:\data\".
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    if (folder)
        *folder = cut < 0 ? QString() : path.left(cut + 1);
    return path.mid(cut + 1).toUpper();
}

QString BaseName(const QString &path)
{
    const qsizetype separator = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot inside a folder name is not an extension.
    if (dot > 0 && dot > separator)
        return FileNamePart(path.left(dot));
    // With dot > 0, a name that only starts with a dot, such as ".hidden", is not treated as
    // having an extension.
    return path;
}

bool FileExists(const QString &path)
{
    // An empty path is false without asking the file system.
    return !path.isEmpty() && QFileInfo::exists(path);
}

qsizetype CharacterCount(QStringView text)
{
    qsizetype count = 0;
    // A surrogate pair counts as one character and a lone surrogate as one: a letter followed by a
    // character outside the Basic Multilingual Plane is three UTF-16 units and counts as 2.
    for (qsizetype i = 0; i < text.size(); ++i, ++count) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    return count;
}

} // namespace tarvo
