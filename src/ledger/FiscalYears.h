// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/Currency.h"

#include <QDate>
#include <memory>

namespace tarvo {

class Database;

// The range of fiscal years the current year's lines touch, from the earliest line not
// brought forward to the fiscal year end (lines after the year end do not move LastYear);
// returns the number of years, 1 when there are no current lines.
int FiscalYearSpan(const std::shared_ptr<Database> &db, int &firstYear, int &lastYear);
// The same on the remembered ledger; throws DbError when there is none.
int FiscalYearSpan(int &firstYear, int &lastYear);

// The accumulated profit (positive) or loss of every Revenue, Cost Of Goods Sold and
// Expense account before the date.
Currency ProfitBefore(const std::shared_ptr<Database> &db, const QDate &date);
// The same on the remembered ledger.
Currency ProfitBefore(const QDate &date);

} // namespace tarvo
