// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/FinancialStatements.h"

#include "ledger/RecordSet.h"
#include "reports/JobGuard.h"
#include "reports/StatementSources.h"
#include "reports/Surface.h"
#include "shell/Formats.h"

namespace tarvo {

namespace {

// Fatal exit codes of the printed statements.
constexpr int IncomeCategoryMissing = 26;
// The trial balance exits with this code as well as the balance sheet.
constexpr int BalanceCategoryMissing = 27;

QString numberAndName(const StatementAccount &a)
{
    return AccountNumberText(a.number) + QStringLiteral(" : ") + a.name;
}

// Draws the income statement as the statement builder calls it back: headings, category titles,
// master accounts with their accounts, totals and a closing summary, each figure line in three
// columns.
class PrintedIncomeStatement : public IncomeStatementSink {
public:
    // Holds references to the job and its surface, so the sink must not outlive the job.
    PrintedIncomeStatement(PrintJob &job, const ReportDates &dates) : job_(job), s_(job.surface()), dates_(dates) {}

    void begin() override { heading(); }
    void visit() override
    {
        // Each visited account needs one line; without room the heading is drawn again first.
        if (!job_.RoomForLines(1))
            heading();
    }
    void masterTotal(const QString &masterName, Currency before, Currency within) override
    {
        s_.SetFontBold(true);
        s_.PrintLeft(1000, QStringLiteral("TOTAL ") + masterName);
        s_.SetFontBold(false);
        figures(before, within);
        // With too little room left, the heading is drawn instead of the two blank lines after a
        // master total.
        if (job_.RoomForLines(3))
            s_.PrintNewLines(2);
        else
            heading();
    }
    void categoryTotal(const QString &categoryName, Currency before, Currency within) override
    {
        s_.PrintLeft(2200, QStringLiteral("TOTAL ") + categoryName);
        figures(before, within);
        s_.EndLine();
    }
    void grossProfit(Currency before, Currency within) override
    {
        s_.EndLine();
        s_.PrintLeft(2200, QStringLiteral("GROSS PROFIT"));
        figures(before, within);
        s_.EndLine();
    }
    void category(const QString &name) override
    {
        // A category title is drawn only with room for six lines below it.
        if (!job_.RoomForLines(6))
            heading();
        s_.PrintSectionTitle(name);
    }
    void master(const StatementAccount &a) override
    {
        if (!job_.RoomForLines(3))
            heading();
        s_.SetFontBold(true);
        s_.PrintLeft(1000, numberAndName(a));
        s_.SetFontBold(false);
        s_.EndLine();
    }
    void account(const StatementAccount &a) override
    {
        // Sub-accounts sit 300 further in and take one line; top-level accounts take two.
        s_.PrintLeft(a.sub() ? 1300 : 1000, AccountNumberText(a.number));
        s_.PrintLeft(a.sub() ? 2200 : 1900, a.name);
        figures(a.before, a.within);
        s_.PrintNewLines(a.sub() ? 1 : 2);
    }
    void summary(const IncomeTotals &t) override
    {
        // The summary asks for ten lines of room before any of it is drawn.
        if (!job_.RoomForLines(10))
            heading();
        s_.PrintNewLines(2);
        s_.PrintRule(5, 0, ReportWidth);
        s_.EndLine();
        // Without cost of goods the first line is plain revenue; with it, revenue and cost are
        // added and shown as gross profit.
        if (!t.hasCostOfGoods()) {
            s_.PrintLeft(2200, QStringLiteral("Total Revenue"));
            figures(t.revenueBefore, t.revenueWithin);
        } else {
            s_.PrintLeft(2200, QStringLiteral("Gross Profit"));
            figures(t.revenueBefore + t.costBefore, t.revenueWithin + t.costWithin);
        }
        s_.PrintNewLines(2);
        s_.PrintLeft(2200, QStringLiteral("Total Expenses"));
        figures(t.expenseBefore, t.expenseWithin);
        s_.PrintNewLines(2);
        s_.PrintLeft(2200, QStringLiteral("Net Profit"));
        // Net profit adds the three groups as they stand, taking no sign from the group, as gross
        // profit does.
        figures(t.revenueBefore + t.costBefore + t.expenseBefore, t.revenueWithin + t.costWithin + t.expenseWithin);
    }

private:
    void heading()
    {
        job_.PrintReportHeader(QStringLiteral("INCOME STATEMENT"), dates_.first, dates_.last);
        s_.SetFontSize(10);
        s_.PrintLeft(1000, QStringLiteral("Account"));
        s_.PrintRight(8100, QStringLiteral("End Of Last Period"));
        s_.PrintRight(9600, QStringLiteral("This Period"));
        s_.PrintRight(11100, QStringLiteral("Year To Date"));
        s_.PrintNewLines(2);
    }
    // Columns match the heading: before the period at 8100, within it at 9600, and their sum as
    // year to date at 11100; 1,000 and 250 print 1,000, 250 and 1,250.
    void figures(Currency before, Currency within)
    {
        s_.PrintAmount(8100, before);
        s_.PrintAmount(9600, within);
        s_.PrintAmount(11100, before + within);
    }

