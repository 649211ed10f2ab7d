// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Clock.h"

#include <optional>

namespace tarvo::Clock {

namespace {
// Filled by Set, usually from tests; while it holds a moment, that moment wins over TARVO_TODAY
// and over the system clock.
std::optional<QDateTime> fixed;

std::optional<QDateTime> fromEnvironment()
{
    const QByteArray text = qgetenv("TARVO_TODAY");
    if (text.isEmpty())
        return std::nullopt;
    const QDate date = QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
    // An impossible date such as 2026-02-30 is treated like no variable, so the real clock is
    // used.
    if (!date.isValid())
        return std::nullopt;
    return QDateTime(date, QTime::currentTime());
}
} // namespace

QDateTime Now()
{
    if (fixed)
        return *fixed;
    // Read once per process, so a later change to TARVO_TODAY is not seen; only the date is kept
    // and the time of day keeps running.
    static const std::optional<QDateTime> env = fromEnvironment();
    if (env)
        return QDateTime(env->date(), QTime::currentTime());
    return QDateTime::currentDateTime();
}

QDate Today()
{
    return Now().date();
}
void Set(const QDateTime &moment)
{
    fixed = moment;
}
void Reset()
{
    fixed.reset();
}

} // namespace tarvo::Clock
