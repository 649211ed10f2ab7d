// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/ScriptedUserInterface.h"
#include "support/TestEnvironment.h"

#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <ostream>

class QTableWidget;

// Failure messages show texts as texts.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace tarvo::test {

// A new ledger in the test's own folder, remembered as the current one, and the scripted
// interface; the chart is built through the real stores.
class ChartTest : public ::testing::Test {
protected:
    TestEnvironment env;
    ScriptedUserInterface ui;
    QString ledger;

    void SetUp() override;

    // The new category's ID.
    static int AddCategory(const QString &name, int type);
    // The new account's ID (the store's own rules apply; nothing may be asked).
    static int AddAccount(float number, const QString &name, int category, bool reconcilable = false);
    // A posted line of amount on the account.
    static void Post(int account, qint64 amount = 100);
    static int CategoryOf(int account);
    static int Sequence(int category);
    static bool IsMaster(int account);
    static int Parent(int account);
};

// The grid's rows, each as its cells joined by " | ".
QStringList GridRows(const QTableWidget *grid);
// A mouse click on the row's first cell.
void ClickRow(QTableWidget *grid, int row);
// The child with that name; fails the test when there is none.
template <typename T = QWidget> T *Child(const QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QLatin1String(name));
    EXPECT_TRUE(found) << name;
    return found;
}

} // namespace tarvo::test
