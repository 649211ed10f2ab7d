// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>

namespace tarvo {

class Voucher;
struct VoucherHeader;

// Vouchers dated before this day are refused: nothing older is a bookkeeping date.
inline const QDate EarliestVoucherDate{1900, 1, 1};

// The date rule: from 1 January 1900 to one year after the fiscal year end, so a mistyped
// year is refused instead of moving the fiscal year end by centuries. Empty when the date
// is allowed, else what the user is told.
QString VoucherDateFault(const QDate &date, const QDate &fiscalYearEnds);

// The rules every voucher written to the ledger keeps, whoever writes it (the window,
// tarvo-cli, the sample ledgers): the folio and the descriptions fit their columns and hold
// no control characters, the date keeps the date rule and every amount is in whole cents.
// Only what is written is held to them: rows left as they are, and an amount a posted row
// already had (on its own side or the other), stay as older ledgers stored them. Empty when
// the voucher may be written, else the first fault's text.
QString VoucherFault(const Voucher &voucher, const VoucherHeader &header, const QDate &fiscalYearEnds);

} // namespace tarvo
