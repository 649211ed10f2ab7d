// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/Currency.h"

#include <QDate>
#include <QString>
#include <memory>
#include <vector>

namespace tarvo {

class Database;

inline const QString NoReconcilableAccountsText = QStringLiteral("There are no reconcilable accounts.");

struct ReconcilableAccount {
    int ID = 0;
    float Number = 0;
    QString Name;
    // Number, " : ", name, as the account list shows it.
    QString Text() const;
};

// The reconcilable accounts in number order.
std::vector<ReconcilableAccount> ReconcilableAccounts(const std::shared_ptr<Database> &db);

struct ReconcileRow {
    int ID = 0;
    QString Folio;
    QDate Date;
    Currency Amount;
    QString Description;
    int Voucher = 0;
    bool Cleared = false; // as stored
    bool Ticked = false;  // as the user has it now
};

// A stored balance as the two balance labels show it, the sign turned round: a negative
// figure (more debits, a bank account in funds) plain, a positive one in parentheses.
QString ReconcileBalanceText(Currency balance);
// A row's figure for the "Check" column (zero or positive amounts) and for the "Deposit"
// column (negative amounts, without the sign); empty in the other one.
QString CheckColumnText(Currency amount);
QString DepositColumnText(Currency amount);

// Ticking an account's lines off against a statement: the lines listed (all, or the
// uncleared ones), the tick of each, the statement balance (the sum of the cleared lines,
// following each tick at once) and the account's balance. Nothing is written until Save.
// Whatever ticks lines (the user, or a statement matched against the lines) goes through
// SetTicked.
class Reconciliation {
public:
    explicit Reconciliation(std::shared_ptr<Database> db);

    // Chooses the account and lists its lines; an account that is gone is the fatal exit 32.
    void SelectAccount(int account);
    int Account() const { return account_; }
    // "All" or "Un-Cleared"; lists the lines again (ticks not saved are dropped).
    void SetShowAll(bool all);
    bool ShowAll() const { return showAll_; }
    // Lines in date and voucher order.
    const std::vector<ReconcileRow> &Rows() const { return rows_; }
    // The listed line with that ID, or nullptr.
    const ReconcileRow *Row(int id) const;
    // Ticks or unticks a listed line; the statement balance follows at once. false for a
    // line that is not listed.
    bool SetTicked(int id, bool ticked);
    Currency StatementBalance() const { return statement_; }
    Currency AccountBalance() const { return balance_; }
    // Writes each listed line's tick as its Cleared flag, all in one transaction (a line
    // gone meanwhile is the fatal exit 33), then lists the lines again.
    void Save();
    // Lists the lines and sums the balances again from the ledger.
    void Reload();
    // The same, keeping the ticks not yet saved of the lines still listed (after a voucher was
    // posted beside them).
    void Refresh();

private:
    std::shared_ptr<Database> db_;
    int account_ = 0;
    bool showAll_ = false;
    std::vector<ReconcileRow> rows_;
    Currency statement_;
    Currency balance_;
};

} // namespace tarvo
