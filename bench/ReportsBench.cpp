// SPDX-License-Identifier: GPL-3.0-or-later
// Reports as a user gets them from tarvo-cli: each run is a whole process (start, opening
// the ledger with its key, the report, writing it), timed by the wall clock, with the
// process's peak memory. The runs work on a private copy of each bench ledger (a statement
// rewrites the working balance columns).
//   bench_reports [--ledgers=1000000] [--kinds=plain,encrypted] [--repeat=N]
#include "BenchLedger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tarvo;
using namespace tarvo::bench;

namespace {

// Runs tarvo-cli with the arguments, its output thrown away.
ProcessMeasure runCli(const QStringList &args)
{
    return RunProcess(QStringLiteral(TARVO_CLI), args);
}

struct Case {
    const char *name;
    QStringList args; // after FILE
    int runs;
};

} // namespace

int main(int argc, char **argv)
{
    const int repeat = RepeatFromArguments(argc, argv, 5);
    const std::vector<LedgerShape> ledgers = ProcessLedgersFromArguments(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir work(BenchDirectory() + QStringLiteral("/reports-bench-XXXXXX"));
    const QString out = work.filePath(QStringLiteral("out"));

    const std::vector<Case> cases = {
        {"trial balance, text", {"trial"}, repeat},
        {"posting report, December, PDF",
         {"posting", "--months", "12", "--format", "pdf", "--output", out, "--force"},
         repeat},
        {"posting report, October to December, PDF",
         {"posting", "--months", "10-12", "--format", "pdf", "--output", out, "--force"},
         1},
        {"posting report, July to December, PDF",
         {"posting", "--months", "7-12", "--format", "pdf", "--output", out, "--force"},
         1},
        {"posting report, whole year, PDF",
         {"posting", "--months", "1-12", "--format", "pdf", "--output", out, "--force"},
         1},
        {"posting report, whole year, text", {"posting", "--months", "1-12"}, 1},
    };

    std::printf("ledger\treport\truns\tmedian_s\tmin_s\tmax_rss_kb\n");
    for (const LedgerShape &shape : ledgers) {
        const QString source = EnsureLedger(shape);
        const QString copy = work.filePath(QFileInfo(source).fileName());
        QFile::remove(copy);
        if (!QFile::copy(source, copy)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
            return 1;
        }
        if (shape.encrypted)
            qputenv("TARVO_PASSWORD", BenchPassword().toUtf8());
        else
            qunsetenv("TARVO_PASSWORD");
        runCli({QStringLiteral("report"), copy, QStringLiteral("trial")}); // warms the file cache
        for (const Case &c : cases) {
            std::vector<double> times;
            long rss = 0;
            for (int i = 0; i < c.runs; ++i) {
                const ProcessMeasure m = runCli(QStringList{QStringLiteral("report"), copy} + c.args);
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
        QFile::remove(copy);
    }
    return 0;
}
