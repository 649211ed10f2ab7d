// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/StatementSources.h"

#include "ledger/AccountCore.h"
#include "ledger/CategoryCore.h"
#include "ledger/ControlCore.h"
#include "ledger/FiscalYears.h"

#include <cmath>

namespace tarvo {

namespace {

// Truncates toward minus infinity: 1010.25 gives 1010, and -1.5 gives -2. This is the number a sub
// account shares with its master.
int wholeNumber(float number)
{
    return static_cast<int>(std::floor(number));
}

// Copies the record under the cursor; before and within are the year-to-date and month balances
// that SumAllAccounts left there.
StatementAccount current(const AccountCore &accounts)
{
    StatementAccount a;
    a.id = accounts.ID();
    a.number = accounts.Number();
    a.name = accounts.Name();
    a.category = accounts.Category();
    a.type = accounts.AccountType();
    a.master = accounts.Master();
    a.parent = accounts.Parent();
    a.before = accounts.YTDBalance();
    a.within = accounts.MonthBalance();
    return a;
}

std::vector<StatementAccount> allAccounts(const std::shared_ptr<Database> &db)
{
    std::vector<StatementAccount> list;
    AccountCore accounts(db);
    // An empty table gives an empty list without moving the cursor.
    if (accounts.Records() == 0)
        return list;
    accounts.SetIndex(QStringLiteral("Number"));
    // Walks every account in Number order until MoveUp reports no further record.
    for (bool on = accounts.FirstRecord(); on; on = accounts.MoveUp(false))
        list.push_back(current(accounts));
    return list;
}

// The master group a statement is inside of: a master account and its sub accounts, as long
// as the visited numbers keep the master's whole number.
struct MasterGroup {
    bool open = false;
    int number = 0;
    QString name;
    Currency before, within;

