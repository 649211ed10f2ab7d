// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reports/PrintJob.h"
#include "support/LedgerFixture.h"
#include "support/ScriptedUserInterface.h"
#include "support/TextPrinters.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

namespace tarvo::test {

// The small bakery every report test prints. Fiscal years end on 31 December; 2024 was
// closed into a balance-forward voucher (number 0, dated 31 December 2024); 2025 is still
// open (a profit of 1,600.00 before this year); 2026 has vouchers in January to March.
// Today is 20 March 2026, 2:07 PM.
//
// The chart: Current Assets (Cash, reconcilable; the master Bank with Checking, and Savings,
// which is empty before January and again after February), Fixed Assets (Equipment),
// Liabilities (Accounts Payable, partly paid in February), Equity
// (Capital, Profit and Loss, Income Summary), Revenue (Sales, Catering), Cost of Goods Sold
// (the master Purchases with 5000.1 Flour and 5000.2 Sugar) and Expenses (Rent).
struct ReportLedgerOptions {
    // false: no cost-of-goods accounts; Purchases and its sub accounts are expenses.
    bool costOfGoods = true;
    // false: one asset category; Equipment is a current asset.
    bool fixedAssets = true;
    // A large sales return in March that leaves the year's revenue below zero.
    bool salesReturn = false;
};

struct ReportLedger {
    int cash, bank, checking, savings, equipment, payable, capital, profitAndLoss, incomeSummary;
    int sales, catering, purchases, flour, sugar, rent;
};

// A new, remembered ledger in the test's folder with the scripted interface and the clock set.
class ReportTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    ReportLedger Build(const ReportLedgerOptions &options = {});

    TestEnvironment env;
    ScriptedUserInterface ui;
    QString path;
};

// The moment the fixture calls "now".
QDateTime FixtureNow();

// The text of a PDF file as pdftotext lays it out; empty when pdftotext is not installed.
QString PdfText(const QString &file);

// Print choices for the tests: DejaVu Sans, the default page limit, the default printer.
inline PrintSettings FixtureOptions()
{
    PrintSettings options;
    options.FontName = QStringLiteral("DejaVu Sans");
    return options;
}

} // namespace tarvo::test
