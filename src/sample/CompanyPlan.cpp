// SPDX-License-Identifier: GPL-3.0-or-later
#include "sample/CompanyPlan.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tarvo {

namespace {

using R = AccountRole;

// Category indexes of the plan, in category order.
enum Cat {
    // These values index Categories and are stored as each account's category; CategoryCount sizes
    // the table and bounds the numbering loop in MakeCompany.
    Assets,
    FixedAssets,
    Liabilities,
    LongTermLiabilities,
    Equity,
    Revenue,
    OtherIncome,
    CostOfSales,
    Expenses,
    Administrative,
    CategoryCount
};

struct CategoryRow {
    const char *name;
    int type;
    int defaultId;
    // Each range ends just below the next category's first numbers. ADMINISTRATIVE stops at 9998,
    // so the base account 9999 does not count as its highest number and branch accounts are
    // numbered after 8800.
    int lastWhole; // highest whole account number the category may use
};

// The type column follows AccountTypeCode (1 asset to 6 expense). defaultId is 1 to 6 on the first
// category of each type and 0 on the others.
constexpr CategoryRow Categories[CategoryCount] = {
    {"ASSETS", 1, 1, 1499},       {"FIXED ASSETS", 1, 0, 1999},
    {"LIABILITIES", 2, 2, 2499},  {"LONG-TERM LIABILITIES", 2, 0, 2999},
    {"EQUITY", 3, 3, 3999},       {"REVENUE", 4, 4, 4799},
    {"OTHER INCOME", 4, 0, 4999}, {"COST OF GOODS SOLD", 5, 5, 5999},
    {"EXPENSES", 6, 6, 7999},     {"ADMINISTRATIVE EXPENSES", 6, 0, 9998},
};

enum class Kind { Plain, Master, Sub };

// number is a double so that sub accounts such as 1010.1 can be written. A Sub row is attached to
// the nearest Master row above it, so each master must be listed before its subs. scale is the
// typical amount that VoucherStream::amountFor spreads; 0 gets its minimum there.
struct AccountRow {
    double number;
    const char *name;
    Cat category;
    Kind kind;
    bool reconcilable;
    R role;
    std::int64_t scale; // cents
    const char *payees; // '|' between texts
};

// The shop itself: the demo's chart and the start of every generated one.
constexpr AccountRow BaseChart[] = {
    {1000, "Petty Cash", Assets, Kind::Plain, false, R::Cash, 20000, "Petty cash"},
    {1010, "Bank Accounts", Assets, Kind::Master, false, R::Plain, 0, ""},
    {1010.1, "Operating Account", Assets, Kind::Sub, true, R::Bank, 0, "Harbour Bank"},
    {1010.2, "Payroll Account", Assets, Kind::Sub, true, R::OtherBank, 0, "Payroll transfer"},
    {1010.3, "Savings Account", Assets, Kind::Sub, true, R::OtherBank, 0, "Savings transfer"},
    // The day's sales are collected here, as the Sales Journal's own account, and banked.
    {1050, "Daily Takings", Assets, Kind::Plain, false, R::Sales, 0, "Day's takings"},
    {1100, "Accounts Receivable", Assets, Kind::Plain, false, R::Receivable, 0,
     "Seaview Cafe|Marlow Hotel|Riverside School|Lighthouse Deli|Pier Street Market|Hillcrest Care Home"},
    {1200, "Inventory", Assets, Kind::Master, false, R::Plain, 0, ""},
    {1200.1, "Inventory - Flour and Grain", Assets, Kind::Sub, false, R::Inventory, 60000,
     "Millbrook Mills bulk flour"},
    {1200.2, "Inventory - Dairy and Eggs", Assets, Kind::Sub, false, R::Inventory, 30000,
     "Coastal Dairy Co standing order"},
    {1200.3, "Inventory - Packaging", Assets, Kind::Sub, false, R::Inventory, 20000,
     "Fenwick Packaging boxes and bags"},
    {1300, "Prepaid Expenses", Assets, Kind::Plain, false, R::Plain, 0, ""},
    {1500, "Ovens and Equipment", FixedAssets, Kind::Plain, false, R::FixedAsset, 450000, "Bakeworks Equipment"},
    {1510, "Delivery Vans", FixedAssets, Kind::Plain, false, R::FixedAsset, 900000, "Dockside Motors van"},
    {1520, "Shop Fittings", FixedAssets, Kind::Plain, false, R::FixedAsset, 250000, "Timberline Shopfitters"},
    {1590, "Accumulated Depreciation", FixedAssets, Kind::Plain, false, R::AccumulatedDepreciation, 0, ""},
    {2000, "Accounts Payable", Liabilities, Kind::Plain, false, R::Payable, 0,
     "Millbrook Mills|Coastal Dairy Co|Sweetwater Traders|Fenwick Packaging|Orchard Row Produce"},
    {2100, "Business Credit Card", Liabilities, Kind::Plain, true, R::CreditCard, 0, "Card statement payment"},
    {2200, "Sales Tax Payable", Liabilities, Kind::Plain, false, R::SalesTax, 0, "Sales tax"},
    {2300, "Payroll Liabilities", Liabilities, Kind::Master, false, R::Plain, 0, ""},
    {2300.1, "Wages Payable", Liabilities, Kind::Sub, false, R::AccruedLiability, 0, "Wages payable"},
    {2300.2, "Payroll Taxes Payable", Liabilities, Kind::Sub, false, R::AccruedLiability, 0, "Payroll taxes payable"},
    {2400, "Customer Deposits", Liabilities, Kind::Plain, false, R::Plain, 0, ""},
    {2500, "Equipment Loan", LongTermLiabilities, Kind::Plain, false, R::Loan, 60000, "Equipment loan repayment"},
    {2600, "Owner Loan", LongTermLiabilities, Kind::Plain, false, R::Plain, 0, ""},
    {3000, "Owner Capital", Equity, Kind::Plain, false, R::Equity, 0, ""},
    {3100, "Owner Drawings", Equity, Kind::Plain, false, R::Equity, 0, ""},
    {3800, "Retained Earnings", Equity, Kind::Plain, false, R::Equity, 0, ""},
    {3900, "Profit and Loss", Equity, Kind::Plain, false, R::ProfitAndLoss, 0, ""},
    {3950, "Income Summary", Equity, Kind::Plain, false, R::IncomeSummary, 0, ""},
    {4000, "Bakery Sales", Revenue, Kind::Plain, false, R::Revenue, 180000,
     "Bread and rolls|Sourdough loaves|Pastries and croissants|Celebration cakes"},
    {4010, "Cafe Sales", Revenue, Kind::Plain, false, R::Revenue, 90000, "Coffee and tea|Cafe lunches"},
    {4020, "Wholesale Sales", Revenue, Kind::Plain, false, R::Revenue, 140000,
     "Wholesale bread order|Wholesale pastries"},
    {4030, "Catering Sales", Revenue, Kind::Plain, false, R::Revenue, 160000, "Catering platters|Wedding cake"},
    {4090, "Sales Returns and Discounts", Revenue, Kind::Plain, false, R::Plain, 0, ""},
    {4800, "Interest Income", OtherIncome, Kind::Plain, false, R::OtherIncome, 1500, "Savings interest"},
    {4810, "Miscellaneous Income", OtherIncome, Kind::Plain, false, R::OtherIncome, 6000,
     "Baking class fees|Scrap sale"},
    {5000, "Ingredients", CostOfSales, Kind::Master, false, R::Plain, 0, ""},
    {5000.1, "Ingredients - Flour", CostOfSales, Kind::Sub, false, R::CostOfSales, 120000,
     "Millbrook Mills flour|Granary Lane rye"},
    {5000.2, "Ingredients - Dairy", CostOfSales, Kind::Sub, false, R::CostOfSales, 80000,
     "Coastal Dairy Co|Greenfold Creamery butter"},
    {5000.3, "Ingredients - Sugar and Spices", CostOfSales, Kind::Sub, false, R::CostOfSales, 30000,
     "Sweetwater Traders"},
    {5000.4, "Ingredients - Fruit and Nuts", CostOfSales, Kind::Sub, false, R::CostOfSales, 40000,
     "Orchard Row Produce"},
    {5100, "Packaging", CostOfSales, Kind::Plain, false, R::CostOfSales, 25000, "Fenwick Packaging"},
    {5200, "Freight In", CostOfSales, Kind::Plain, false, R::CostOfSales, 12000, "Swift Freight delivery"},
    {6000, "Wages and Salaries", Expenses, Kind::Master, false, R::Plain, 0, ""},
    {6000.1, "Wages - Bakers", Expenses, Kind::Sub, false, R::Wages, 200000, "Bakers wages"},
    {6000.2, "Wages - Counter Staff", Expenses, Kind::Sub, false, R::Wages, 130000, "Counter staff wages"},
    {6000.3, "Wages - Delivery", Expenses, Kind::Sub, false, R::Wages, 80000, "Delivery driver wages"},
    {6100, "Payroll Taxes", Expenses, Kind::Plain, false, R::Wages, 25000, "Employer payroll taxes"},
    {6200, "Rent", Expenses, Kind::Plain, false, R::Expense, 240000, "Quay Properties rent"},
    {6300, "Utilities", Expenses, Kind::Master, false, R::Plain, 0, ""},
    {6300.1, "Electricity", Expenses, Kind::Sub, false, R::Expense, 45000, "Harbour Power"},
    {6300.2, "Gas", Expenses, Kind::Sub, false, R::Expense, 30000, "Bayside Gas"},
    {6300.3, "Water", Expenses, Kind::Sub, false, R::Expense, 8000, "City Water Board"},
    {6400, "Repairs and Maintenance", Expenses, Kind::Plain, false, R::Expense, 20000,
     "Oven Doctor Services|Tern Electrical"},
    {6500, "Vehicle Expenses", Expenses, Kind::Plain, false, R::Expense, 9000, "Dockside Motors service|Fuel Stop"},
    {6600, "Cleaning Supplies", Expenses, Kind::Plain, false, R::PettyExpense, 3000, "Brightway Supplies"},
    {6700, "Marketing", Expenses, Kind::Plain, false, R::Expense, 15000, "Gull Print Shop flyers|Coast Radio advert"},
    {6800, "Depreciation", Expenses, Kind::Plain, false, R::Depreciation, 60000, "Monthly depreciation"},
    {8000, "Office Supplies", Administrative, Kind::Plain, false, R::PettyExpense, 2500, "Anchor Stationers"},
    {8100, "Telephone and Internet", Administrative, Kind::Plain, false, R::Expense, 7000, "Tidewater Telecom"},
    {8200, "Insurance", Administrative, Kind::Plain, false, R::Expense, 40000, "Lantern Insurance premium"},
    {8300, "Accounting and Legal", Administrative, Kind::Plain, false, R::Expense, 50000, "Mason and Pike Accountants"},
    {8400, "Bank Charges", Administrative, Kind::Plain, false, R::Expense, 1800, "Harbour Bank fees"},
    {8500, "Card Processing Fees", Administrative, Kind::Plain, false, R::Expense, 4000, "Payline Card Services"},
    {8600, "Interest Expense", Administrative, Kind::Plain, false, R::Expense, 9000, "Equipment loan interest"},
    {8700, "Meals and Travel", Administrative, Kind::Plain, false, R::PettyExpense, 3500,
     "Rail Ticket Office|Seafront Hotel"},
    {8800, "Postage", Administrative, Kind::Plain, false, R::PettyExpense, 900, "Post Office"},
    {9999, "Voucher Differences", Administrative, Kind::Plain, false, R::VoucherDifference, 0, ""},
};

// A branch adds these, named after it; a group with sub accounts is a master and its subs.
struct BranchItem {
    // With subs and enough room, the item becomes a master with one sub per name; otherwise it
    // becomes a single account with the item's role.
    const char *name;
    Cat category;
    R role;
    bool reconcilable;
    std::int64_t scale;
    const char *subs;   // '|' between sub account names; empty for an ordinary account
    const char *payees; // '|' between texts, each followed by the branch name
};

// A full branch adds 20 accounts: 1 + 1 + (1 + 4) + 1 + (1 + 3) + (1 + 3) + 1 + 1 + 1 + 1.
constexpr BranchItem BranchItems[] = {
    {"Takings Account", Assets, R::Takings, true, 0, "", "Takings banked"},
    {"Equipment", FixedAssets, R::FixedAsset, false, 300000, "", "Bakeworks Equipment"},
    {"Sales", Revenue, R::Revenue, false, 120000, "Bread|Pastries|Cakes|Coffee", "Counter sales"},
    {"Ingredients", CostOfSales, R::CostOfSales, false, 70000, "", "Millbrook Mills|Coastal Dairy Co"},
    {"Wages", Expenses, R::Wages, false, 90000, "Bakers|Counter Staff|Cleaners", "Wages"},
    {"Utilities", Expenses, R::Expense, false, 20000, "Electricity|Gas|Water", "Harbour Power|Bayside Gas"},
    {"Rent", Expenses, R::Expense, false, 180000, "", "Rent"},
    {"Repairs", Expenses, R::Expense, false, 12000, "", "Oven Doctor Services"},
    {"Shop Supplies", Administrative, R::PettyExpense, false, 2000, "", "Brightway Supplies"},
    {"Telephone", Administrative, R::Expense, false, 5000, "", "Tidewater Telecom"},
};

// There are sixteen names. Branch 16 and later reuse them with a counter: branch 16 is "Quayside
// 2" (16 / 16 + 1) and branch 33 is "Old Town 3".
const char *const BranchNames[] = {"Quayside",  "Old Town",  "Station Road", "Market Square", "Hillcrest",  "Riverside",
                                   "Northgate", "Westbrook", "Harbour Wall", "Chapel Street", "Fisher Row", "Lark Hill",
                                   "Mill Lane", "Seafront",  "Abbey Green",  "Castle Mount"};

QStringList split(const char *text)
{
    // Empty parts are skipped, so an empty text gives an empty list, meaning no payees or no subs.
    return QString::fromLatin1(text).split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

float subNumber(int whole, int k)
{
    // Example: whole 4250 and k 3 give 4250.3. The branch items have at most four subs, so k stays
    // between 1 and 4 and sub numbers stay below the next whole number.
    return static_cast<float>(whole + k / 10.0);
}

int wholePart(float number)
{
    // The whole account number of a sub: 1010.2 gives 1010.
    return static_cast<int>(std::floor(number));
}

QString limited(const QString &text, int size = 40)
{
    // Names and descriptions are cut to 40 characters.
    return text.left(size);
}

} // namespace

std::vector<int> CompanyPlan::withRole(AccountRole role) const
{
    std::vector<int> out;
    // Returns indexes in plan order (number order once MakeCompany has sorted); the result is
    // empty when no account has the role.
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        if (accounts[i].role == role)
            out.push_back(static_cast<int>(i));
    }
    return out;
}

