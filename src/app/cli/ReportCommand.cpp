// SPDX-License-Identifier: GPL-3.0-or-later
// report: a printed report, as plain text or as a PDF file, for the period the report
// selection window would cover.
#include "app/cli/Cli.h"
#include "ledger/AccountCore.h"
#include "ledger/ControlCore.h"
#include "ledger/DbError.h"
#include "ledger/IO.h"
#include "ledger/TransactionCore.h"
#include "reports/GridReports.h"
#include "reports/JournalSources.h"
#include "reports/PainterSurface.h"
#include "reports/PrintJob.h"
#include "reports/RecordingSurface.h"
#include "reports/ReportRunner.h"
#include "reports/StatementSources.h"
#include "shell/Progress.h"
#include "shell/Settings.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace tarvo::cli {

namespace {

// The font reports are drawn in when the user has chosen none.
const QString FallbackFont = QStringLiteral("DejaVu Sans");

// Names must match exactly and are case-sensitive, so "Income" is refused, and the refusal lists
// every accepted name.
ReportKind kindNamed(const QString &name)
{
    static const QMap<QString, ReportKind> kinds{{QStringLiteral("posting"), ReportKind::Posting},
                                                 {QStringLiteral("transaction"), ReportKind::Transaction},
                                                 {QStringLiteral("income"), ReportKind::IncomeStatement},
                                                 {QStringLiteral("balance"), ReportKind::BalanceSheet},
                                                 {QStringLiteral("trial"), ReportKind::TrialBalance},
                                                 {QStringLiteral("recap"), ReportKind::AccountRecapitulation},
                                                 {QStringLiteral("numeric-list"), ReportKind::NumericListing},
                                                 {QStringLiteral("alphabetic-list"), ReportKind::AlphabeticListing}};
    const auto it = kinds.constFind(name);
    if (it == kinds.constEnd())
        throw CliError(QStringLiteral("report: KIND is posting, transaction, income, balance, trial, recap, "
                                      "numeric-list or alphabetic-list, not ") +
                       name);
    return *it;
}

// For example, " 3 " gives 3, while "13", "0" or "March" are refused.
int monthNumber(const QString &text)
{
    bool ok = false;
    const int m = text.trimmed().toInt(&ok);
    if (!ok || m < 1 || m > 12)
        throw CliError(QStringLiteral("--months: not a month number (1 to 12): ") + text);
    return m;
}

// The fiscal year as the window lists it (default: the one it preselects).
int chooseYear(const CliArgs &args, const PeriodChoices &choices)
{
    // Without --year, the preselected year is used. A given year must be one of the years the
    // ledger lists.
    int year = choices.PreselectedYear();
    if (args.has(QStringLiteral("year"))) {
        year = args.integer(QStringLiteral("year"), year);
        const auto &years = choices.Years();
        if (std::find(years.begin(), years.end(), year) == years.end())
            throw CliError(QStringLiteral("--year: %1 is not one of the ledger's fiscal years (%2 to %3)")
                               .arg(year)
                               .arg(years.front())
                               .arg(years.back()));
    }
    return year;
}

// The period as the window reads it: the year as listed, the months (calendar numbers, a
// single month or FROM-TO) as selected entries of that year's list.
ReportDates choosePeriod(const CliArgs &args, ReportKind kind, const PeriodChoices &choices)
{
    const int year = chooseYear(args, choices);
    const std::vector<ReportMonth> months = choices.Months(year);
    // By default, only the last entry of the year's month list is selected: the latest month
    // offered.
    std::vector<int> selected{static_cast<int>(months.size()) - 1};
    if (args.has(QStringLiteral("months"))) {
        // "3-6" splits into two parts and "5" into one, whose front and back are both 5, giving a
        // single month. "3-4-5" is refused, and "-3" fails because its empty first part is not a
        // month.
        const QStringList range = args.value(QStringLiteral("months")).split(QLatin1Char('-'));
        if (range.size() > 2)
            throw CliError(QStringLiteral("--months: M or M-M, not ") + args.value(QStringLiteral("months")));
        // Finds the position of a calendar month in the fiscal year's list, which need not start
        // at January. A month that is not offered refuses the command and names the first and last
        // entries.
        const auto indexOf = [&](int month) {
            for (std::size_t i = 0; i < months.size(); ++i) {
                if (months[i].month == month)
                    return static_cast<int>(i);
            }
            throw CliError(QStringLiteral("--months: month %1 is not offered for %2 (%3 to %4)")
                               .arg(month)
                               .arg(year)
                               .arg(MonthEntryText(months.front()), MonthEntryText(months.back())));
        };
        const int from = indexOf(monthNumber(range.front()));
        const int to = indexOf(monthNumber(range.back()));
        // The order is compared by list position, not month number. In a year listed July to June,
        // "12-2" is accepted, while "6-3" is refused.
        if (to < from)
            throw CliError(
                QStringLiteral("--months: the first month comes after the last in fiscal year %1").arg(year));
        selected = {from, to};
    }
    // ReadPeriod turns the selected list entries into the report's dates, as the window reads
    // them.
    return *ReadPeriod(kind, months, selected);
}

void refuseExisting(const QString &path, const CliArgs &args)
{
    // This runs before the ledger opens, so an existing output is refused before any work is done.
    if (QFileInfo::exists(path) && !args.has(QStringLiteral("force")))
        throw CliError(path + QStringLiteral(" already exists (--force replaces it)"));
}

Paper paperOf(const CliArgs &args)
{
    // Without --paper, DefaultPaper() is used; the given name is matched without regard to case.
    if (!args.has(QStringLiteral("paper")))
        return DefaultPaper();
    const QString name = args.value(QStringLiteral("paper")).toLower();
    if (name == QLatin1String("a4"))
        return Paper::A4;
    if (name == QLatin1String("letter"))
        return Paper::Letter;
    throw CliError(QStringLiteral("--paper: a4 or letter, not ") + args.value(QStringLiteral("paper")));
}

// Plain text, page by page as the report is drawn, to stdout or to a file that gets its
// name only when the report is whole.
class TextOutput {
public:
    // An empty output means stdout. Otherwise, writes go to the pending file's own path, and the
    // given name is used only when finish commits.
    explicit TextOutput(const QString &output)
    {
        if (output.isEmpty())
            return;
        pending_.emplace(output);
        file_.setFileName(pending_->path());
        // A file that does not open is refused before any page is drawn.
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw CliError(QStringLiteral("Can't write ") + output + QStringLiteral(": ") + file_.errorString());
    }
    void write(const QStringList &lines, bool discarded)
    {
        // When the report is discarded, a file is closed and abandoned, and its name is never
        // given. On stdout, the pages already written stay, and the discarded lines are not
        // printed.
        if (discarded) {
            if (pending_) {
                file_.close();
                pending_->abandon();
            }
            return;
        }
        // The pages hold stored text, which may hold control characters.
        QString page;
        for (const QString &line : lines)
            page += Printable(line) + QLatin1Char('\n');
        const QByteArray bytes = page.toUtf8();
        // stdout writes are unchecked here. A short write to the file refuses the command and
        // names the target, not the pending path.
        if (!pending_)
            std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
        else if (file_.write(bytes) != bytes.size())
            throw CliError(QStringLiteral("Can't write ") + pending_->target() + QStringLiteral(": ") +
                           file_.errorString());
    }
    // finish does nothing for stdout. For a file, the close comes before the commit, so every byte
    // is flushed before the file takes its name.
    void finish()
    {
        if (!pending_)
            return;
        file_.close();
        pending_->commit();
    }

private:
    // Present only when the report goes to a file.
    std::optional<PendingFile> pending_;
    QFile file_;
};

bool isListing(ReportKind kind)
{
    return kind == ReportKind::NumericListing || kind == ReportKind::AlphabeticListing;
}

// The account whose details the recapitulation shows, by its number.
int accountNumbered(const std::shared_ptr<Database> &db, const CliArgs &args)
{
    // The recapitulation covers a single account, so --account is required.
    if (!args.has(QStringLiteral("account")))
        throw CliError(QStringLiteral("report recap: --account NUMBER is needed"));
    const QString text = args.value(QStringLiteral("account"));
    bool ok = false;
    // The number is parsed as a float. An unparsable value or an unknown number gives the same
    // refusal.
    const float number = text.trimmed().toFloat(&ok);
    AccountCore accounts(db);
    if (!ok || !accounts.MoveToNumber(number, true))
        throw CliError(QStringLiteral("--account: no account numbered ") + text);
    // A master account is refused; the recapitulation needs a detail account.
    if (accounts.Master())
        throw CliError(QStringLiteral("--account: ") + text + QStringLiteral(" is a master account"));
    return accounts.ID();
}

// The rows of the grid preview as CSV, to stdout or to a file that gets its name when whole.
void writeCsv(const std::shared_ptr<Database> &db, const ReportChoice &choice, const QString &output)
{
    const std::unique_ptr<GridReport> grid = MakeGridReport(db, choice.kind, choice.dates, choice.account);
    // With an output, the grid is saved there and its path is printed on stdout. Without one, the
    // CSV bytes are streamed to stdout, and a short write of any chunk refuses the command.
    if (!output.isEmpty()) {
        SaveGridCsv(*grid, output);
        Out(output);
        return;
    }
    WriteGridCsv(*grid, [](const QByteArray &bytes) {
        if (std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout) !=
            static_cast<std::size_t>(bytes.size()))
            throw CliError(QStringLiteral("Can't write the standard output"));
    });
}

