// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListWidget>
#include <QStringList>

namespace tarvo::test {

// The texts of a list's entries, in list order.
inline QStringList ListEntries(const QListWidget *list)
{
    QStringList out;
    for (int row = 0; row < list->count(); ++row)
        out << list->item(row)->text();
    return out;
}

// The texts of the marked entries, in list order.
inline QStringList MarkedEntries(const QListWidget *list)
{
    QStringList out;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected())
            out << list->item(row)->text();
    return out;
}

} // namespace tarvo::test
