// SPDX-License-Identifier: GPL-3.0-or-later
// The plain-text journal export of a bench ledger, and the balances of that export as hledger
// and ledger compute them beside tarvo-cli's trial balance of the ledger: whole processes,
// timed by the wall clock, with their peak memory. The runs work on a private copy of each
// bench ledger (the trial balance rewrites the working balance columns).
//   bench_interchange [--ledgers=1000000] [--kinds=plain,encrypted] [--repeat=N]
#include "BenchLedger.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tarvo;
using namespace tarvo::bench;

namespace {

struct Case {
    const char *name;
    QString program;
    QStringList args;
    int runs;
};

} // namespace

int main(int argc, char **argv)
{
    const int repeat = RepeatFromArguments(argc, argv, 3);
    const std::vector<LedgerShape> ledgers = ProcessLedgersFromArguments(argc, argv);
    QCoreApplication app(argc, argv);
    for (const char *tool : {"hledger", "ledger"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
            std::fprintf(stderr, "%s is missing (scripts/setup.sh installs it)\n", tool);
            return 1;
        }
    }
    QTemporaryDir work(BenchDirectory() + QStringLiteral("/interchange-bench-XXXXXX"));
    const QString cli = QStringLiteral(TARVO_CLI);

    std::printf("ledger\tprocess\truns\tmedian_s\tmin_s\tmax_rss_kb\n");
    for (const LedgerShape &shape : ledgers) {
        const QString source = EnsureLedger(shape);
        const QString copy = work.filePath(QFileInfo(source).fileName());
        const QString journal = work.filePath(QStringLiteral("export.journal"));
        QFile::remove(copy);
        QFile::remove(journal);
        if (!QFile::copy(source, copy)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
            return 1;
        }
        if (shape.encrypted)
            qputenv("TARVO_PASSWORD", BenchPassword().toUtf8());
        else
            qunsetenv("TARVO_PASSWORD");
        RunProcess(cli, {QStringLiteral("report"), copy, QStringLiteral("trial")}); // warms the file cache

        const std::vector<Case> cases = {
            {"tarvo-cli export --format ledger",
             cli,
             {QStringLiteral("export"), copy, QStringLiteral("--format"), QStringLiteral("ledger"),
              QStringLiteral("--output"), journal, QStringLiteral("--force")},
             repeat},
            {"tarvo-cli report FILE trial", cli, {QStringLiteral("report"), copy, QStringLiteral("trial")}, repeat},
            {"hledger balance",
             QStringLiteral("hledger"),
             {QStringLiteral("-f"), journal, QStringLiteral("balance")},
             repeat},
            {"ledger balance",
             QStringLiteral("ledger"),
             {QStringLiteral("-f"), journal, QStringLiteral("balance")},
             repeat},
        };
        for (const Case &c : cases) {
            std::vector<double> times;
            long rss = 0;
            for (int i = 0; i < c.runs; ++i) {
                const ProcessMeasure m = RunProcess(c.program, c.args);
                if (m.status != 0) {
                    std::fprintf(stderr, "%s failed (%d)\n", c.name, m.status);
                    return 1;
                }
                times.push_back(m.seconds);
                rss = std::max(rss, m.maxRssKb);
            }
            std::sort(times.begin(), times.end());
            std::printf("%s\t%s\t%d\t%.3f\t%.3f\t%ld\n", qPrintable(shape.label()), c.name, c.runs,
                        times[times.size() / 2], times.front(), rss);
            std::fflush(stdout);
        }
        std::printf("%s\texport size\t%lld bytes\n", qPrintable(shape.label()),
                    static_cast<long long>(QFileInfo(journal).size()));
        QFile::remove(copy);
        QFile::remove(journal);
    }
    return 0;
}