int runReport(const CliArgs &args)
{
    // Exactly FILE and KIND must be given.
    if (args.positional.size() != 2)
        throw CliError(QStringLiteral("report: expected FILE and KIND"));
    ReportChoice choice;
    choice.kind = kindNamed(args.positional[1]);
    choice.formal = args.has(QStringLiteral("formal"));
    choice.fullDate = args.has(QStringLiteral("full-date"));
    // The format defaults to text and must be text, pdf or csv.
    const QString format = args.value(QStringLiteral("format"), QStringLiteral("text"));
    if (format != QLatin1String("text") && format != QLatin1String("pdf") && format != QLatin1String("csv"))
        throw CliError(QStringLiteral("--format: text, pdf or csv, not ") + format);
    // The listings have no grid preview, so csv is refused for them.
    if (format == QLatin1String("csv") && isListing(choice.kind))
        throw CliError(QStringLiteral("--format csv: the account listings are printed only (text or pdf)"));
    QString output = args.value(QStringLiteral("output"));
    if (format == QLatin1String("pdf") && output.isEmpty())
        throw CliError(QStringLiteral("report: --format pdf needs --output FILE"));
    // The output is made absolute and checked before the ledger opens.
    if (!output.isEmpty()) {
        output = QFileInfo(output).absoluteFilePath();
        refuseExisting(output, args);
    }
    // The layout is also built before the ledger opens, so a bad --paper fails early.
    const QPageLayout layout = ReportPageLayout(paperOf(args));

    // Dropping KIND lets ledgerPath see FILE alone.
    CliArgs ledger = args; // FILE without KIND
    ledger.positional.removeLast();
    // When opening fails, OpenLedger reports the reason itself, and the command exits with 1.
    const std::shared_ptr<Database> db = OpenLedger(ledger.ledgerPath(), OnDamage::Report, Access::ReadIfProtected);
    if (!db)
        return 1; // OpenLedger has said why
    try {
        ControlCore control(db);
        // The recapitulation needs an account. Its period is the whole fiscal year unless --months
        // narrows it.
        if (choice.kind == ReportKind::AccountRecapitulation) {
            choice.account = accountNumbered(db, args);
            const PeriodChoices choices = PeriodChoices::FromLedger(TransactionCore(db), control);
            // Without --months, the whole fiscal year, as the Accounts window shows it.
            if (args.has(QStringLiteral("months"))) {
                choice.dates = choosePeriod(args, choice.kind, choices);
            } else {
                // With --year but no --months, choosePeriod checks the year and takes its latest
                // month. The calendar year of that period's last date then selects the whole
                // fiscal year.
                const int year = args.has(QStringLiteral("year")) ? choosePeriod(args, choice.kind, choices).last.year()
                                                                  : choices.PreselectedYear();
                choice.dates = FiscalYearsPeriod(control.FiscalYearEnds(), year, year);
            }
        } else if (!isListing(choice.kind)) {
            // The window refuses these before it offers a period.
            if (control.PLAccount() == 0)
                throw CliError(QStringLiteral("You must define a Profit and Loss Account"));
            if (control.IncomeSummaryAccount() == 0)
                throw CliError(QStringLiteral("You must define an Income Summary Account"));
            // The account listings skip both checks and get no period at all.
            choice.dates = choosePeriod(args, choice.kind, PeriodChoices::FromLedger(TransactionCore(db), control));
        }
        // CSV returns before any font, progress or page setup.
        if (format == QLatin1String("csv")) {
            writeCsv(db, choice, output);
            return 0;
        }

        PrintSettings options;
        // --font overrides the saved font. A name that is blank after trimming falls back to
        // FallbackFont.
        options.FontName = args.value(QStringLiteral("font"), Settings::FontName());
        if (options.FontName.trimmed().isEmpty())
            options.FontName = FallbackFont;
        options.PageLimit = Settings::PageLimit();

        // Text on the terminal is the report itself: no progress line across it.
        std::optional<ProgressScope> scope;
        // A progress line appears only when the report goes to a file or stdout is not a terminal.
        if (!output.isEmpty() || !isatty(STDOUT_FILENO)) {
            scope.emplace(QStringLiteral("Printing"), false);
            // A single step names the report being printed.
            scope->step("report", 0, ReportName(choice));
        }
        // Without a scope, an empty Progress is passed on.
        ReportProgressTo progress(scope ? scope->progress() : Progress());

        if (format == QLatin1String("text")) {
            const QSizeF page = ReportPageTwips(layout);
            TextOutput text(output);
            // The page size is in twips. Each page's lines stream to TextOutput as they are drawn.
            RecordingSurface surface(page.width(), page.height());
            surface.StreamPages([&](const QStringList &lines, bool discarded) { text.write(lines, discarded); });
            PrintJob job(surface, options, control.CompanyName());
            job.SetProgress(&progress);
            DrawReport(job, db, choice);
            // EndDocument comes before finish, so the last page is streamed before the file takes
            // its name.
            job.EndDocument();
            text.finish();
            return 0;
        }
        PdfSurface surface(output, layout, ReportName(choice));
        PrintJob job(surface, options, control.CompanyName());
        job.SetProgress(&progress);
        DrawReport(job, db, choice);
        job.EndDocument();
        // The line ends before what the command says.
        scope.reset();
        // When the surface delivered nothing, the command still succeeds: the message goes to
        // stderr, and no path is printed.
        if (!surface.Delivered()) {
            std::fprintf(stderr, "nothing to report for that period; no file written\n");
            return 0;
        }
        Out(output);
        return 0;
    } catch (const MissingAccount &) {
        throw CliError(QStringLiteral("Couldn't find an account"));
    } catch (const MissingCategory &) {
        throw CliError(QStringLiteral("Couldn't find a category"));
    } catch (const DbError &e) {
        throw CliError(ErrorText(e));
    } catch (const PrintFailed &e) {
        throw CliError(e.text);
    }
}

// formal, full-date and force take no value. Every other option in the usage takes the next word
// as its value.
const CliCommand reportCommand{
    "report",
    "report FILE KIND [--account NUMBER] [--year Y] [--months M[-M]] [--formal] [--full-date] "
    "[--format text|pdf|csv] [--output OUT] [--force] [--font NAME] [--paper a4|letter]",
    "print a report (KIND: posting, transaction, income, balance, trial; recap, the details of the account "
    "--account NUMBER; numeric-list and alphabetic-list, the chart of accounts) for a period chosen as in the "
    "Reports window: --year as the window lists it (default: the one it preselects), --months as calendar month "
    "numbers of that year (3-6: March to June; default: the latest month offered, for recap the whole year); "
    "--formal prints the formal income statement or balance sheet. Text (the default) goes to stdout or OUT; pdf "
    "needs OUT; csv writes the rows of the grid preview (not for the listings). An existing OUT is kept unless "
    "--force",
    {"formal", "full-date", "force"},
    &runReport};

} // namespace

} // namespace tarvo::cli
