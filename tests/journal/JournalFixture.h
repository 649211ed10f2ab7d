// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/Currency.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestEnvironment.h"

#include <QDate>
#include <QString>
#include <functional>
#include <initializer_list>
#include <utility>

namespace tarvo {
class ControlCore;
}

namespace tarvo::test {

// The standard categories of a new ledger.
enum StandardCategory { Assets = 1, Liabilities = 2, Equity = 3, Revenue = 4, CostOfSales = 5, Expenses = 6 };

// A new ledger in the test's folder, remembered as the current one, built through the real
// stores with the clock on 15 June 2026 (so its fiscal year ends on 31 December 2026).
class JournalLedger {
public:
    explicit JournalLedger(const TestEnvironment &env, const QString &name = QStringLiteral("Books.mdb"));
    const QString &path() const { return path_; }

    // Saves an account through the account store; its ID.
    int account(float number, const QString &name, int category);
    // Posts one voucher with the next voucher number; lines are (account ID, amount).
    void post(const QDate &date, std::initializer_list<std::pair<int, Currency>> lines,
              const QString &folio = QStringLiteral("GJ-1"));
    // Changes the Control row.
    void control(const std::function<void(ControlCore &)> &change);

private:
    QString path_;
};

inline Currency Money(std::int64_t units)
{
    return Currency::fromUnits(units);
}

} // namespace tarvo::test
