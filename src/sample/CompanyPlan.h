// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "journal/JournalKinds.h"
#include "sample/SeededRandom.h"
#include "shell/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace tarvo {

// The company a generated ledger describes, worked out in memory before anything is
// written: its chart (categories, accounts) and a stream of balanced vouchers, each as one
// of the five journals would post it. Everything follows from the seed.

// What an account is for: the defaults the Control row names, and the pools vouchers draw on.
enum class AccountRole {
    Plain,     // an ordinary account nobody posts to on its own
    Cash,      // Cash Journal account
    Bank,      // Check Register account
    OtherBank, // further reconcilable bank accounts (the first one pays the wages)
    Takings,   // a branch's reconcilable account for its takings
    Receivable,
    Payable,
    CreditCard, // Credit Card Journal account
    SalesTax,
    AccruedLiability, // wages and taxes payable
    Loan,
    AccumulatedDepreciation,
    FixedAsset,
    Inventory,
    Equity,
    ProfitAndLoss,
    IncomeSummary,
    Sales, // Sales Journal account
    Revenue,
    OtherIncome,
    CostOfSales,
    Expense,
    PettyExpense, // small expenses paid in cash
    Wages,
    Depreciation,
    VoucherDifference,
};

struct CategoryPlan {
    QString name;
    int type = 0;      // 1 Asset ... 6 Expense
    int defaultId = 0; // 1..6 for the six categories every ledger starts with; 0: to be added
};

struct AccountPlan {
    float number = 0;
    QString name;
    int category = 0; // index into CompanyPlan::categories
    bool master = false;
    int parent = -1; // index of the master for a sub account
    bool reconcilable = false;
    AccountRole role = AccountRole::Plain;
    std::int64_t scale = 0; // typical amount of one line, in cents
    QStringList payees;     // who this account's lines name
};

struct CompanyPlan {
    QString companyName;
    std::vector<CategoryPlan> categories; // in category order
    std::vector<AccountPlan> accounts;    // in number order, each master before its sub accounts

    // Indexes into accounts of the seven default accounts.
    int plAccount = -1;
    int incomeSummaryAccount = -1;
    int checkRegisterAccount = -1;
    int cashJournalAccount = -1;
    int creditCardJournalAccount = -1;
    int salesAccount = -1;
    int voucherDifferenceAccount = -1;

    // Indexes of the accounts that play a role, in number order.
    std::vector<int> withRole(AccountRole role) const;
};

// The number of accounts of the smallest chart: the single shop of the demo.
int BaseAccountCount();
// The chart of the bakery; with more accounts than the base chart, branches are added with
// their own master and sub accounts until there are exactly accountCount accounts.
// accountCount must lie between BaseAccountCount() and MaxAccountCount.
constexpr int MaxAccountCount = 3000;
CompanyPlan MakeCompany(int accountCount, std::uint64_t seed);

struct LinePlan {
    int account = 0; // index into CompanyPlan::accounts
    QString description;
    Currency amount; // credit positive, debit negative
    bool cleared = false;
};

// A voucher as a user would enter it in one of the journals; its folio is taken when it is
// posted, from the journal's counter in the ledger.
struct VoucherPlan {
    JournalMode journal = JournalMode::General;
    bool deposit = false; // a Check Register deposit
    QDate date;
    QString description; // the voucher's heading
    std::vector<LinePlan> lines;
};

// Balanced vouchers of 2 to 6 lines with exactly `lines` lines in all, dated in order from
// first to last. Lines on reconcilable accounts dated up to clearedUntil are cleared (a few
// stay outstanding); later ones are not.
class VoucherStream {
public:
    VoucherStream(const CompanyPlan &company, std::int64_t lines, QDate first, QDate last, QDate clearedUntil,
                  std::uint64_t seed);

    // The next voucher; false when all are out.
    bool next(VoucherPlan &voucher);
    std::int64_t linesLeft() const { return left_; }

private:
    int lineCount();
    Currency amountFor(int account);
    QString payeeFor(int account);
    void addLine(VoucherPlan &v, int account, const QString &description, Currency amount);
    void addOffset(VoucherPlan &v, int account, const QString &description);
    void fillCheck(VoucherPlan &v, int n);
    void fillDeposit(VoucherPlan &v, int n);
    void fillCash(VoucherPlan &v, int n);
    void fillCreditCard(VoucherPlan &v, int n);
    void fillSales(VoucherPlan &v, int n);
    void fillGeneral(VoucherPlan &v, int n);
    void spread(VoucherPlan &v, const std::vector<int> &pool, int count, int sign);

    const CompanyPlan &company_;
    SeededRandom random_;
    std::int64_t total_;
    std::int64_t left_;
    QDate first_;
    std::int64_t days_;
    QDate clearedUntil_;

    std::vector<int> spend_, petty_, cardSpend_, income_, revenue_, wages_, otherBanks_, takings_;
};

} // namespace tarvo
