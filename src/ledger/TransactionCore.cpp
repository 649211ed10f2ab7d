// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/TransactionCore.h"

#include "ledger/DbError.h"
#include "ledger/IO.h"

#include <sqlite3.h>

namespace tarvo {

namespace {

QDate dateOr(const SqlValue &value, const QDate &empty)
{
    return value.isNull() ? empty : DateFromText(value.toText());
}

} // namespace

TransactionCore::TransactionCore() : TransactionCore(RequireLedger()) {}

TransactionCore::TransactionCore(std::shared_ptr<Database> db)
    : db_(db), table_(std::move(db), QStringLiteral("Transactions"))
{
    table_.setIndex(QStringLiteral("ID"));
    if (table_.first())
        currentBookmark_ = table_.bookmark();
}

QDate TransactionCore::EarliestActiveDate()
{
    return dateOr(db_->queryValue(QStringLiteral("SELECT MIN (Date) AS MD FROM [Transactions] WHERE [Prior] = FALSE;")),
                  MaxDate);
}

int TransactionCore::LatestActiveYear()
{
    return LatestActiveDate().year();
}

QDate TransactionCore::LatestActiveDate()
{
    return dateOr(db_->queryValue(QStringLiteral("SELECT MAX (Date) AS MD FROM [Transactions];")), ZeroDate);
}

} // namespace tarvo
