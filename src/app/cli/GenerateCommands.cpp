// SPDX-License-Identifier: GPL-3.0-or-later
// generate and demo: build a ledger with the synthetic-ledger generator.
#include "app/cli/Cli.h"
#include "sample/CompanyPlan.h"
#include "sample/LedgerGenerator.h"
#include "shell/Progress.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace tarvo::cli {

namespace {

// Works like CliArgs::integer but is 64-bit and refuses negatives, so "-5" and "abc" give the same
// error. The fallback is returned only when the option is absent.
std::int64_t wholeNumber(const CliArgs &args, const QString &name, std::int64_t fallback)
{
    if (!args.has(name))
        return fallback;
    bool ok = false;
    const qlonglong v = args.value(name).toLongLong(&ok);
    if (!ok || v < 0)
        throw CliError(QStringLiteral("--%1: not a whole number: %2").arg(name, args.value(name)));
    return v;
}

// The key of the new ledger, from TARVO_NEW_PASSWORD; empty: a plain file.
QString newLedgerKey()
{
    // The key stays empty when TARVO_NEW_PASSWORD is unset or set to empty, and either way the
    // ledger is then a plain file.
    QString key;
    SecretFromEnvironment("TARVO_NEW_PASSWORD", &key);
    return key;
}

// Only --force lets an existing path through.
void refuseExistingFile(const QString &path, const CliArgs &args)
{
    if (QFileInfo::exists(path) && !args.has(QStringLiteral("force")))
        throw CliError(path + QStringLiteral(" already exists (--force replaces it)"));
}

void printSummary(const QString &file, const GeneratedLedger &g, bool encrypted, const QElapsedTimer &timer)
{
    // An invalid date prints as an empty value after the tab.
    auto date = [](const QDate &d) { return d.isValid() ? d.toString(Qt::ISODate) : QString(); };
    Out(QStringLiteral("file\t") + file);
    Out(QStringLiteral("company\t") + g.companyName);
    Out(QStringLiteral("lines\t%1").arg(g.lines));
    Out(QStringLiteral("vouchers\t%1").arg(g.vouchers));
    Out(QStringLiteral("categories\t%1").arg(g.categories));
    Out(QStringLiteral("accounts\t%1").arg(g.accounts));
    Out(QStringLiteral("descriptions\t%1").arg(g.descriptions));
    Out(QStringLiteral("first-date\t") + date(g.firstDate));
    Out(QStringLiteral("last-date\t") + date(g.lastDate));
    Out(QStringLiteral("fiscal-year-ends\t") + date(g.fiscalYearEnds));
    Out(QStringLiteral("encrypted\t") + (encrypted ? QStringLiteral("yes") : QStringLiteral("no")));
    // Milliseconds are shown as seconds with one decimal, so 2400 ms prints 2.4.
    Out(QStringLiteral("seconds\t%1").arg(static_cast<double>(timer.elapsed()) / 1000.0, 0, 'f', 1));
}

int runGenerate(const CliArgs &args)
{
    const QString file = args.file();
    // --lines has no default, and its absence is refused before any parsing.
    if (!args.has(QStringLiteral("lines")))
        throw CliError(QStringLiteral("generate: --lines N is required"));
    GeneratorOptions options;
    options.lines = wholeNumber(args, QStringLiteral("lines"), 0);
    // The defaults for years and accounts come from GeneratorOptions itself. Negative values are
    // already refused by wholeNumber.
    options.years = static_cast<int>(wholeNumber(args, QStringLiteral("years"), options.years));
    options.accounts = static_cast<int>(wholeNumber(args, QStringLiteral("accounts"), options.accounts));
    // The seed defaults to 1, so runs without --seed all use the same seed.
    options.seed = static_cast<std::uint64_t>(wholeNumber(args, QStringLiteral("seed"), 1));
    options.key = newLedgerKey();
    // One line is refused, but zero passes this check.
    if (options.lines == 1)
        throw CliError(QStringLiteral("--lines: a voucher has at least two lines"));
    if (options.accounts < BaseAccountCount() || options.accounts > MaxAccountCount)
        throw CliError(QStringLiteral("--accounts: between %1 and %2").arg(BaseAccountCount()).arg(MaxAccountCount));
    if (options.years < 1 || options.years > 50)
        throw CliError(QStringLiteral("--years: between 1 and 50"));
    // The file is checked only after every option is valid, so an option error is reported even
    // when the file exists.
    refuseExistingFile(file, args);
    QElapsedTimer timer;
    timer.start();
    GeneratedLedger result;
    {
        ProgressScope scope(QStringLiteral("Generating"), false);
        // A progress callback is set only when the scope yields a Progress that tests true.
        // Otherwise options.progress is left as it is.
        if (const Progress shown = scope.progress()) {
            const std::int64_t total = std::max<std::int64_t>(options.lines, 1);
            options.progress = [shown, total](std::int64_t done) {
                // done*100 is computed in 64 bits before the cast. For example, 250 of 1000 lines
                // gives 25.
                Report(shown, "lines", static_cast<int>(done * 100 / total),
                       QStringLiteral("%1 of %2 lines").arg(done).arg(total));
            };
        }
        // A failed generation returns 1 without a summary. The enclosing block ends the
        // ProgressScope before the summary is printed.
        if (!GenerateLedger(file, options, &result))
            return 1;
    }
    // encrypted is derived only from whether a key was given.
    printSummary(file, result, !options.key.isEmpty(), timer);
    return 0;
}

int runDemo(const CliArgs &args)
{
    const QString file = args.file();
    refuseExistingFile(file, args);
    const QString key = newLedgerKey();
    QElapsedTimer timer;
    timer.start();
    GeneratedLedger result;
    // demo takes no generator options. Its file check and key work the same way as in generate.
    if (!BuildDemoLedger(file, key, &result))
        return 1;
    printSummary(file, result, !key.isEmpty(), timer);
    return 0;
}

const CliCommand generate{"generate",
                          "generate FILE --lines N [--years Y] [--accounts A] [--seed S] [--force]",
                          "build a bakery group's ledger of N voucher lines over Y fiscal years (default 3) with "
                          "A accounts (default 300); the same seed, the same ledger; encrypted with TARVO_NEW_PASSWORD",
                          {"force"},
                          &runGenerate};

const CliCommand demo{"demo",
                      "demo FILE [--force]",
                      "build the sample bakery with about a year of vouchers up to today; encrypted with "
                      "TARVO_NEW_PASSWORD",
                      {"force"},
                      &runDemo};

} // namespace

} // namespace tarvo::cli
