// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace tarvo {

class Journal;
struct VoucherPlan;

struct GeneratorOptions {
    std::int64_t lines = 10000; // voucher lines in all; 0 or at least 2
    int years = 3;              // fiscal years the lines spread over, the last one current
    int accounts = 300;         // BaseAccountCount() to MaxAccountCount
    std::uint64_t seed = 1;
    QString key; // encrypts the new file; empty: a plain file
    int vouchersPerCommit = 2000;
    // Called after each commit with the number of lines written so far.
    std::function<void(std::int64_t)> progress;
};

// What a generated ledger holds.
struct GeneratedLedger {
    QString companyName;
    std::int64_t lines = 0;
    int vouchers = 0;
    int categories = 0;
    int accounts = 0;
    int descriptions = 0; // remembered for Auto Complete
    QDate firstDate;      // of the vouchers (null when there are none)
    QDate lastDate;
    QDate fiscalYearEnds;
};

// Builds a new ledger at path, replacing a file there, through the record stores: the chart
// with its seven default accounts and Auto Complete on, then the vouchers, posted as the
// journals post them (the next voucher number, the journal's folio counter, new
// descriptions remembered), a few thousand vouchers per transaction. The fiscal year end is
// that of a new ledger (31 December of this year); the vouchers spread over the years that
// end there. The same options give the same ledger. Throws DbError, or
// std::invalid_argument for options out of range; false when path is the remembered ledger
// (after its message).
bool GenerateLedger(const QString &path, const GeneratorOptions &options, GeneratedLedger *result = nullptr);

// Posts one planned voucher through the journal's posting, as the generator does: its
// folio taken from the journal's counter as a user would type it, accounts[i] the
// Accounts.ID of the plan's account i. Returns the voucher's number; throws what the posting
// throws (AccountRefused for a line whose account the rule refuses).
int PostPlannedVoucher(Journal &journal, const VoucherPlan &voucher, const std::vector<int> &accounts);

// The demo: the single shop with about a year of vouchers up to today, the last month's
// bank and card lines not yet cleared.
bool BuildDemoLedger(const QString &path, const QString &key, GeneratedLedger *result = nullptr);

} // namespace tarvo
