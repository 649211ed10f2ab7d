// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/LedgerFixture.h"

#include "ledger/NewLedger.h"
#include "shell/Settings.h"

#include <QFile>
#include <gtest/gtest.h>

namespace tarvo::test {

QString MakeLedger(const TestEnvironment &env, const QString &name, bool remember)
{
    const QString path = env.file(name);
    const QString previous = Settings::CurrentDatabase();
    Settings::SetCurrentDatabase(QString());
    EXPECT_TRUE(CreateLedger(path));
    Settings::SetCurrentDatabase(remember ? path : previous);
    return path;
}

QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace tarvo::test
