// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/StoreFixture.h"

#include <QByteArray>
#include <QStringList>
#include <ostream>

// Failure messages show texts as texts.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace tarvo::test {

// Where the hand-written statements are.
QString DataFile(const char *name);

// A small company on calendar fiscal years, the clock on 1 March 2026: a reconcilable bank
// (1000) and card (2100), profit and loss (3900), income summary (3800), sales (4000), a master
// (5100) with one sub account (5100.1), and supplies (5000).
class InterchangeTest : public StoreTest {
protected:
    void SetUp() override;

    // One stored line (the voucher number goes up by one with each call unless given).
    int line(int account, const QDate &date, const char *amount, const QString &folio = QString(), bool cleared = false,
             int voucher = 0, const QString &description = QStringLiteral("Line"));
    // Voucher 1: a deposit of 500.00 on 2 February; voucher 2: check 1002 of 120.00 on 6 February.
    void depositAndCheck();
    // Every line as "voucher date folio description account amount cleared prior", in ID order.
    QStringList lines();

    int bank = 0, card = 0, pl = 0, incomeSummary = 0, sales = 0, master = 0, sub = 0, supplies = 0;
    int nextVoucher = 1;
};

} // namespace tarvo::test
