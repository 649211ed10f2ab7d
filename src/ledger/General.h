// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/Currency.h"

#include <QDate>
#include <QString>

namespace tarvo {

// The password the ledger was opened with, kept in memory for the whole run (empty at
// start) and passed on every open. It is never written anywhere.
void SetLedgerPassword(const QString &text);
// Exact, case-sensitive comparison with the kept password.
bool IsLedgerPassword(const QString &text);
const QString &LedgerPassword();

// The range of fiscal years the current year's lines touch, from the earliest line not
// brought forward to the fiscal year end (lines after the year end do not move LastYear);
// returns the number of years, 1 when there are no current lines. Works on the remembered
// ledger; throws DbError when there is none.
int FiscalYearSpan(int &firstYear, int &lastYear);

// The accumulated profit (positive) or loss of every Revenue, Cost Of Goods Sold and
// Expense account before the date, on the remembered ledger.
Currency ProfitBefore(const QDate &date);

} // namespace tarvo
