// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "periodend/CloseYear.h"
#include "support/StoreFixture.h"

#include <QStringList>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

namespace tarvo {
class Database;
}

// Failure messages show texts as texts.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace tarvo::test {

// What a ledger's books are, whatever IDs and Prior marks its lines carry: every line as
// "voucher account date folio description amount cleared", sorted, and every account's
// balance after each day it has lines on.
struct Books {
    QStringList lines;
    std::map<int, std::map<QString, std::int64_t>> balances; // account -> date -> balance at the day's end

    bool operator==(const Books &) const = default;
};
Books BooksOf(Database &db);
// The account's balance at the end of the day (the last figure on or before it).
std::int64_t BalanceOn(const Books &books, int account, const QString &day);
// Balances only: equal balances on every date of either ledger.
bool SameBalances(const Books &a, const Books &b);

// Where a ledger breaks the rule a close leaves: every voucher's lines not brought forward
// sum to zero, and all the lines brought forward together sum to zero. Empty when it holds.
QString BalanceBreaks(Database &db);

// A small company with calendar fiscal years, 2025 the oldest, the clock on 1 March 2026.
// Accounts get their IDs in this order (the first two as an earlier version's ledger has
// them): bank (1000, reconcilable), profit and loss (3900), income summary (3800), cash
// (1100), payable (2000), capital (3000), sales (4000), supplies (5000).
class PeriodEndTest : public StoreTest {
protected:
    void SetUp() override;

    struct Line {
        int account;
        const char *amount;
        bool cleared = false;
    };
    // One voucher (its lines should balance), in posting order.
    void voucher(int number, const QDate &date, std::initializer_list<Line> lines,
                 const QString &description = QStringLiteral("Line"));
    std::shared_ptr<Database> ledger();
    // Closes the earliest open year into target (the proposed file when empty).
    ClosingResult close(const QString &target = QString());
    Currency balance(int account);
    // The lines of an account as "date amount cleared prior", in ID order.
    QStringList linesOf(int account);

    int bank = 0, pl = 0, incomeSummary = 0, cash = 0, payable = 0, capital = 0, sales = 0, supplies = 0;
};

} // namespace tarvo::test
