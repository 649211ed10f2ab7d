// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/SqlValue.h"

namespace tarvo {

// Converts between the ledger's ISO date text and Qt dates, and between SqlValue's five stored
// kinds (null, 64-bit integer, double, text, bytes). Writing turns an invalid date into the zero
// date and leaves out a midnight time. Reading gives an invalid value instead of throwing. Each
// toX method switches on the variant's active index, which type() reports as the Type enum.
QString DateText(const QDate &date)
{
    return (date.isValid() ? date : ZeroDate).toString(QStringLiteral("yyyy-MM-dd"));
}

QString DateTimeText(const QDateTime &moment)
{
    if (!moment.isValid())
        return DateText(QDate());
    const QTime t = moment.time();
    // A moment at exactly midnight is written as the date alone, so it gives the same text as its
    // QDate.
    if (t.hour() == 0 && t.minute() == 0 && t.second() == 0)
        return DateText(moment.date());
    return DateText(moment.date()) + QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm:ss"));
}

QDate DateFromText(const QString &text)
{
    return DateTimeFromText(text).date();
}

QDateTime DateTimeFromText(const QString &text)
{
    const QString t = text.trimmed();
    const QDate date = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return QDateTime();
    QTime time(0, 0);
    if (t.size() > 10) {
        // mid(11) skips whatever character separates the date from the time, a space or a 'T'. A
        // 5-character rest such as "14:30" is read as HH:mm and a longer one as HH:mm:ss. A text
        // of exactly 11 characters leaves an empty rest, which reads as an invalid time.
        const QString rest = t.mid(11);
        time = QTime::fromString(rest, rest.size() > 5 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
        if (!time.isValid())
            return QDateTime();
    }
    // UTC: a ledger date-time is a wall-clock reading, never shifted by a zone's rules.
    return QDateTime(date, time, Qt::UTC);
}

std::int64_t SqlValue::toInt64() const
{
    switch (type()) {
    case Type::Integer:
        return std::get<std::int64_t>(v_);
    case Type::Real:
        // The cast truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<std::int64_t>(std::get<double>(v_));
    case Type::Text:
        // QString::toLongLong gives 0 for text that is not a whole number, so "12.5" reads as 0.
        return std::get<QString>(v_).toLongLong();
    default:
        return 0;
    }
}

double SqlValue::toDouble() const
{
    switch (type()) {
    case Type::Integer:
        return static_cast<double>(std::get<std::int64_t>(v_));
    case Type::Real:
        return std::get<double>(v_);
    case Type::Text:
        return std::get<QString>(v_).toDouble();
    default:
        return 0.0;
    }
}

QString SqlValue::toText() const
{
    switch (type()) {
    case Type::Integer:
        return QString::number(std::get<std::int64_t>(v_));
    case Type::Real:
        // 17 significant digits let the text read back as the same double; 0.1 prints as
        // 0.10000000000000001.
        return QString::number(std::get<double>(v_), 'g', 17);
    case Type::Text:
        return std::get<QString>(v_);
    case Type::Blob:
        return QString::fromUtf8(std::get<QByteArray>(v_));
    default:
        return QString();
    }
}

QByteArray SqlValue::toBlob() const
{
    if (type() == Type::Blob)
        return std::get<QByteArray>(v_);
    // Any non-blob value is given as the UTF-8 of its toText, so null gives empty bytes.
    return toText().toUtf8();
}

} // namespace tarvo
