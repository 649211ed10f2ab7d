// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/LedgerFixture.h"

#include "ledger/Database.h"
#include "ledger/NewLedger.h"
#include "shell/Settings.h"

#include <QFile>
#include <gtest/gtest.h>

namespace tarvo::test {

QString MakeLedger(const TestEnvironment &env, const QString &name, bool remember)
{
    // The file is placed in the environment's folder under the given name.
    const QString path = env.file(name);
    const QString previous = Settings::CurrentDatabase();
    // The current-ledger setting is blank while CreateLedger runs. Afterwards it names either the
    // new file or, with remember false, whatever it named before.
    Settings::SetCurrentDatabase(QString());
    EXPECT_TRUE(CreateLedger(path));
    Settings::SetCurrentDatabase(remember ? path : previous);
    return path;
}

QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    // An unreadable or missing file yields empty bytes, so it compares equal to an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Truncate replaces any longer old content completely.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QString MonthTotalsMismatch(Database &db)
{
    // Counts the month-totals table and its three triggers; all four must be present.
    const std::int64_t objects =
        db.queryValue(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('AccountMonths', "
                                     "'AccountMonths_Insert', 'AccountMonths_Delete', 'AccountMonths_Update')"))
            .toInt64();
    if (objects != 4)
        return QStringLiteral("no month totals");
    // A month whose lines net to zero may keep a zero row.
    Statement s =
        db.prepare(QStringLiteral("SELECT Account, Month, SUM(Kept), SUM(Lines) FROM ("
                                  "SELECT Account, Month, Amount AS Kept, 0 AS Lines FROM AccountMonths UNION ALL "
                                  "SELECT Account, substr(Date, 1, 7), 0, Amount FROM Transactions) "
                                  "GROUP BY Account, Month HAVING SUM(Kept) <> SUM(Lines) ORDER BY Account, Month"));
    QStringList out;
    while (s.step())
        out << QStringLiteral("%1 %2: %3 / %4").arg(s.int64(0)).arg(s.text(1)).arg(s.int64(2)).arg(s.int64(3));
    return out.join(QLatin1Char('\n'));
}

} // namespace tarvo::test
