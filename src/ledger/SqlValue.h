// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/Currency.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

namespace tarvo {

// The zero date of the ledger's date columns, and the "no date" end of the range.
inline const QDate ZeroDate(1899, 12, 30);
inline const QDate MaxDate(9999, 12, 31);

// Date columns hold ISO text: "YYYY-MM-DD", plus " HH:MM:SS" only when a time is present.
// An invalid (null) date is written as the zero date.
QString DateText(const QDate &date);
QString DateTimeText(const QDateTime &moment);
// Reads "YYYY-MM-DD[ HH:MM[:SS]]" (a 'T' also separates); invalid text gives an invalid date.
QDate DateFromText(const QString &text);
QDateTime DateTimeFromText(const QString &text);

// One value handed to or read from the engine. The constructors do the ledger's column
// mapping: Currency as its raw count of ten-thousandths, dates as ISO text, Booleans as
// 0/1, a float widened exactly (so a Single column holds the float's value).
class SqlValue {
public:
    enum class Type { Null, Integer, Real, Text, Blob };

    SqlValue() = default;
    SqlValue(std::nullptr_t) {}
    SqlValue(int v) : v_(static_cast<std::int64_t>(v)) {}
    SqlValue(long v) : v_(static_cast<std::int64_t>(v)) {}
    SqlValue(long long v) : v_(static_cast<std::int64_t>(v)) {}
    SqlValue(bool v) : v_(static_cast<std::int64_t>(v ? 1 : 0)) {}
    SqlValue(double v) : v_(v) {}
    SqlValue(float v) : v_(static_cast<double>(v)) {}
    SqlValue(const QString &v) : v_(v) {}
    SqlValue(const char *v) : v_(QString::fromUtf8(v)) {}
    SqlValue(const QByteArray &v) : v_(v) {}
    SqlValue(Currency v) : v_(v.raw()) {}
    SqlValue(const QDate &v) : v_(DateText(v)) {}
    SqlValue(const QDateTime &v) : v_(DateTimeText(v)) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNull() const { return type() == Type::Null; }

    // Conversions never throw: null reads as 0 or an empty text.
    std::int64_t toInt64() const;
    double toDouble() const;
    QString toText() const;
    QByteArray toBlob() const;

    bool operator==(const SqlValue &o) const { return v_ == o.v_; }

private:
    std::variant<std::monostate, std::int64_t, double, QString, QByteArray> v_;
};

// Column values for an insert or an update, in the order given.
using Fields = std::vector<std::pair<QString, SqlValue>>;

} // namespace tarvo
