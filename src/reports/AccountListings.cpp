// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/AccountListings.h"

#include "ledger/AccountCore.h"
#include "ledger/RecordSet.h"
#include "reports/JobGuard.h"
#include "reports/StatementSources.h"
#include "reports/Surface.h"

#include <cmath>

namespace tarvo {

namespace {

// The exit code RunGuarded is given for an account whose category cannot be found.
constexpr int ListingCategoryMissing = 39;

QString listedName(const AccountCore &accounts)
{
    return accounts.Master() ? accounts.Name() + QStringLiteral(" (MASTER)") : accounts.Name();
}

} // namespace

void PrintNumericListing(PrintJob &job, const std::shared_ptr<Database> &db)
{
    // These are the two-column geometry: each column is 5500 wide, the second starts at 6020 (520
    // past the first's right edge), and names sit 800 in from the number.
    constexpr double ColumnWidth = 5500;
    constexpr double SecondColumn = 6020;
    constexpr double NameOffset = 800;
    const QString title = QStringLiteral("Numeric Account Listing");
    Surface &s = job.surface();
    double offset = 0;
    double columnTop = 0;
    // A new page remembers the top shared by both columns, 500 below the header, and goes back to
    // the first column.
    const auto startPage = [&] {
        job.PrintPageHeader(title, 0);
        s.PrintNewLines(1);
        columnTop = s.CurrentY() + 500;
        offset = 0;
    };
    // The second column, or a new page once both are full.
    const auto nextColumn = [&] {
        // An offset of 0 means the first column is in use; the second starts again at the
        // remembered top.
        if (offset == 0) {
            offset = SecondColumn;
            s.SetCurrentY(columnTop);
        } else {
            startPage();
        }
    };
    RunGuarded(job, ListingCategoryMissing, [&] {
        AccountCore accounts(db);
        // An empty chart prints nothing at all, not even a page header.
        if (accounts.Records() == 0)
            return;
        CategoryNames categories(db);
        accounts.SetIndex(QStringLiteral("Number"));
        startPage();
        bool first = true;
        int category = 0;
        long previousWhole = 0;
        for (bool on = accounts.FirstRecord(); on; on = accounts.MoveUp(false)) {
            if (first || accounts.Category() != category) {
                category = accounts.Category();
                // The heading needs room for six lines so that it is not left alone at the foot of
                // a column.
                if (!job.RoomForLines(6))
                    nextColumn();
                // The heading: the name in 12 points centred on the column between heavy rules.
                const QString name = categories.name(category);
                s.PrintNewLines(1);
                s.SetFontSize(12);
                const double top = s.CurrentY();
                s.SetLineWidth(5);
                s.Line(offset, top, offset + ColumnWidth, top);
                s.SetCurrentY(top + 60);
                s.PrintCentred(offset, offset + ColumnWidth, name);
                // The lower rule is drawn the text's height plus 60 below the upper one, so the
                // name sits between the two rules.
                const double below = top + 60 + s.TextHeight();
                s.Line(offset, below, offset + ColumnWidth, below);
                s.SetCurrentY(below + 60);
                s.SetCurrentX(0);
                s.SetFontSize(10);
            }
            if (!job.RoomForLines(1))
                nextColumn();
            // A master and its sub accounts share a whole number and no blank line.
            const long whole = std::lround(std::floor(accounts.Number()));
            // The first account also gets a blank line, because previousWhole starts at 0 and the
            // comparison is skipped for it.
            if (first || whole != previousWhole)
                s.PrintNewLines(1);
            previousWhole = whole;
            first = false;
            s.PrintLeft(offset, AccountNumberText(accounts.Number()));
            s.PrintLeft(offset + NameOffset, listedName(accounts));
            s.EndLine();
        }
    });
}

void PrintAlphabeticListing(PrintJob &job, const std::shared_ptr<Database> &db)
{
    constexpr double NumberX = 1000, NameX = 1800, CategoryX = 8000;
    constexpr double LeaderGap = 90;
    const QString title = QStringLiteral("Alphabetic Account Listing");
    Surface &s = job.surface();
    const auto startPage = [&] {
        job.PrintPageHeader(title, 0);
        s.PrintNewLines(2);
    };
    RunGuarded(job, ListingCategoryMissing, [&] {
        AccountCore accounts(db);
        if (accounts.Records() == 0)
            return;
        CategoryNames categories(db);
        accounts.SetIndex(QStringLiteral("Name"));
        startPage();
        for (bool on = accounts.FirstRecord(); on; on = accounts.MoveUp(false)) {
            // The alphabetic listing has one column, so running out of room always starts a new
            // page.
            if (!job.RoomForLines(1))
                startPage();
            const QString name = listedName(accounts);
            const QString category = categories.name(accounts.Category());
            // The leader runs from the name to the category, not through either.
            const double from = NameX + s.TextWidth(name) + LeaderGap;
            // For example, a name 6000 wide gives from = 1800 + 6000 + 90 = 7890, just under 7910,
            // so a 20-wide leader is drawn; a name 6100 wide gives 7990 and no leader.
            if (from < CategoryX - LeaderGap)
                s.PrintDottedRule(from, CategoryX - LeaderGap);
            s.PrintLeft(NumberX, AccountNumberText(accounts.Number()));
            s.PrintLeft(NameX, name);
            s.PrintLeft(CategoryX, category);
            s.EndLine();
        }
    });
}

} // namespace tarvo
