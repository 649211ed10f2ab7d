// SPDX-License-Identifier: GPL-3.0-or-later
// tarvo-cli export and import: the books as a plain-text journal or CSV, and vouchers posted
// from CSV, through the same core code as the windows.
#include "app/cli/Cli.h"
#include "interchange/BooksExport.h"
#include "interchange/Csv.h"
#include "interchange/VoucherImport.h"
#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "ledger/IO.h"
#include "reports/PainterSurface.h"
#include "shell/Progress.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace tarvo::cli {

namespace {

// OpenLedger has already said why on stderr.
constexpr int AlreadyReported = 1;

int runExport(const CliArgs &args)
{
    ExportOptions options;
    const QString format = args.value(QStringLiteral("format"));
    // A missing --format reads as empty and gives "--format: ledger or csv". An unknown value adds
    // ", not" and the value.
    if (format == QLatin1String("ledger"))
        options.Format = ExportFormat::Ledger;
    else if (format == QLatin1String("csv"))
        options.Format = ExportFormat::Csv;
    else
        throw CliError(QStringLiteral("--format: ledger or csv") +
                       (format.isEmpty() ? QString() : QStringLiteral(", not ") + format));
    // Absent dates stay invalid, which leaves that end open. The order is checked only when both
    // dates are given.
    options.From = args.date(QStringLiteral("from"));
    options.To = args.date(QStringLiteral("to"));
    if (options.From.isValid() && options.To.isValid() && options.From > options.To)
        throw CliError(QStringLiteral("export: --from is after --to"));
    QString output = args.value(QStringLiteral("output"));
    // The output path is resolved and checked before the ledger is opened.
    if (!output.isEmpty()) {
        output = QFileInfo(output).absoluteFilePath();
        if (QFileInfo::exists(output) && !args.has(QStringLiteral("force")))
            throw CliError(output + QStringLiteral(" already exists (--force replaces it)"));
    }
    // The ledger is opened for reading, and an older version's ledger is refused.
    const auto db = OpenCurrentLedger(args.ledgerPath(), false);
    if (!db)
        return AlreadyReported;
    try {
        if (output.isEmpty()) {
            // stdout is wrapped in a QFile so ExportBooks writes through the same QIODevice. This
            // path shows no progress and prints no count, so stdout carries only the export.
            QFile out;
            if (!out.open(stdout, QIODevice::WriteOnly))
                throw CliError(QStringLiteral("Can't write to standard output"));
            ExportBooks(*db, options, out);
            return 0;
        }
        // The export is written to pending.path(). commit() is reached only when ExportBooks and
        // close have returned without throwing.
        PendingFile pending(output);
        QFile out(pending.path());
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw CliError(QStringLiteral("Can't write ") + output + QStringLiteral(": ") + out.errorString());
        // The lambda ends the progress display before commit and before the count is printed.
        const ExportSummary summary = [&] {
            ProgressScope progress(QStringLiteral("Exporting"), false);
            return ExportBooks(*db, options, out, progress.progress());
        }();
        out.close();
        pending.commit();
        // The count goes to stderr. The output name is encoded with QFile::encodeName for the
        // local file-name encoding.
        std::fprintf(stderr, "%lld lines in %lld transactions written to %s\n", static_cast<long long>(summary.Lines),
                     static_cast<long long>(summary.Transactions), QFile::encodeName(output).constData());
    } catch (const DbError &e) {
        // Database failures are reported with their numbered text, and print failures with their
        // own text.
        throw CliError(e.numbered());
    } catch (const PrintFailed &e) {
        throw CliError(e.text);
    }
    return 0;
}

int runImport(const CliArgs &args)
{
    // Exactly two positional arguments are required: the ledger, then the CSV.
    if (args.positional.size() != 2)
        throw CliError(QStringLiteral("import: expected FILE and VOUCHERS.csv"));
    const QString source = args.positional[1];
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        throw CliError(QStringLiteral("Can't read %1: %2").arg(source, file.errorString()));
    // The CSV is read and decoded before the ledger is opened, so an unreadable source fails
    // without touching the ledger.
    const QString text = DecodeText(file.readAll());
    CliArgs ledger = args;
    // The CSV path is dropped so that file() inside ledgerPath sees one positional argument.
    ledger.positional.removeLast();
    // The ledger is opened for writing even with --dry-run, so NormaliseYesNo still runs on the
    // file.
    const auto db = OpenCurrentLedger(ledger.ledgerPath(), true);
    if (!db)
        return AlreadyReported;
    const bool dryRun = args.has(QStringLiteral("dry-run"));
    try {
        const ImportSummary summary = [&] {
            ProgressScope progress(QStringLiteral("Importing"), false);
            // ImportVouchers receives the shared_ptr itself along with the dryRun flag. Any
            // refusal propagates as an exception.
            return ImportVouchers(db, text, dryRun, progress.progress());
        }();
        // A CSV with no vouchers is not an error, and the command exits 0.
        if (summary.Vouchers == 0)
            Out(QStringLiteral("no vouchers in %1").arg(source));
        else
            Out(QStringLiteral("%1 %2 vouchers (%3 lines), numbered %4 to %5")
                    .arg(dryRun ? QStringLiteral("checked; nothing written:") : QStringLiteral("posted"))
                    .arg(summary.Vouchers)
                    .arg(summary.Lines)
                    .arg(summary.FirstVoucher)
                    .arg(summary.LastVoucher));
    } catch (const ImportRefused &refused) {
        // The row's own text may hold anything.
        throw CliError(QStringLiteral("%1: %2; nothing was written").arg(source, Printable(refused.text())));
    } catch (const DbError &e) {
        // Each failure message ends with "nothing was written", matching the all-or-nothing rule
        // in the import's usage.
        throw CliError(e.numbered() + QStringLiteral("; nothing was written"));
    }
    return 0;
}

// Registers export. --force is its only flag, since --format, --from, --to and --output take
// values.
const CliCommand exportCommand{
    "export",
    "export FILE --format ledger|csv [--from D] [--to D] [--output OUT] [--force]",
    "write the lines dated from D to D (default: all) to stdout or OUT (kept unless --force). ledger: a plain-text "
    "journal, one transaction per voucher (a debit positive), the lines a closing brought forward as one opening "
    "transaction; csv: one row per line with the columns voucher, date, folio, description, account number, account "
    "name, debit, credit, cleared, prior",
    {"force"},
    &runExport};
// Registers import. --dry-run is its only flag.
const CliCommand importCommand{
    "import",
    "import FILE VOUCHERS.csv [--dry-run]",
    "post the vouchers of a CSV file with the export's columns in the General Journal (the voucher column groups the "
    "rows; each voucher takes the next number), all or nothing: a row that is refused is named by its line and "
    "nothing is written. --dry-run checks everything and writes nothing",
    {"dry-run"},
    &runImport};

} // namespace
} // namespace tarvo::cli