int BaseAccountCount()
{
    // The size of the base chart is the smallest account count MakeCompany accepts; that count
    // gives the base chart alone.
    return static_cast<int>(std::size(BaseChart));
}

CompanyPlan MakeCompany(int accountCount, std::uint64_t seed)
{
    // The chart is copied first, branch groups are then planned until the count is reached, and
    // each category numbers its groups after its highest existing number. Finally the accounts are
    // sorted by number, parents are remapped, and the journal accounts are picked.
    if (accountCount < BaseAccountCount() || accountCount > MaxAccountCount)
        throw std::invalid_argument("account count out of range");
    // The seed is mixed with a fixed constant before use; VoucherStream uses its own seed unmixed.
    SeededRandom random(seed ^ 0x436861727473ULL);

    CompanyPlan plan;
    plan.companyName = accountCount == BaseAccountCount() ? QStringLiteral("Harbour Lane Bakery")
                                                          : QStringLiteral("Harbour Lane Bakeries Group");
    for (const CategoryRow &c : Categories)
        plan.categories.push_back({QString::fromLatin1(c.name), c.type, c.defaultId});

    int lastMaster = -1;
    for (const AccountRow &s : BaseChart) {
        AccountPlan a;
        a.number = static_cast<float>(s.number);
        a.name = QString::fromLatin1(s.name);
        a.category = s.category;
        a.master = s.kind == Kind::Master;
        // parent is an index into plan.accounts, and -1 for accounts that are not subs.
        a.parent = s.kind == Kind::Sub ? lastMaster : -1;
        a.reconcilable = s.reconcilable;
        a.role = s.role;
        a.scale = s.scale;
        a.payees = split(s.payees);
        if (a.master)
            lastMaster = static_cast<int>(plan.accounts.size());
        plan.accounts.push_back(a);
    }

    // Branches: plan the groups first, then number them within their categories.
    struct Group {
        AccountPlan head;
        std::vector<AccountPlan> subs;
    };
    std::vector<Group> groups;
    // left counts the accounts still to add. Each group takes its head plus its subs, and never
    // more than left, so the plan ends with exactly accountCount accounts.
    int left = accountCount - BaseAccountCount();
    for (int branch = 0; left > 0; ++branch) {
        const int named = static_cast<int>(std::size(BranchNames));
        QString place = QString::fromLatin1(BranchNames[branch % named]);
        if (branch >= named)
            place += QStringLiteral(" %1").arg(branch / named + 1);
        for (const BranchItem &item : BranchItems) {
            // Stops partway through a branch once the count is reached; the outer loop then ends
            // too.
            if (left == 0)
                break;
            const QStringList subs = split(item.subs);
            Group g;
            g.head.name = limited(QString::fromLatin1(item.name) + QStringLiteral(" - ") + place);
            g.head.category = item.category;
            g.head.scale = item.scale;
            for (const QString &p : split(item.payees))
                g.head.payees << limited(p + QStringLiteral(" - ") + place);
            // Near the end a group that no longer fits becomes an ordinary account.
            if (!subs.isEmpty() && left >= subs.size() + 1) {
                // Example with six accounts to add: Takings and Equipment take 1 each (6 to 4);
                // Sales needs 5 but only 4 are left, so it becomes a plain account (3);
                // Ingredients takes 1 (2); Wages needs 4 and becomes plain (1); Utilities becomes
                // plain (0). The master's role is Plain, which no VoucherStream pool takes, so
                // vouchers post only to its subs.
                g.head.master = true;
                g.head.role = R::Plain;
                for (const QString &subName : subs) {
                    // Each sub starts as a copy of the head, so it inherits the category and the
                    // branch payees.
                    AccountPlan sub = g.head;
                    sub.master = false;
                    sub.name = limited(subName + QStringLiteral(" - ") + place);
                    sub.role = item.role;
                    sub.reconcilable = item.reconcilable;
                    // Spread the typical amounts a little so the subs do not all look alike.
                    sub.scale = item.scale * random.between(60, 140) / 100;
                    g.subs.push_back(sub);
                }
            } else {
                g.head.role = item.role;
                g.head.reconcilable = item.reconcilable;
            }
            left -= 1 + static_cast<int>(g.subs.size());
            groups.push_back(std::move(g));
        }
    }

    for (int cat = 0; cat < CategoryCount; ++cat) {
        int highest = 0;
        for (const AccountPlan &a : plan.accounts) {
            // The voucher difference account sits at the very end, apart from the branches.
            if (a.category == cat && wholePart(a.number) <= Categories[cat].lastWhole)
                highest = std::max(highest, wholePart(a.number));
        }
        int need = 0;
        for (const Group &g : groups)
            need += g.head.category == cat ? 1 : 0;
        if (need == 0)
            continue;
        // The next multiple of ten above the highest number. Revenue's highest is 4090, so
        // numbering starts at 4100 with room for 700; sixteen groups get a step of min(10, 700 /
        // 16) = 10. Assets start at 1310 with room for 190, so forty groups get a step of 4, and
        // more than 190 throw.
        const int start = (highest / 10 + 1) * 10;
        const int room = Categories[cat].lastWhole - start + 1;
        if (room < need)
            throw std::invalid_argument("too many accounts for the numbering plan");
        const int step = std::min(10, room / need);
        int number = start;
        for (Group &g : groups) {
            if (g.head.category != cat)
                continue;
            // This is the head's index before sorting; the subs' parent links are remapped after
            // the sort.
            const int masterIndex = static_cast<int>(plan.accounts.size());
            g.head.number = static_cast<float>(number);
            plan.accounts.push_back(g.head);
            int k = 1;
            for (AccountPlan &sub : g.subs) {
                sub.number = subNumber(number, k++);
                sub.parent = masterIndex;
                plan.accounts.push_back(sub);
            }
            number += step;
        }
    }

    // Number order, keeping parent links: sort an index and remap.
    std::vector<int> order(plan.accounts.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    // A stable sort on the number, so accounts with equal numbers keep their insertion order.
    // where maps each old index to its new one, which lets the parent links be rewritten.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return plan.accounts[a].number < plan.accounts[b].number; });
    std::vector<int> where(order.size());
    std::vector<AccountPlan> sorted;
    for (std::size_t i = 0; i < order.size(); ++i) {
        where[order[i]] = static_cast<int>(i);
        sorted.push_back(plan.accounts[order[i]]);
    }
    for (AccountPlan &a : sorted) {
        if (a.parent >= 0)
            a.parent = where[a.parent];
    }
    plan.accounts = std::move(sorted);

    // Gives the first account with the role in number order, or -1 when there is none. The branch
    // items add none of these roles, so each picks an account from the base chart.
    auto only = [&](AccountRole role) {
        const std::vector<int> found = plan.withRole(role);
        return found.empty() ? -1 : found.front();
    };
    plan.plAccount = only(R::ProfitAndLoss);
    plan.incomeSummaryAccount = only(R::IncomeSummary);
    plan.checkRegisterAccount = only(R::Bank);
    plan.cashJournalAccount = only(R::Cash);
    plan.creditCardJournalAccount = only(R::CreditCard);
    plan.salesAccount = only(R::Sales);
    plan.voucherDifferenceAccount = only(R::VoucherDifference);
    return plan;
}

// ---------------------------------------------------------------------------------------

VoucherStream::VoucherStream(const CompanyPlan &company, std::int64_t lines, QDate first, QDate last,
                             QDate clearedUntil, std::uint64_t seed)
    : company_(company), random_(seed), total_(lines), left_(lines), first_(first), days_(first.daysTo(last) + 1),
      clearedUntil_(clearedUntil)
{
    // Zero lines is allowed; next then returns false at once, before the date computation divides
    // by total_.
    if (lines == 1 || lines < 0)
        throw std::invalid_argument("a voucher has at least two lines");
    if (days_ < 1)
        throw std::invalid_argument("the last date is before the first");
    // The pools hold account indexes in plan order, one entry per matching account. spend_
    // includes inventory accounts, while cardSpend_ and the cash pool do not.
    auto add = [&](std::vector<int> &pool, std::initializer_list<AccountRole> roles) {
        for (std::size_t i = 0; i < company.accounts.size(); ++i) {
            for (AccountRole r : roles) {
                if (company.accounts[i].role == r)
                    pool.push_back(static_cast<int>(i));
            }
        }
    };
    add(spend_, {R::CostOfSales, R::Expense, R::Inventory});
    add(petty_, {R::PettyExpense});
    add(cardSpend_, {R::Expense, R::PettyExpense, R::CostOfSales});
    add(income_, {R::Revenue, R::OtherIncome});
    add(revenue_, {R::Revenue});
    add(wages_, {R::Wages});
    add(otherBanks_, {R::OtherBank});
    add(takings_, {R::Takings});
}

int VoucherStream::lineCount()
{
    // Two-line vouchers are the most common, six-line ones rare.
    const std::uint64_t r = random_.below(100);
    // The draw gives 35 % two lines, 25 % three, 20 % four, 12 % five and 8 % six. It is taken
    // before the remainder check, so every voucher uses one draw here.
    int n = r < 35 ? 2 : r < 60 ? 3 : r < 80 ? 4 : r < 92 ? 5 : 6;
    // With six lines or fewer left, the last voucher takes them all.
    if (left_ <= 6)
        return static_cast<int>(left_);
    // Never leaves a single line behind, since that could not make a voucher: 7 left with a draw
    // of 6 becomes 5, leaving 2.
    if (left_ - n == 1)
        n = n == 2 ? 3 : n - 1;
    return n;
}

Currency VoucherStream::amountFor(int account)
{
    const std::int64_t scale = std::max<std::int64_t>(company_.accounts[account].scale, 500);
    // Example: a scale of 20000 and a draw of 75 give 15000 cents. A scale of 0 is raised to 500,
    // giving 250 to 750 cents.
    const std::int64_t cents = std::max<std::int64_t>(1, scale * random_.between(50, 150) / 100);
    return Currency::fromRaw(cents * 100);
}

QString VoucherStream::payeeFor(int account)
{
    const AccountPlan &a = company_.accounts[account];
    // A random payee text, or the account name when the account has none.
    return a.payees.isEmpty() ? a.name : a.payees[static_cast<qsizetype>(random_.below(a.payees.size()))];
}

void VoucherStream::addLine(VoucherPlan &v, int account, const QString &description, Currency amount)
{
    LinePlan line;
    line.account = account;
    line.description = limited(description);
    line.amount = amount;
    // Only reconcilable accounts dated on or before clearedUntil can be cleared, and even then
    // random_.chance(20) leaves some of them uncleared.
    line.cleared = company_.accounts[account].reconcilable && v.date <= clearedUntil_ && !random_.chance(20);
    v.lines.push_back(line);
}

// The journal's own line goes first and takes whatever balances the voucher.
void VoucherStream::addOffset(VoucherPlan &v, int account, const QString &description)
{
    Currency sum;
    for (const LinePlan &l : v.lines)
        sum += l.amount;
    // The negated sum makes the voucher total zero.
    addLine(v, account, description, -sum);
    // Rotates right by one, so the offset moves from the end to the front: A, B, C, O becomes O,
    // A, B, C.
    std::rotate(v.lines.rbegin(), v.lines.rbegin() + 1, v.lines.rend());
}

void VoucherStream::spread(VoucherPlan &v, const std::vector<int> &pool, int count, int sign)
{
    for (int i = 0; i < count; ++i) {
        // Accounts are picked with replacement, so one account may appear on several lines.
        // Negative amounts are debits, as fillGeneral's debit line and the sales offset show.
        const int account = random_.pick(pool);
        const Currency amount = amountFor(account);
        addLine(v, account, payeeFor(account), sign < 0 ? -amount : amount);
    }
}

bool VoucherStream::next(VoucherPlan &v)
{
    if (left_ <= 0)
        return false;
    v = VoucherPlan();
    // Spreads vouchers evenly over the days with integer division: 1000 lines over 31 days put the
    // voucher that starts after 500 lines on day 500 * 31 / 1000 = 15. The day index stays below
    // days_, so no voucher goes past the last date.
    v.date = first_.addDays((total_ - left_) * days_ / total_);
    const int n = lineCount();
    const std::uint64_t r = random_.below(100);
    // The mix is 24 % checks, 12 % deposits, 8 % cash, 16 % card, 25 % sales and 15 % general.
    if (r < 24)
        fillCheck(v, n);
    else if (r < 36)
        fillDeposit(v, n);
    else if (r < 44)
        fillCash(v, n);
    else if (r < 60)
        fillCreditCard(v, n);
    else if (r < 85)
        fillSales(v, n);
    else
        fillGeneral(v, n);
    v.description = limited(v.description);
    // Every fill method adds exactly n lines, counting the offset, which keeps left_ equal to the
    // lines not yet produced.
    left_ -= n;
    return true;
}

void VoucherStream::fillCheck(VoucherPlan &v, int n)
{
    v.journal = JournalMode::CheckRegister;
    const std::vector<int> payables = company_.withRole(R::Payable);
    // Now and then, a two-line check pays the first payable account for a supplier, in whole units
    // from 200 to 2500.
    if (n == 2 && !payables.empty() && random_.chance(300)) {
        const int payable = payables.front();
        const QString supplier = payeeFor(payable);
        addLine(v, payable, QStringLiteral("Payment - ") + supplier, -Currency::fromUnits(random_.between(200, 2500)));
        v.description = QStringLiteral("Check to ") + supplier;
    } else {
        spread(v, spend_, n - 1, -1);
        v.description = QStringLiteral("Check to ") + v.lines.front().description;
    }
    // The bank line goes first and takes the balancing amount.
    addOffset(v, company_.checkRegisterAccount, v.description);
}

void VoucherStream::fillDeposit(VoucherPlan &v, int n)
{
    v.journal = JournalMode::CheckRegister;
    v.deposit = true;
    const std::vector<int> receivables = company_.withRole(R::Receivable);
    for (int i = 0; i < n - 1; ++i) {
        // Each line is either a customer payment against the first receivable account or a random
        // income line.
        if (!receivables.empty() && random_.chance(400)) {
            const int account = receivables.front();
            addLine(v, account, QStringLiteral("Payment - ") + payeeFor(account),
                    Currency::fromRaw(random_.between(5000, 250000) * 100));
        } else {
            spread(v, income_, 1, +1);
        }
    }
    v.description = QStringLiteral("Deposit");
    addOffset(v, company_.checkRegisterAccount, v.description);
}

void VoucherStream::fillCash(VoucherPlan &v, int n)
{
    v.journal = JournalMode::Cash;
    // Falls back to the general spend pool when the chart has no petty expense accounts.
    spread(v, petty_.empty() ? spend_ : petty_, n - 1, -1);
    v.description = v.lines.front().description;
    addOffset(v, company_.cashJournalAccount, QStringLiteral("Paid in cash"));
}

void VoucherStream::fillCreditCard(VoucherPlan &v, int n)
{
    v.journal = JournalMode::CreditCard;
    spread(v, cardSpend_, n - 1, -1);
    v.description = v.lines.front().description;
    addOffset(v, company_.creditCardJournalAccount, QStringLiteral("Card - ") + v.description);
}

void VoucherStream::fillSales(VoucherPlan &v, int n)
{
    v.journal = JournalMode::Sales;
    const std::vector<int> taxes = company_.withRole(R::SalesTax);
    // A tax line needs at least three lines and a sales tax account; it takes one of the n - 1
    // non-offset lines.
    const bool taxed = n >= 3 && !taxes.empty();
    const int revenueLines = n - 1 - (taxed ? 1 : 0);
    spread(v, revenue_, revenueLines, +1);
    if (taxed) {
        Currency net;
        for (const LinePlan &l : v.lines)
            net += l.amount;
        // 8 % tax, rounded to the cent.
        const std::int64_t cents = (net.raw() / 100 * 8 + 50) / 100;
        addLine(v, taxes.front(), QStringLiteral("Sales tax"), Currency::fromRaw(cents * 100));
    }
    // The day's takings are debited to the journal's own account, whose line leads, as the
    // journal preselects it.
    v.description = payeeFor(company_.salesAccount);
    // The offset is negative, so it debits the sales account and leads the voucher.
    addOffset(v, company_.salesAccount, v.description);
}

void VoucherStream::fillGeneral(VoucherPlan &v, int n)
{
    v.journal = JournalMode::General;
    const int bank = company_.checkRegisterAccount;
    auto anyOf = [&](AccountRole role) {
        const std::vector<int> found = company_.withRole(role);
        return found.empty() ? -1 : found[static_cast<std::size_t>(random_.below(found.size()))];
    };
    if (n == 2) {
        // Transfers and period entries between two accounts.
        struct Move {
            int debit, credit;
            const char *text;
        };
        const int payroll = otherBanks_.empty() ? bank : otherBanks_.front();
        const Move moves[] = {
            {company_.creditCardJournalAccount, bank, "Card statement payment"},
            {anyOf(R::Depreciation), anyOf(R::AccumulatedDepreciation), "Monthly depreciation"},
            {company_.cashJournalAccount, bank, "Petty cash top-up"},
            {bank, company_.salesAccount, "Takings banked"},
            {anyOf(R::AccruedLiability), payroll, "Payroll settlement"},
            {anyOf(R::Loan), bank, "Equipment loan repayment"},
            {anyOf(R::SalesTax), bank, "Sales tax remittance"},
            {payroll, bank, "Transfer to payroll account"},
        };
        const Move &m = moves[random_.below(std::size(moves))];
        // anyOf gives -1 when the role is missing, so those moves fall back to the cash journal
        // account and the bank.
        const int debit = m.debit >= 0 ? m.debit : company_.cashJournalAccount;
        const int credit = m.credit >= 0 ? m.credit : bank;
        const QString text = QString::fromLatin1(m.text);
        const std::int64_t scale = std::max<std::int64_t>(company_.accounts[debit].scale, 40000);
        // Same scaling as amountFor: a scale of 40000 and a draw of 100 give 40000 cents.
        addLine(v, debit, text, -Currency::fromRaw(scale * random_.between(50, 150)));
        v.description = text;
        addOffset(v, credit, text);
        // addOffset put the credit first; rotating left restores the order debit then credit.
        std::rotate(v.lines.begin(), v.lines.begin() + 1, v.lines.end());
        return;
    }
    // Draws 0 and 1 make payroll, 2 makes banked takings and 3 makes accrued bills; a branch whose
    // pool is empty falls through to accrued bills.
    const std::uint64_t kind = random_.below(4);
    if (kind <= 1 && !wages_.empty()) {
        spread(v, wages_, n - 1, -1);
        v.description = QStringLiteral("Payroll");
        const int owed = anyOf(R::AccruedLiability);
        addOffset(v, owed >= 0 ? owed : bank, QStringLiteral("Wages payable"));
    } else if (kind == 2 && !takings_.empty()) {
        spread(v, revenue_, n - 1, +1);
        v.description = QStringLiteral("Takings banked");
        addOffset(v, random_.pick(takings_), v.description);
    } else {
        // Accrued bills; now and then a small difference goes to its own account, as posting
        // an unbalanced voucher would do.
        spread(v, spend_, n - 1, -1);
        v.description = QStringLiteral("Accrued bills");
        // The last spend line is replaced rather than added, so the count stays n. The offset,
        // computed afterwards, still balances the voucher.
        if (company_.voucherDifferenceAccount >= 0 && random_.chance(20)) {
            LinePlan &last = v.lines.back();
            last.account = company_.voucherDifferenceAccount;
            last.description = v.description;
            last.amount = -Currency::fromRaw(random_.between(1, 99) * 100);
        }
        const std::vector<int> payables = company_.withRole(R::Payable);
        // Offsets against the first payable account, or against the bank when there is none.
        addOffset(v, payables.empty() ? bank : payables.front(), QStringLiteral("Bills payable"));
    }
}

} // namespace tarvo
