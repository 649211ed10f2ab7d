// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/ReportRunner.h"

#include "reports/AccountListings.h"
#include "reports/FinancialStatements.h"
#include "reports/GridReports.h"
#include "reports/JournalReports.h"
#include "reports/PainterSurface.h"
#include "reports/Surface.h"
#include "shell/Clock.h"

#include <QFile>
#include <QRect>

namespace tarvo {

// Only the income statement changes its title with the formal layout; the balance sheet keeps one
// name in either layout.
QString ReportName(const ReportChoice &choice)
{
    switch (choice.kind) {
    case ReportKind::Posting:
        return QStringLiteral("Posting Report");
    case ReportKind::Transaction:
        return QStringLiteral("Transaction Report");
    case ReportKind::IncomeStatement:
        return choice.formal ? QStringLiteral("Statement of Income") : QStringLiteral("Income Statement");
    case ReportKind::BalanceSheet:
        return QStringLiteral("Balance Sheet");
    case ReportKind::TrialBalance:
        return QStringLiteral("Trial Balance");
    case ReportKind::AccountRecapitulation:
        return QStringLiteral("Account Recapitulation");
    case ReportKind::NumericListing:
        return QStringLiteral("Numeric Account Listing");
    case ReportKind::AlphabeticListing:
        return QStringLiteral("Alphabetic Account Listing");
    }
    // Reached only for a value outside the eight kinds, and gives an empty name.
    return QString();
}

QString ReportFileName(const ReportChoice &choice, const QString &suffix)
{
    // A listing's choice carries default dates, so last is invalid and today is used instead; a
    // trial balance ending 2026-03-31 saved as CSV becomes "Trial Balance 2026-03-31.csv".
    const QDate date = choice.dates.last.isValid() ? choice.dates.last : Clock::Today();
    return ReportName(choice) + QLatin1Char(' ') + date.toString(Qt::ISODate) + QLatin1Char('.') + suffix;
}

// The journal reports and the recapitulation take just the first and last day, the statements take
// all three dates, and the listings take none. fullDate reaches only the formal balance sheet.
void DrawReport(PrintJob &job, const std::shared_ptr<Database> &db, const ReportChoice &choice)
{
    const ReportDates &d = choice.dates;
    switch (choice.kind) {
    case ReportKind::Posting:
        PrintPostingReport(job, db, d.first, d.last);
        break;
    case ReportKind::Transaction:
        PrintTransactionReport(job, db, d.first, d.last);
        break;
    case ReportKind::IncomeStatement:
        if (choice.formal)
            PrintStatementOfIncome(job, db, d);
        else
            PrintIncomeStatement(job, db, d);
        break;
    case ReportKind::BalanceSheet:
        if (choice.formal)
            PrintFormalBalanceSheet(job, db, d, choice.fullDate);
        else
            PrintBalanceSheet(job, db, d);
        break;
    case ReportKind::TrialBalance:
        PrintTrialBalance(job, db, d);
        break;
    case ReportKind::AccountRecapitulation:
        PrintAccountRecapitulation(job, db, choice.account, d.first, d.last, true);
        break;
    case ReportKind::NumericListing:
        PrintNumericListing(job, db);
        break;
    case ReportKind::AlphabeticListing:
        PrintAlphabeticListing(job, db);
        break;
    }
}

QSizeF ReportPageTwips(const QPageLayout &layout)
{
    // Asking for the paint rectangle at TwipsPerInch dots per inch gives its size in twips; both
    // sides are divided by the one factor, so the page keeps its proportions.
    const QSizeF printable = layout.paintRectPixels(static_cast<int>(TwipsPerInch)).size();
    return printable / FitScale(printable.width());
}

void SaveGridCsv(GridReport &grid, const QString &path)
{
    // Every failure below throws before commit, so the named file is replaced only after all bytes
    // are written and flushed.
    PendingFile pending(path);
    QFile file(pending.path());
    // The lambda reads errorString when it is thrown, so the message carries the error of the step
    // that failed, and it names the requested path rather than the pending one.
    const auto failed = [&] {
        return PrintFailed{QStringLiteral("Can't write ") + path + QStringLiteral(": ") + file.errorString()};
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw failed();
    WriteGridCsv(grid, [&](const QByteArray &bytes) {
        // A short write counts as a failure just like an error.
        if (file.write(bytes) != bytes.size())
            throw failed();
    });
    if (!file.flush())
        throw failed();
    // The file is closed before commit so it is complete when it takes the final name.
    file.close();
    pending.commit();
}

} // namespace tarvo