    PrintJob &job_;
    Surface &s_;
    ReportDates dates_;
};

// Draws the balance sheet from the builder's calls; each balance lands under Debit or Credit by
// its sign.
class PrintedBalanceSheet : public BalanceSheetSink {
public:
    PrintedBalanceSheet(PrintJob &job, const ReportDates &dates) : job_(job), s_(job.surface()), dates_(dates) {}

    void begin() override { heading(); }
    void visit() override
    {
        if (!job_.RoomForLines(2))
            heading();
    }
    void masterTotal(const QString &masterName, Currency balance) override
    {
        s_.SetFontBold(true);
        s_.PrintLeft(1400, QStringLiteral("Total ") + masterName);
        money(balance);
        s_.SetFontBold(false);
        s_.PrintNewLines(2);
    }
    void priorYears(Currency prior) override
    {
        s_.PrintLeft(1400, QStringLiteral("Prior Years Profit or Loss"));
        money(prior);
        s_.PrintNewLines(2);
    }
    void categoryTotal(const QString &categoryName, Currency total) override
    {
        s_.PrintLeft(700, QStringLiteral("TOTAL ") + categoryName);
        s_.PrintRight(10800, FormatMoney(total));
        s_.EndLine();
    }
    void totalAssets(Currency total) override
    {
        s_.EndLine();
        s_.SetFontBold(true);
        s_.PrintLeft(700, QStringLiteral("TOTAL ASSETS"));
        s_.PrintRight(10800, FormatMoney(total));
        s_.SetFontBold(false);
        s_.EndLine();
    }
    void category(const QString &name) override
    {
        // A category title needs room for ten lines, or the heading is drawn first.
        if (!job_.RoomForLines(10))
            heading();
        s_.PrintSectionTitle(name);
    }
    void master(const StatementAccount &a) override
    {
        s_.SetFontBold(true);
        s_.PrintLeft(1400, numberAndName(a));
        s_.SetFontBold(false);
        s_.EndLine();
    }
    void account(const StatementAccount &a, Currency balance) override
    {
        s_.PrintLeft(a.sub() ? 1600 : 1400, AccountNumberText(a.number));
        s_.PrintLeft(a.sub() ? 2500 : 2300, a.name);
        money(balance);
        s_.PrintNewLines(a.sub() ? 1 : 2);
    }
    void closing() override
    {
        // The closing lines ask for four lines of room together.
        if (!job_.RoomForLines(4))
            heading();
    }
    void totalLiabilitiesAndEquity(Currency total, bool emphasised) override
    {
        s_.EndLine();
        // Bold only when the caller asks; the line is not ended here.
        s_.SetFontBold(emphasised);
        s_.PrintLeft(700, QStringLiteral("TOTAL LIABILITIES AND EQUITY"));
        s_.PrintRight(10800, FormatMoney(total));
        s_.SetFontBold(false);
    }

private:
    void heading()
    {
        job_.PrintPageHeader(QStringLiteral("BALANCE SHEET For ") + MonthYear(dates_.last), 0);
        s_.SetFontSize(10);
        s_.PrintRight(7800, QStringLiteral("Debit"));
        s_.PrintRight(9300, QStringLiteral("Credit"));
        s_.PrintNewLines(2);
    }
    // Negative amounts go under Debit at 7800, zero and positive under Credit at 9300; -500 prints
    // under Debit.
    void money(Currency amount) { s_.PrintRight(amount.isNegative() ? 7800 : 9300, FormatMoney(amount)); }

