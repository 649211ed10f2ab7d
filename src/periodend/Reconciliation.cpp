// SPDX-License-Identifier: GPL-3.0-or-later
#include "periodend/Reconciliation.h"

#include "ledger/Database.h"
#include "ledger/RecordSet.h"
#include "ledger/SqlDialect.h"
#include "ledger/TransactionCore.h"
#include "shell/Formats.h"
#include "shell/UserInterface.h"

#include <sqlite3.h>

namespace tarvo {

QString ReconcilableAccount::Text() const
{
    return AccountNumberText(Number) + QStringLiteral(" : ") + Name;
}

std::vector<ReconcilableAccount> ReconcilableAccounts(const std::shared_ptr<Database> &db)
{
    std::vector<ReconcilableAccount> accounts;
    // SELECT * fixes no column order, so each column's index is looked up by name once, before the
    // loop, and reused for every row.
    Statement s = db->prepare(SqlDialect::Translate(QStringLiteral("SELECT * FROM Accounts WHERE Reconcilable = True") +
                                                    QStringLiteral(" ORDER BY Number;")));
    const int id = s.columnIndex(QStringLiteral("ID"));
    const int number = s.columnIndex(QStringLiteral("Number"));
    const int name = s.columnIndex(QStringLiteral("Name"));
    while (s.step())
        accounts.push_back({static_cast<int>(s.int64(id)), static_cast<float>(s.real(number)), s.text(name)});
    return accounts;
}

QString ReconcileBalanceText(Currency balance)
{
    const QString figure = FormatMoney(balance);
    // A zero balance counts as plain and so never gets parentheses; only a figure above zero is
    // wrapped.
    return balance.isNegative() || balance.isZero() ? figure : QLatin1Char('(') + figure + QLatin1Char(')');
}

QString CheckColumnText(Currency amount)
{
    // Zero falls on the Check side, because only a negative amount moves a figure to the Deposit
    // column.
    return amount.isNegative() ? QString() : FormatMoney(amount);
}

QString DepositColumnText(Currency amount)
{
    return amount.isNegative() ? FormatMoney(amount) : QString();
}

Reconciliation::Reconciliation(std::shared_ptr<Database> db) : db_(std::move(db)) {}

void Reconciliation::SelectAccount(int account)
{
    // The account is checked before account_ changes; the header calls a missing account the fatal
    // exit 32.
    if (db_->queryValue(QStringLiteral("SELECT COUNT(*) FROM Accounts WHERE ID = ?1"), {account}).toInt64() == 0)
        AccountNotFound(32);
    account_ = account;
    Reload();
}

void Reconciliation::SetShowAll(bool all)
{
    showAll_ = all;
    // Reload rebuilds every row from its stored Cleared flag, so ticks not yet saved are lost when
    // the view switches.
    Reload();
}

const ReconcileRow *Reconciliation::Row(int id) const
{
    // The search is linear, and the pointer it returns is only good until the next Reload clears
    // rows_.
    for (const ReconcileRow &row : rows_) {
        if (row.ID == id)
            return &row;
    }
    return nullptr;
}

bool Reconciliation::SetTicked(int id, bool ticked)
{
    for (ReconcileRow &row : rows_) {
        if (row.ID != id)
            continue;
        // Only a real change moves the statement balance, so ticking a ticked line again adds
        // nothing; ticking a 50.00 line adds 50.00, and unticking it takes the 50.00 back off.
        if (row.Ticked != ticked) {
            row.Ticked = ticked;
            statement_ += ticked ? row.Amount : -row.Amount;
        }
        return true;
    }
    return false;
}

void Reconciliation::Save()
{
    {
        // Every row's write happens under one guard that is committed only after all rows succeed.
        TransactionGuard guard(*db_);
        Statement write = db_->prepare(QStringLiteral("UPDATE Transactions SET Cleared = ?1 WHERE ID = ?2"));
        for (const ReconcileRow &row : rows_) {
            write.bindInt64(1, row.Ticked ? 1 : 0).bindInt64(2, row.ID);
            write.run();
            // sqlite3_changes counts the rows the UPDATE matched, so a row whose flag was already
            // right still counts 1; 0 means that ID is no longer in the table.
            if (sqlite3_changes(db_->handle()) == 0)
                TransactionNotFound(33);
        }
        guard.commit();
    }
    // Reload runs after the guard's scope has closed, so it reads the committed flags; in the
    // Un-Cleared view, lines just ticked drop out of the list.
    Reload();
}

void Reconciliation::Refresh()
{
    // Only ticks that differ from the stored flag are kept, because Reload already sets every
    // other tick from Cleared.
    std::vector<std::pair<int, bool>> ticks;
    for (const ReconcileRow &row : rows_) {
        if (row.Ticked != row.Cleared)
            ticks.emplace_back(row.ID, row.Ticked);
    }
    Reload();
    // SetTicked moves the freshly summed statement balance for each kept tick, and it returns
    // false for a line that is no longer listed, so that tick is dropped.
    for (const auto &[id, ticked] : ticks)
        SetTicked(id, ticked);
}

void Reconciliation::Reload()
{
    rows_.clear();
    QString sql = QStringLiteral("SELECT * FROM Transactions WHERE Account = ") + QString::number(account_);
    if (!showAll_)
        sql += QStringLiteral(" AND Cleared = False");
    // ID breaks ties between lines with the same date and voucher, so their order is the same on
    // every reload.
    sql += QStringLiteral(" ORDER BY Date, Voucher, ID");
    Statement s = db_->prepare(SqlDialect::Translate(sql));
    const int id = s.columnIndex(QStringLiteral("ID"));
    const int folio = s.columnIndex(QStringLiteral("Folio"));
    const int date = s.columnIndex(QStringLiteral("Date"));
    const int amount = s.columnIndex(QStringLiteral("Amount"));
    const int description = s.columnIndex(QStringLiteral("Description"));
    const int voucher = s.columnIndex(QStringLiteral("Voucher"));
    const int cleared = s.columnIndex(QStringLiteral("Cleared"));
    while (s.step()) {
        ReconcileRow row;
        row.ID = static_cast<int>(s.int64(id));
        row.Folio = s.text(folio);
        row.Date = DateFromText(s.text(date));
        row.Amount = Currency::fromRaw(s.int64(amount));
        row.Description = s.text(description);
        row.Voucher = static_cast<int>(s.int64(voucher));
        row.Cleared = s.int64(cleared) != 0;
        // Every tick starts equal to the stored flag, which is the baseline Refresh compares
        // against.
        row.Ticked = row.Cleared;
        rows_.push_back(row);
    }
    TransactionCore transactions(db_);
    // The statement balance is summed from the stored Cleared flags only; each later SetTicked
    // adjusts it by one row's amount.
    statement_ = transactions.SumClearedAccount(account_, QDate());
    balance_ = transactions.SumAccount(account_, QDate(), QDate(), QDate());
}

} // namespace tarvo
