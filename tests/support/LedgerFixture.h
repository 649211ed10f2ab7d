// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/TestEnvironment.h"

#include <QByteArray>
#include <QString>

namespace tarvo {
class Database;
}

namespace tarvo::test {

// The six categories of a new ledger: ID, Sequence and Type are equal.
enum StandardCategory { Assets = 1, Liabilities, Equity, Revenue, CostOfGoods, Expenses };

// Creates a new ledger (CreateLedger) in the test's folder and returns its path; with
// remember, the settings name it as the current ledger.
QString MakeLedger(const TestEnvironment &env, const QString &name = QStringLiteral("Books.mdb"), bool remember = true);

// The bytes of a file, for "left untouched" checks.
QByteArray FileBytes(const QString &path);
void WriteBytes(const QString &path, const QByteArray &bytes);

// Where the file's month totals differ from its lines ("account month: totals / lines", one
// per line), "no month totals" when the table or a trigger is missing; empty when they agree.
QString MonthTotalsMismatch(Database &db);

} // namespace tarvo::test
