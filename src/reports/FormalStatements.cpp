// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/AccountCore.h"
#include "ledger/ControlCore.h"
#include "ledger/FiscalYears.h"
#include "reports/FinancialStatements.h"
#include "reports/JobGuard.h"
#include "reports/Surface.h"
#include "shell/Formats.h"

#include <cmath>

namespace tarvo {

namespace {

// Fatal exit codes of the formal statements.
constexpr int IncomeCategoryMissing = 3;
// These differ from the printed statements' codes, 26 and 27.
constexpr int BalanceCategoryMissing = 11;

// The centred title lines every formal page starts with; the page counts, unnumbered.
void formalHeader(PrintJob &job, const QString &company, const QString &title, const QString &date)
{
    Surface &s = job.surface();
    // Each call starts a new page, so callers use it as their page break.
    job.StartPage();
    s.SetFontSize(10);
    // Six blank lines stand above the centred company name, title and upper-cased date.
    s.PrintNewLines(6);
    s.PrintCentred(0, ReportWidth, company);
    s.EndLine();
    s.PrintCentred(0, ReportWidth, title);
    s.EndLine();
    s.PrintCentred(0, ReportWidth, date.toUpper());
    s.PrintNewLines(2);
}

} // namespace

QString FormalPercent(Currency amount, Currency base)
{
    // A zero or negative base gives N/A instead of a division.
    if (base <= Currency())
        return QStringLiteral("N/A");
    // Rounded to four places before formatting: 1,234.56 over 10,000 gives 0.123456, times 10,000
    // is 1,234.56, rounded 1,235, so 0.1235. Both raw values share one scale, which cancels.
    const double ratio = std::round(static_cast<double>(amount.raw()) / static_cast<double>(base.raw()) * 1e4) / 1e4;
    return FormatPercent(ratio);
}

void PrintStatementOfIncome(PrintJob &job, const std::shared_ptr<Database> &db, const ReportDates &dates)
{
    Surface &s = job.surface();
    job.ResetPrinterFont();
    RunGuarded(job, IncomeCategoryMissing, [&] {
        AccountCore accounts(db);
        // base, the revenue sum, divides every percentage and stands for year-to-date revenue in
        // net income.
        accounts.SumAllAccounts(dates.fyStart, dates.first, dates.last, false);
        const Currency base = accounts.SumRevenueAccounts();
        const std::vector<StatementAccount> list = SelectStatementAccounts(db, true, true);
        const QString company = ControlCore(db).CompanyName();
        CategoryNames categories(db);

        // Drawn again whenever a page runs out; the column captions take two lines above the
        // figure columns.
        const auto header = [&] {
            formalHeader(job, company, QStringLiteral("STATEMENT OF INCOME"), MonthYear(dates.last));
            s.PrintCentredAt(7400, QStringLiteral("Current"));
            s.PrintCentredAt(8900, QStringLiteral("Year to"));
            s.EndLine();
            s.PrintCentredAt(7400, QStringLiteral("Period"));
            s.PrintCentredAt(8900, QStringLiteral("Date"));
            s.PrintCentredAt(10700, QStringLiteral("%"));
            s.PrintNewLines(2);
        };
        // A period figure, a year-to-date figure and the year's share of revenue; costs show
        // as positive figures.
        const auto figures = [&](Currency within, Currency yearToDate, bool revenue) {
            // Revenue prints as stored and anything else negated, so costs appear positive; the
            // percentage uses the unnegated year-to-date figure.
            s.PrintAmount(7900, revenue ? within : -within);
            s.PrintAmount(9400, revenue ? yearToDate : -yearToDate);
            s.PrintRight(10900, FormalPercent(yearToDate, base));
        };

        // Running totals: per category for its total line, and per type for gross profit and the
        // closing lines.
        Currency categoryWithin, categoryToDate;
        Currency revenueWithin, revenueToDate, costWithin, costToDate, expenseWithin, expenseToDate;
        bool hasCategory = false;
        int categoryId = 0, categoryType = 0;
        QString categoryName;
        const auto categoryTotal = [&] {
            s.PrintLeft(1400, QStringLiteral("Total ") + categoryName.toLower());
            figures(categoryWithin, categoryToDate, categoryType == RevenueType);
        };

        if (!list.empty())
            header();
        for (const StatementAccount &a : list) {
            if (!job.RoomForLines(1))
                header();
            if (!hasCategory || a.category != categoryId) {
                // A category whose two sums are both zero gets no total line and no gross profit
                // after it.
                const bool hadSums = !(categoryWithin.isZero() && categoryToDate.isZero());
                if (hasCategory && hadSums) {
                    categoryTotal();
                    s.PrintNewLines(2);
                }
                // Gross profit follows the cost-of-goods category, from the revenue and cost
                // gathered so far.
                if (hasCategory && categoryType == CostOfGoodsType && hadSums) {
                    s.PrintLeft(800, QStringLiteral("Gross Profit"));
                    figures(revenueWithin + costWithin, revenueToDate + costToDate, true);
                    s.PrintNewLines(2);
                }
                categoryName = categories.name(a.category);
                categoryType = categories.type(a.category);
                categoryId = a.category;
                hasCategory = true;
                categoryWithin = categoryToDate = Currency();
                // A new category title asks for six lines of room.
                if (!job.RoomForLines(6))
                    header();
                s.PrintLeft(800, categoryName.toUpper());
                s.EndLine();
            }
            // Year to date is the period figure plus what came before it in the year.
            const Currency toDate = a.within + a.before;
            s.PrintLeft(1100, a.name);
            figures(a.within, toDate, a.type == RevenueType);
            categoryWithin += a.within;
            categoryToDate += toDate;
            // Accounts of other types count toward their category total only, not toward the
            // closing lines.
            if (a.type == RevenueType) {
                revenueWithin += a.within;
                revenueToDate += toDate;
            } else if (a.type == CostOfGoodsType) {
                costWithin += a.within;
                costToDate += toDate;
            } else if (a.type == ExpenseType) {
                expenseWithin += a.within;
                expenseToDate += toDate;
            }
            s.EndLine();
        }
        // The last total takes its sign from its category like every other total, so a
        // statement that ends with revenue does not show it as a loss.
        if (hasCategory && !(categoryWithin.isZero() && categoryToDate.isZero())) {
            categoryTotal();
            s.EndLine();
        }
        // The closing lines ask for six lines of room together.
        if (!job.RoomForLines(6))
            header();
        s.EndLine();
        s.PrintLeft(800, QStringLiteral("TOTAL EXPENSES"));
        // Cost of goods joins the expenses here and both print negated, as positive figures.
        figures(expenseWithin + costWithin, expenseToDate + costToDate, false);
        s.PrintNewLines(2);
        s.PrintLeft(800, QStringLiteral("NET INCOME OR (LOSS)"));
        // The period figure sums the three groups; the year-to-date one takes revenue from base;
        // the revenue sign is kept, so a loss shows negative.
        figures(revenueWithin + expenseWithin + costWithin, base + expenseToDate + costToDate, true);
    });
}

void PrintFormalBalanceSheet(PrintJob &job, const std::shared_ptr<Database> &db, const ReportDates &dates,
                             bool fullDate)
{
    Surface &s = job.surface();
    job.ResetPrinterFont();
    RunGuarded(job, BalanceCategoryMissing, [&] {
        AccountCore accounts(db);
        accounts.SumAllAccounts(QDate(), dates.first, dates.last, false);
        // Profit of the years before fyStart; it is taken out of the profit-and-loss account's
        // balance and shown on its own line after capital.
        const Currency prior = ProfitBefore(db, dates.fyStart);
        ControlCore control(db);
        const int profitAndLoss = control.PLAccount();
        const QString company = control.CompanyName();
        const std::vector<StatementAccount> list = SelectStatementAccounts(db, false, true);
        CategoryNames categories(db);
        // With one asset category its total is ruled as the asset total and no separate TOTAL
        // ASSETS line is drawn.
        const bool severalAssetCategories = categories.assetCount() > 1;
        const QString date =
            fullDate ? LedgerLocale().toString(dates.last, QStringLiteral("MMMM d, yyyy")) : MonthYear(dates.last);
        const auto header = [&] { formalHeader(job, company, QStringLiteral("BALANCE SHEET"), date); };

        Currency categoryTotal, totalAssets, totalLiabilitiesAndEquity;
        bool hasCategory = false;
        int categoryId = 0, categoryType = 0, shownInCategory = 0;
        QString categoryName;
        // Liability and capital totals go to liabilities and equity, asset totals to total assets,
        // other types to neither.
        const auto addToGrandTotal = [&] {
            if (categoryType == LiabilityType || categoryType == CapitalType)
                totalLiabilitiesAndEquity += categoryTotal;
            else if (categoryType == AssetType)
                totalAssets += categoryTotal;
        };

        if (!list.empty()) {
            header();
            s.PrintCentred(0, ReportWidth, QStringLiteral("ASSETS"));
            s.PrintNewLines(2);
        }
        for (const StatementAccount &a : list) {
            if (!job.RoomForLines(2))
                header();
            if (!hasCategory || a.category != categoryId) {
                // A zero category total is neither printed nor added to a grand total.
                if (hasCategory && !categoryTotal.isZero()) {
                    s.PrintLeft(2050, QStringLiteral("Total ") + categoryName.toLower());
                    if (categoryType == AssetType && !severalAssetCategories)
                        s.PrintRuledAmount(10050, -categoryTotal); // the only asset total
                    else
                        s.PrintAmount(10050, categoryType == AssetType ? -categoryTotal : categoryTotal);
                    s.PrintNewLines(2);
                    addToGrandTotal();
                }
                const QString name = categories.name(a.category);
                const int type = categories.type(a.category);
                // Passing from an asset category to another type draws the asset grand total (with
                // several asset categories) and the LIABILITIES AND EQUITY heading.
                if (hasCategory && categoryType == AssetType && type != AssetType) {
                    if (severalAssetCategories) {
                        s.PrintLeft(1450, QStringLiteral("TOTAL ASSETS"));
                        s.PrintRuledAmount(10050, -totalAssets);
                        s.PrintNewLines(2);
                    }
                    s.PrintCentred(0, ReportWidth, QStringLiteral("LIABILITIES AND EQUITY"));
                    s.PrintNewLines(2);
                }
                categoryName = name;
                categoryType = type;
                categoryId = a.category;
                hasCategory = true;
                categoryTotal = Currency();
                if (!job.RoomForLines(4))
                    header();
                s.PrintLeft(1450, categoryName.toUpper());
                s.EndLine();
                // With more than one active account, accounts print in the inner column at 8550
                // and the total at 10050; with one, its figure goes straight to 10050.
                shownInCategory = accounts.ActiveAccountsForCategory(a.category);
            }
            // The profit-and-loss account shows only this year's part: a balance of 9,000 with
            // 6,000 prior shows 3,000.
            const Currency balance = a.id == profitAndLoss ? a.balance() - prior : a.balance();
            // Zero balances are skipped, though the category title is already drawn.
            if (balance.isZero())
                continue;
            s.PrintLeft(1750, a.name);
            // Asset balances are negated for display, as are asset totals.
            s.PrintAmount(shownInCategory > 1 ? 8550 : 10050, a.type == AssetType ? -balance : balance);
            s.EndLine();
            categoryTotal += balance;
        }
        if (!job.RoomForLines(4))
            header();
        if (hasCategory) {
            if (!categoryTotal.isZero()) {
                // The last category's total line is drawn only with more than one active account;
                // it is added to the grand total either way.
                if (shownInCategory > 1) {
                    s.PrintLeft(2050, QStringLiteral("Total ") + categoryName.toLower());
                    s.PrintAmount(10050, categoryTotal);
                    s.PrintNewLines(2);
                }
                addToGrandTotal();
            }
            // The earlier years' profit is equity even when the capital accounts net to zero.
            if (categoryType == CapitalType && !prior.isZero()) {
                // Drawn only when the statement ends in a capital category.
                s.EndLine();
                s.PrintLeft(1450, QStringLiteral("PRIOR YEARS' PROFIT OR (LOSS)"));
                s.PrintAmount(10050, prior);
                s.PrintNewLines(2);
                totalLiabilitiesAndEquity += prior;
            }
        }
        s.PrintLeft(1450, QStringLiteral("TOTAL LIABILITIES AND EQUITY"));
        s.PrintRuledAmount(10050, totalLiabilitiesAndEquity);
    });
}

} // namespace tarvo
