// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reports/ReportPeriod.h"
#include "shell/Currency.h"

#include <QHash>
#include <QString>
#include <memory>
#include <stdexcept>

namespace tarvo {

class Database;

// An account's category is not in the chart. The command that draws the statement takes
// the fatal exit with its own code.
struct MissingCategory : std::runtime_error {
    explicit MissingCategory(int id) : std::runtime_error("category not found"), category(id) {}
    int category;
};

enum AccountTypeCode { AssetType = 1, LiabilityType, CapitalType, RevenueType, CostOfGoodsType, ExpenseType };

// The capital category every new ledger starts with; the statements put the earlier years'
// profit after it.
constexpr int CapitalCategoryId = 3;

// One account as the statements read it, after the working balances were summed for the period.
struct StatementAccount {
    int id = 0;
    float number = 0;
    QString name;
    int category = 0;
    int type = 0;
    bool master = false;
    int parent = 0;
    Currency before; // YTDBalance: before the period
    Currency within; // MonthBalance: within the period

    bool sub() const { return parent > 0; }
    Currency balance() const { return before + within; }
};

// The statements decide what each line says and when it is printed; a sink decides where
// it goes (the printed page, a screen sheet, a grid). The calls come in the order of the
// lines. Sums and tests are the ledger's; nothing here draws.

struct IncomeTotals {
    Currency revenueBefore, revenueWithin;
    Currency costBefore, costWithin;
    Currency expenseBefore, expenseWithin;

    bool hasCostOfGoods() const { return !costBefore.isZero() || !costWithin.isZero(); }
};

class IncomeStatementSink {
public:
    virtual ~IncomeStatementSink() = default;
    // At the start, only when there is an account to show.
    virtual void begin() = 0;
    // Before each account is looked at.
    virtual void visit() = 0;
    virtual void masterTotal(const QString &masterName, Currency before, Currency within) = 0;
    virtual void categoryTotal(const QString &categoryName, Currency before, Currency within) = 0;
    virtual void grossProfit(Currency before, Currency within) = 0;
    virtual void category(const QString &name) = 0;
    virtual void master(const StatementAccount &account) = 0;
    virtual void account(const StatementAccount &account) = 0;
    virtual void summary(const IncomeTotals &totals) = 0;
};

class BalanceSheetSink {
public:
    virtual ~BalanceSheetSink() = default;
    virtual void begin() = 0;
    virtual void visit() = 0;
    virtual void masterTotal(const QString &masterName, Currency balance) = 0;
    virtual void priorYears(Currency prior) = 0;
    virtual void categoryTotal(const QString &categoryName, Currency total) = 0;
    virtual void totalAssets(Currency total) = 0;
    virtual void category(const QString &name) = 0;
    virtual void master(const StatementAccount &account) = 0;
    // balance: the figure shown, this year's result for the profit and loss account.
    virtual void account(const StatementAccount &account, Currency balance) = 0;
    // After the last account, before the closing totals.
    virtual void closing() = 0;
    virtual void totalLiabilitiesAndEquity(Currency total, bool emphasised) = 0;
};

class TrialBalanceSink {
public:
    virtual ~TrialBalanceSink() = default;
    virtual void begin() = 0;
    // atEnd: the group closed after the last account.
    virtual void masterTotal(const QString &masterName, Currency balance, bool atEnd) = 0;
    virtual void priorYears(Currency prior) = 0;
    virtual void category(const QString &name) = 0;
    virtual void master(const StatementAccount &account) = 0;
    virtual void account(const StatementAccount &account) = 0;
    virtual void balance(Currency total) = 0;
};

// Each fills the working balances for the period (SumAllAccounts), then walks the accounts.
// They need a profit and loss account; MissingCategory when an account's category is gone.
void BuildIncomeStatement(const std::shared_ptr<Database> &db, const ReportDates &dates, IncomeStatementSink &sink);
void BuildBalanceSheet(const std::shared_ptr<Database> &db, const ReportDates &dates, BalanceSheetSink &sink);
void BuildTrialBalance(const std::shared_ptr<Database> &db, const ReportDates &dates, TrialBalanceSink &sink);

// The accounts a statement shows, after SumAllAccounts: income (types 4 to 6) or balance
// (types 1 to 3) accounts with a working balance, in number order; topLevelOnly leaves sub
// accounts out.
std::vector<StatementAccount> SelectStatementAccounts(const std::shared_ptr<Database> &db, bool income,
                                                      bool topLevelOnly);

// Category names by ID, looked up once each.
class CategoryNames {
public:
    explicit CategoryNames(const std::shared_ptr<Database> &db);
    // Throws MissingCategory.
    QString name(int id);
    int type(int id);
    int assetCount();

private:
    struct Entry {
        QString name;
        int type = 0;
    };
    const Entry &entry(int id);

    std::shared_ptr<Database> db_;
    QHash<int, Entry> cache_;
    int assetCount_ = -1;
};

} // namespace tarvo
