// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "interchange/BankStatement.h"

#include <memory>

namespace tarvo {

class Database;

struct PostedStatementLine {
    int Voucher = 0;
    int Row = 0; // the reconciled account's new line
};

inline const QString SameAccountText = QStringLiteral("Choose an account other than the one being reconciled.");

// Posts a statement line that matched nothing as a two-line General Journal voucher: the
// reconciled account (a deposit as a debit) against the account given, dated as the statement
// line, its check number as the folio (else the journal's folio as it stands), its text as
// the description. Through the journal's one write, so every posting rule holds: throws
// Refusal (AccountRefused for an account a line can't take) or DbError with nothing written.
PostedStatementLine PostStatementLine(const std::shared_ptr<Database> &db, int account, int against,
                                      const StatementLine &line);

} // namespace tarvo
