// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "journal/Journal.h"
#include "ledger/Database.h"
#include "support/LedgerFixture.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestEnvironment.h"

#include <QDate>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace tarvo::test {

inline Currency Money(double units)
{
    return Currency::fromRaw(static_cast<std::int64_t>(std::llround(units * 10000)));
}

// Saves an ordinary account (a refusal fails the test); its ID.
int SaveTestAccount(AccountCore &accounts, float number, const QString &name, int category);

// A Transactions row as the file holds it.
struct StoredRow {
    int ID = 0;
    int Voucher = 0;
    int Account = 0;
    QDate Date;
    QString Folio;
    QString Description;
    Currency Amount;
    bool Cleared = false;
};

// Every Transactions row of the ledger, in ID order.
std::vector<StoredRow> StoredRows(Database &db);

// A new ledger in the test's folder with a small chart (Cash 1010, Bank 1020, Sales 4000,
// Rent 6000, Voucher difference 6999 set as the ledger's difference account), the fiscal year
// ending 31 December 2026, a journal on it and an empty voucher.
class JournalFixture : public ::testing::Test {
protected:
    void SetUp() override;

    int addAccount(float number, const QString &name, int category);
    // Enters a line (negative: debit) into the voucher.
    void enter(int account, double amount, const QString &description = QString());
    PostRequest request(JournalMode mode = JournalMode::General, const QString &folio = QStringLiteral("GJ-1"),
                        const QDate &date = QDate(2026, 3, 5)) const;
    // Posts a new balanced voucher of the given lines; its number.
    int postVoucher(const std::vector<std::pair<int, double>> &lines, const QDate &date = QDate(2026, 3, 5));

    std::vector<StoredRow> rows() const;
    std::vector<StoredRow> rowsOf(int voucher) const;
    QStringList remembered() const;

    TestEnvironment env;
    ScriptedUserInterface ui;
    QString path;
    std::shared_ptr<Database> db;
    std::unique_ptr<Journal> journal;
    Voucher v;
    int cash = 0, bank = 0, sales = 0, rent = 0, difference = 0;
};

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

} // namespace tarvo::test