    PrintJob &job_;
    Surface &s_;
    ReportDates dates_;
};

// Draws the trial balance from the builder's calls, checking room itself before each master,
// account, total and the closing balance.
class PrintedTrialBalance : public TrialBalanceSink {
public:
    PrintedTrialBalance(PrintJob &job, const ReportDates &dates) : job_(job), s_(job.surface()), dates_(dates) {}

    void begin() override { heading(); }
    void masterTotal(const QString &masterName, Currency balance, bool atEnd) override
    {
        // A total that ends the report asks for one line of room, any other for three.
        if (!job_.RoomForLines(atEnd ? 1 : 3))
            heading();
        s_.SetFontBold(true);
        s_.PrintLeft(1800, QStringLiteral("Total ") + masterName);
        money(balance);
        s_.SetFontBold(false);
        // Also after the last group, so the closing balance does not print over it.
        s_.PrintNewLines(2);
    }
    void priorYears(Currency prior) override
    {
        s_.PrintLeft(1800, QStringLiteral("Prior Years Profit or Loss"));
        // Prior years' profit puts zero under Credit, unlike money(), which puts zero under Debit.
        s_.PrintRight(prior.isNegative() ? 8000 : 9500, FormatMoney(prior));
        s_.PrintNewLines(2);
    }
    void category(const QString &name) override
    {
        if (!job_.RoomForLines(10))
            heading();
        s_.PrintSectionTitle(name);
    }
    void master(const StatementAccount &a) override
    {
        if (!job_.RoomForLines(1))
            heading();
        s_.SetFontBold(true);
        s_.PrintLeft(1800, numberAndName(a));
        s_.SetFontBold(false);
        s_.EndLine();
    }
    void account(const StatementAccount &a) override
    {
        // Room for one line for a sub-account, two for a top-level one, matching the lines printed
        // after it.
        if (!job_.RoomForLines(a.sub() ? 1 : 2))
            heading();
        s_.PrintLeft(a.sub() ? 2000 : 1800, AccountNumberText(a.number));
        s_.PrintLeft(a.sub() ? 2900 : 2700, a.name);
        // money() puts positive balances under Credit at 9500, zero and negative ones under Debit
        // at 8000.
        money(a.balance());
        s_.PrintNewLines(a.sub() ? 1 : 2);
    }
    void balance(Currency total) override
    {
        if (!job_.RoomForLines(2))
            heading();
        s_.SetFontBold(true);
        s_.PrintLeft(1800, QStringLiteral("Balance "));
        money(total);
        s_.SetFontBold(false);
    }

private:
    void heading()
    {
        job_.PrintPageHeader(QStringLiteral("TRIAL BALANCE For ") + MonthYear(dates_.last), 0);
        s_.PrintRight(8000, QStringLiteral("Debit"));
        s_.PrintRight(9500, QStringLiteral("Credit"));
        s_.PrintNewLines(2);
    }
    // Zero shows under Debit.
    void money(Currency amount) { s_.PrintRight(amount > Currency() ? 9500 : 8000, FormatMoney(amount)); }

    PrintJob &job_;
    Surface &s_;
    ReportDates dates_;
};

} // namespace

// The sink lives on the stack through the whole build; an account whose category is gone ends the
// run with exit code 26.
void PrintIncomeStatement(PrintJob &job, const std::shared_ptr<Database> &db, const ReportDates &dates)
{
    PrintedIncomeStatement sink(job, dates);
    RunGuarded(job, IncomeCategoryMissing, [&] { BuildIncomeStatement(db, dates, sink); });
}

void PrintBalanceSheet(PrintJob &job, const std::shared_ptr<Database> &db, const ReportDates &dates)
{
    PrintedBalanceSheet sink(job, dates);
    RunGuarded(job, BalanceCategoryMissing, [&] { BuildBalanceSheet(db, dates, sink); });
}

void PrintTrialBalance(PrintJob &job, const std::shared_ptr<Database> &db, const ReportDates &dates)
{
    PrintedTrialBalance sink(job, dates);
    RunGuarded(job, BalanceCategoryMissing, [&] { BuildTrialBalance(db, dates, sink); });
}

} // namespace tarvo
