// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ledger/Cursor.h"

#include <QDate>
#include <memory>

namespace tarvo {

// The only way into Transactions, one row per voucher line. Created on the remembered
// ledger with a table-type record set on index "ID", its first line current.
class TransactionCore {
public:
    // On the remembered ledger (OpenLedger); throws DbError when there is none.
    TransactionCore();
    explicit TransactionCore(std::shared_ptr<Database> db);

    // Earliest date of the current year's lines (not Prior); 31 December 9999 when none.
    QDate EarliestActiveDate();
    // Calendar year of LatestActiveDate.
    int LatestActiveYear();
    // Latest date of any line, Prior ones included; the zero date when there is none.
    QDate LatestActiveDate();

private:
    std::shared_ptr<Database> db_;
    TableCursor table_;
    std::int64_t currentBookmark_ = 0; // 0: no current line
};

} // namespace tarvo
