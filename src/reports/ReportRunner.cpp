// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/ReportRunner.h"

#include "reports/FinancialStatements.h"
#include "reports/JournalReports.h"
#include "reports/Surface.h"

#include <QRect>

namespace tarvo {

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
    }
    return QString();
}

QString ReportFileName(const ReportChoice &choice)
{
    return ReportName(choice) + QLatin1Char(' ') + choice.dates.last.toString(Qt::ISODate) + QStringLiteral(".pdf");
}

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
    }
}

QSizeF ReportPageTwips(const QPageLayout &layout)
{
    const QSizeF printable = layout.paintRectPixels(static_cast<int>(TwipsPerInch)).size();
    return printable / FitScale(printable.width());
}

} // namespace tarvo
