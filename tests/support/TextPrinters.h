// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <ostream>

// Failure messages show texts as texts, a list one entry to a line.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &texts, std::ostream *out)
{
    *out << "{\n";
    for (const QString &t : texts)
        *out << "  \"" << t.toStdString() << "\"\n";
    *out << "}";
}
