// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QListWidget>
#include <QString>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace tarvo::test {

// The child with that name; fails the test when there is none.
template <typename T = QWidget> T *Child(const QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QLatin1String(name));
    EXPECT_TRUE(found) << name;
    return found;
}

// A mouse click on the list's one entry with that text (with Ctrl: added to the selection).
inline void ClickEntry(QListWidget *list, const QString &text, Qt::KeyboardModifiers modifiers = {})
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    list->scrollToItem(found.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(found.front()).center());
}

// With TARVO_SCREENS=DIR, a picture of the window for looking at.
inline void KeepPicture(QWidget *window, const char *name)
{
    const QString folder = qEnvironmentVariable("TARVO_SCREENS");
    if (!folder.isEmpty())
        window->grab().save(QDir(folder).filePath(QLatin1String(name) + QStringLiteral(".png")));
}

} // namespace tarvo::test
