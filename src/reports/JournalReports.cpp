// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/JournalReports.h"

#include "ledger/RecordSet.h"
#include "reports/JobGuard.h"
#include "reports/JournalSources.h"
#include "reports/Surface.h"
#include "shell/Formats.h"

namespace tarvo {

namespace {

// Fatal exit codes of the printed journal reports.
constexpr int PostingAccountMissing = 25;
constexpr int RecapAccountMissing = 29;

// Debit (below zero) or credit column, without sign.
void printMoneyColumn(Surface &s, Currency amount, double debitX, double creditX)
{
    // Zero is not negative, so it lands under the credit column: an amount of -50 prints at
    // debitX, while 50 and 0 both print at creditX.
    s.PrintRight(amount.isNegative() ? debitX : creditX, FormatMoney(amount));
}

} // namespace

void PrintPostingReport(PrintJob &job, const std::shared_ptr<Database> &db, const QDate &first, const QDate &last)
{
    Surface &s = job.surface();
    // The report header and column titles are drawn by this lambda, both at the start and wherever
    // a line no longer fits. Each page therefore carries the titles again.
    const auto heading = [&] {
        job.PrintReportHeader(QStringLiteral("POSTING REPORT"), first, last);
        s.SetFontSize(10);
        s.PrintLeft(100, QStringLiteral("Account"));
        s.PrintLeft(5000, QStringLiteral("Description"));
        s.PrintRight(10000, QStringLiteral("Debit"));
        s.PrintRight(11500, QStringLiteral("Credit"));
        s.PrintNewLines(2);
    };
    // The source is built inside the guard, and each next() looks the line's account up in the
    // directory. A line whose account is gone throws MissingAccount anywhere in this block, which
    // aborts the job and takes exit code 25.
    RunGuarded(job, PostingAccountMissing, [&] {
        PostingSource source(db, first, last);
        // The count is a separate query over the same dates that next() reads. A period without
        // lines returns before the heading, so nothing at all is printed.
        const long long total = source.lineCount();
        if (total == 0)
            return;
        heading();
        PostingLine line;
        long long done = 0;
        while (source.next(line)) {
            // A voucher's header block asks for room for four lines. When fewer fit, the heading
            // is printed again in place of the blank line that otherwise separates two vouchers.
            if (line.startsVoucher) {
                if (!job.RoomForLines(4))
                    heading();
                else
                    s.PrintNewLines(1);
                s.PrintLeft(100, QStringLiteral("Voucher: ") + QString::number(line.voucher));
                s.PrintLeft(1900, QStringLiteral("Date: ") + MediumDate(line.date));
                s.PrintLeft(4500, QStringLiteral("Folio: ") + line.folio);
                s.EndLine();
                s.PrintRule(5, 0, ReportWidth);
            }
            if (!job.RoomForLines(1))
                heading();
            s.PrintLeft(100, AccountNumberText(line.accountNumber));
            s.PrintLeft(900, line.accountName);
            s.PrintLeft(5000, line.description);
            printMoneyColumn(s, line.amount, 10000, 11500);
            s.EndLine();
            // total and done count the same date-filtered lines, so the progress reaches total
            // exactly on the last line.
            job.Progress(++done, total);
        }
    });
}

void PrintTransactionReport(PrintJob &job, const std::shared_ptr<Database> &db, const QDate &first, const QDate &last)
{
    Surface &s = job.surface();
    const auto heading = [&] {
        job.PrintReportHeader(QStringLiteral("TRANSACTION REPORT"), first, last);
        s.PrintRight(800, QStringLiteral("Voucher"));
        s.PrintLeft(1000, QStringLiteral("Date"));
        s.PrintLeft(2500, QStringLiteral("Folio"));
        s.PrintLeft(5000, QStringLiteral("Description"));
        s.PrintRight(10000, QStringLiteral("Debit"));
        s.PrintRight(11500, QStringLiteral("Credit"));
        s.PrintNewLines(2);
    };
    // No guard is needed here: the source walks the directory's own list of non-master accounts
    // and never looks a line's account up by id.
    TransactionSource source(db, first, last);
    if (!source.hasAccounts())
        return;
    // This counts only lines of non-master accounts, which are the lines that next() turns into
    // Line rows. Progress below therefore ends at total.
    const long long total = source.size().lines;
    heading();
    TransactionRow row;
    long long done = 0;
    while (source.next(row)) {
        // For each account with lines in the period, the source yields one Account row, then its
        // Line rows, then one Totals row.
        switch (row.kind) {
        case TransactionRow::Kind::Account:
            if (!job.RoomForLines(4))
                heading();
            else
                s.PrintNewLines(1);
            s.SetFontBold(true);
            s.PrintLeft(0, AccountNumberText(row.accountNumber) + QStringLiteral(" : ") + row.accountName);
            s.PrintLeft(5000, QStringLiteral("Prior Balance: "));
            // A zero prior balance shows under Debit.
            s.PrintRight(row.prior > Currency() ? 11500 : 10000, FormatMoney(row.prior));
            s.EndLine();
            s.SetFontBold(false);
            s.PrintRule(5, 0, ReportWidth);
            break;
        case TransactionRow::Kind::Line:
            if (!job.RoomForLines(1))
                heading();
            s.PrintRight(800, QString::number(row.voucher));
            s.PrintLeft(1000, MediumDate(row.date));
            s.PrintLeft(2500, row.folio);
            s.PrintLeft(5000, row.description);
            printMoneyColumn(s, row.amount, 10000, 11500);
            s.EndLine();
            job.Progress(++done, total);
            break;
        case TransactionRow::Kind::Totals:
            s.SetFontBold(true);
            // For a Totals row, period is the sum of the lines just printed, not the month-total
            // figure the Account row carried.
            s.PrintLeft(0, QStringLiteral("Net Change: ") + FormatMoneySigned(row.period));
            s.PrintLeft(5000, QStringLiteral("CurrentBalance"));
            // A zero balance shows under Credit.
            printMoneyColumn(s, row.current, 10000, 11500);
            s.EndLine();
            s.SetFontBold(false);
            break;
        }
    }
}

void PrintAccountRecapitulation(PrintJob &job, const std::shared_ptr<Database> &db, int account, const QDate &first,
                                const QDate &last, bool standalone)
{
    Surface &s = job.surface();
    RunGuarded(job, RecapAccountMissing, [&] {
        // The constructor throws MissingAccount when the account id is not found, so this is
        // caught too and leads to exit code 29.
        RecapSource source(db, account, first, last);
        const QString title = QStringLiteral("RECAPITULATION For Account: ") +
                              AccountNumberText(source.accountNumber()) + QStringLiteral(" : ") + source.accountName();
        const auto heading = [&] {
            // A full page header is used when the report stands alone, when fewer than eight lines
            // fit, or before any page has been counted. Otherwise the title is drawn inline on the
            // current page.
            if (standalone || !job.RoomForLines(8) || job.PageCounter() == 0) {
                job.PrintPageHeader(title, 0);
            } else {
                // The next account of a job of several starts on the page in hand.
                s.SetFontSize(12);
                s.PrintNewLines(2);
                s.PrintCentred(0, ReportWidth, title);
                s.EndLine();
                s.PrintRule(5, 0, ReportWidth);
                s.SetFontSize(10);
                s.PrintNewLines(2);
            }
            s.PrintLeft(700, QStringLiteral("Date"));
            s.PrintRight(2300, QStringLiteral("Voucher"));
            s.PrintLeft(2500, QStringLiteral("Folio"));
            s.PrintLeft(4100, QStringLiteral("Description"));
            s.PrintRight(9700, QStringLiteral("Amount"));
            s.PrintRight(11200, QStringLiteral("Balance"));
            s.PrintNewLines(2);
        };
        // When the account has no lines, the size query is skipped and the progress total stays 0.
        const long long total = source.hasLines() ? source.size().lines : 0;
        RecapRow row;
        long long done = 0;
        while (source.next(row)) {
            // The prior-balance row always comes first, so the heading is printed once per account
            // here. With no lines, the account prints only this row, without the two blank lines;
            // with no lines and a zero prior balance, the source yields nothing.
            if (row.kind == RecapRow::Kind::PriorBalance) {
                heading();
                s.PrintLeft(4100, QStringLiteral("Prior Balance"));
                s.PrintAmount(11200, row.balance);
                if (source.hasLines())
                    s.PrintNewLines(2);
                continue;
            }
            // newMonth is never set on the account's first line, so blank lines fall only between
            // months.
            if (row.newMonth) {
                if (!job.RoomForLines(1))
                    heading();
                s.PrintNewLines(1); // a blank line between months
            }
            if (!job.RoomForLines(1))
                heading();
            s.PrintLeft(700, MediumDate(row.date));
            s.PrintRight(2300, QString::number(row.voucher));
            // The folio is cut to 1500 twips so that, starting at 2500, it ends before the
            // Description column at 4100.
            s.PrintLeft(2500, s.FitTextToWidth(row.folio, 1500));
            s.PrintLeft(4100, row.description);
            s.PrintAmount(9700, row.amount);
            s.PrintAmount(11200, row.balance);
            s.EndLine();
            job.Progress(++done, total);
        }
    });
}

} // namespace tarvo
