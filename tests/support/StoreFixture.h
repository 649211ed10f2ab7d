// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ledger/AccountCore.h"
#include "ledger/TransactionCore.h"
#include "support/LedgerFixture.h"
#include "support/ScriptedUserInterface.h"

#include <gtest/gtest.h>

namespace tarvo::test {

inline Currency Money(const char *text)
{
    return *Currency::parse(text);
}

// A new, remembered ledger in a folder of its own, with the scripted user interface.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { path = MakeLedger(env); }

    // A new account saved through the store (refusals fail the test); its ID.
    int addAccount(float number, const QString &name, int category, bool reconcilable = false);
    // One posted line.
    void post(int account, const QDate &date, Currency amount, int voucher = 1, bool prior = false,
              const QString &description = QStringLiteral("Line"));
    // The first column of a query's first row, as an integer.
    std::int64_t scalar(const QString &sql);

    TestEnvironment env;
    ScriptedUserInterface ui;
    QString path;
};

} // namespace tarvo::test