    // With group 1000 open, account 1000.2 stays inside it while 1100 ends it; no group ends while
    // none is open.
    bool endsAt(const StatementAccount &a) const { return open && wholeNumber(a.number) != number; }
    // Replaces every field, so nothing from the previous group survives.
    void start(const StatementAccount &a) { *this = {true, wholeNumber(a.number), a.name, a.before, a.within}; }
    Currency balance() const { return before + within; }
};

} // namespace

std::vector<StatementAccount> SelectStatementAccounts(const std::shared_ptr<Database> &db, bool income,
                                                      bool topLevelOnly)
{
    // Income reports take account types 4 to 6, the balance sheet types 1 to 3. Only accounts with
    // a nonzero year-to-date or month balance are kept, and topLevelOnly also drops any account
    // whose Parent is above zero.
    const QStringList types = income ? QStringList{QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")}
                                     : QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    const QString sql =
        QStringLiteral("SELECT * FROM [Accounts] WHERE ([YTDBalance] <> 0 OR [MonthBalance] <> 0) AND") +
        QStringLiteral(" ([Type] = ") + types[0] + QStringLiteral(" OR [Type] = ") + types[1] +
        QStringLiteral(" OR TYPE = ") + types[2] + QStringLiteral(")") +
        (topLevelOnly ? QStringLiteral(" AND [Parent] <= 0") : QString()) + QStringLiteral(" ORDER BY [Number];");
    std::vector<StatementAccount> list;
    AccountCore accounts(db);
    // No matching rows gives an empty list.
    if (accounts.SetSQL(sql) == 0)
        return list;
    for (bool on = accounts.FirstRecord(); on; on = accounts.MoveUp(false))
        list.push_back(current(accounts));
    return list;
}

CategoryNames::CategoryNames(const std::shared_ptr<Database> &db) : db_(db) {}

// Each category is read from the database once and then served from the cache. An id with no
// record leaves ID() at zero and throws MissingCategory before anything is cached, so a later
// lookup reads it again.
const CategoryNames::Entry &CategoryNames::entry(int id)
{
    auto it = cache_.find(id);
    if (it == cache_.end()) {
        CategoryCore categories(db_);
        categories.SetID(id);
        if (categories.ID() == 0)
            throw MissingCategory(id);
        it = cache_.insert(id, {categories.Name(), categories.CategoryType()});
    }
    return *it;
}

QString CategoryNames::name(int id)
{
    return entry(id).name;
}

int CategoryNames::type(int id)
{
    return entry(id).type;
}

int CategoryNames::assetCount()
{
    // A negative value marks the count as not yet read, so it is queried at most once per object.
    if (assetCount_ < 0)
        assetCount_ = CategoryCore(db_).AssetCount();
    return assetCount_;
}

void BuildIncomeStatement(const std::shared_ptr<Database> &db, const ReportDates &dates, IncomeStatementSink &sink)
{
    // Must run before the selection, whose query filters on the balances this sum fills in.
    AccountCore(db).SumAllAccounts(dates.fyStart, dates.first, dates.last, false);
    const std::vector<StatementAccount> list = SelectStatementAccounts(db, true, false);
    CategoryNames categories(db);
    // begin is called only when there are accounts, but summary below is reached even for an empty
    // list.
    if (!list.empty())
        sink.begin();

    IncomeTotals totals;
    Currency categoryBefore, categoryWithin;
    MasterGroup group;
    bool hasCategory = false;
    int categoryId = 0, categoryType = 0;
    QString categoryName;

    // A category whose totals are both zero, for example one holding only masters, gets no total
    // line.
    const auto closeCategory = [&] {
        if (hasCategory && !(categoryBefore.isZero() && categoryWithin.isZero()))
            sink.categoryTotal(categoryName, categoryBefore, categoryWithin);
    };

    for (const StatementAccount &a : list) {
        sink.visit();
        // An open master group is closed before any category change, so its total comes ahead of
        // the category total.
        if (group.endsAt(a)) {
            sink.masterTotal(group.name, group.before, group.within);
            group.open = false;
        }
        if (!hasCategory || a.category != categoryId) {
            closeCategory();
            // The gross profit line, revenue plus cost of goods, appears only when a cost-of-goods
            // category is left for another one; one that ends the list gets none.
            if (hasCategory && categoryType == CostOfGoodsType && totals.hasCostOfGoods()) {
                sink.grossProfit(totals.revenueBefore + totals.costBefore, totals.revenueWithin + totals.costWithin);
            }
            categoryName = categories.name(a.category);
            categoryType = categories.type(a.category);
            categoryId = a.category;
            hasCategory = true;
            categoryBefore = categoryWithin = Currency();
            sink.category(categoryName);
        }
        // A master with both balances zero is not shown and opens no group. Masters never add to
        // the category or type totals; the group total carries the master's own balances.
        if (a.master) {
            if (!(a.before.isZero() && a.within.isZero())) {
                sink.master(a);
                group.start(a);
            }
            continue;
        }
        sink.account(a);
        categoryBefore += a.before;
        categoryWithin += a.within;
        // Accounts of other types count only toward their category.
        if (a.type == RevenueType) {
            totals.revenueBefore += a.before;
            totals.revenueWithin += a.within;
        } else if (a.type == CostOfGoodsType) {
            totals.costBefore += a.before;
            totals.costWithin += a.within;
        } else if (a.type == ExpenseType) {
            totals.expenseBefore += a.before;
            totals.expenseWithin += a.within;
        }
    }
    // Closes whatever the last account left open, the group before the category.
    if (group.open)
        sink.masterTotal(group.name, group.before, group.within);
    closeCategory();
    sink.summary(totals);
}

void BuildBalanceSheet(const std::shared_ptr<Database> &db, const ReportDates &dates, BalanceSheetSink &sink)
{
    // No fiscal-year start is given, so balance-sheet accounts are summed from their first line;
    // the earlier years' profit comes separately from ProfitBefore.
    AccountCore(db).SumAllAccounts(QDate(), dates.first, dates.last, false);
    const Currency prior = ProfitBefore(db, dates.fyStart);
    const int profitAndLoss = ControlCore(db).PLAccount();
    const std::vector<StatementAccount> list = SelectStatementAccounts(db, false, false);
    CategoryNames categories(db);
    if (!list.empty())
        sink.begin();

    Currency categoryTotal, totalAssets, totalLiabilitiesAndEquity;
    MasterGroup group;
    bool hasCategory = false;
    bool priorShown = false;
    int categoryId = 0, categoryType = 0;
    QString categoryName;

    // The earlier years' profit belongs to equity once, however many capital categories follow.
    const auto showPrior = [&] {
        if (prior.isZero() || priorShown)
            return;
        sink.priorYears(prior);
        categoryTotal += prior;
        priorShown = true;
    };
    const auto closeCategory = [&] {
        sink.categoryTotal(categoryName, categoryTotal);
        if (categoryType == LiabilityType || categoryType == CapitalType)
            totalLiabilitiesAndEquity += categoryTotal;
        else if (categoryType == AssetType)
            totalAssets += categoryTotal;
    };

    for (const StatementAccount &a : list) {
        sink.visit();
        if (group.endsAt(a)) {
            sink.masterTotal(group.name, group.balance());
            group.open = false;
        }
        if (!hasCategory || a.category != categoryId) {
            // The prior line goes in when the capital category is left; showPrior keeps it to
            // once.
            if (hasCategory && categoryId == CapitalCategoryId)
                showPrior();
            // A category netting to zero prints no total and adds nothing to either side.
            if (hasCategory && !categoryTotal.isZero())
                closeCategory();
            const QString name = categories.name(a.category);
            const int type = categories.type(a.category);
            // A total-assets line appears when the assets give way to another type, and only if
            // there is more than one asset category.
            if (hasCategory && type != categoryType && categoryType == AssetType && categories.assetCount() > 1)
                sink.totalAssets(totalAssets);
            categoryName = name;
            categoryType = type;
            categoryId = a.category;
            hasCategory = true;
            categoryTotal = Currency();
            sink.category(categoryName);
        }
        if (a.master) {
            if (!a.balance().isZero()) {
                sink.master(a);
                group.start(a);
            }
            continue;
        }
        // The profit and loss account shows this fiscal year's result only.
        const Currency balance = a.id == profitAndLoss ? a.balance() - prior : a.balance();
        if (!balance.isZero()) {
            sink.account(a, balance);
            categoryTotal += balance;
        }
    }
    if (group.open)
        sink.masterTotal(group.name, group.balance());
    // The closing call comes before the last category's total.
    sink.closing();
    if (hasCategory) {
        // The prior line goes in even when the capital accounts net to zero, or the two
        // totals would not agree.
        if (categoryType == CapitalType)
            showPrior();
        if (!categoryTotal.isZero())
            closeCategory();
    }
    // The flag tells the sink whether more than one asset category was counted.
    sink.totalLiabilitiesAndEquity(totalLiabilitiesAndEquity, categories.assetCount() > 1);
}

void BuildTrialBalance(const std::shared_ptr<Database> &db, const ReportDates &dates, TrialBalanceSink &sink)
{
    // Balance-sheet accounts count from their first line, income accounts from the year's
    // start: with the earlier years' profit added, a balanced ledger totals zero.
    AccountCore(db).SumAllAccounts(dates.fyStart, dates.first, dates.last, true);
    // Added once to the total in place of the profit and loss account, which the loop leaves out.
    const Currency prior = ProfitBefore(db, dates.fyStart);
    const int profitAndLoss = ControlCore(db).PLAccount();
    const std::vector<StatementAccount> list = allAccounts(db);
    CategoryNames categories(db);
    if (!list.empty())
        sink.begin();

    Currency total;
    MasterGroup group;
    bool hasCategory = false;
    int categoryId = 0;

    // Unlike the two statements, this loop makes no visit call.
    for (const StatementAccount &a : list) {
        if (group.endsAt(a)) {
            sink.masterTotal(group.name, group.balance(), false);
            group.open = false;
        }
        if (!hasCategory || a.category != categoryId) {
            // The prior line appears only on leaving the capital category; when that category
            // comes last, no prior line is made.
            if (hasCategory && categoryId == CapitalCategoryId && !prior.isZero()) {
                sink.priorYears(prior);
                total += prior;
            }
            const QString name = categories.name(a.category);
            categoryId = a.category;
            hasCategory = true;
            sink.category(name);
        }
        // Every master is shown and opens a group, even with a zero balance, but its balance never
        // enters the total.
        if (a.master) {
            sink.master(a);
            group.start(a);
        } else if (a.id != profitAndLoss) {
            sink.account(a);
            total += a.balance();
        }
    }
    if (group.open)
        sink.masterTotal(group.name, group.balance(), true);
    // Given the running total; per the note above, a balanced ledger brings it to zero.
    sink.balance(total);
}

} // namespace tarvo
