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
        const QString copy = CopyLedgerInto(work, shape);
        if (copy.isEmpty())
            return 1;
        if (shape.encrypted)
            qputenv("TARVO_PASSWORD", BenchPassword().toUtf8());
        else
            qunsetenv("TARVO_PASSWORD");
        RunProcess(QStringLiteral(TARVO_CLI),
                   {QStringLiteral("report"), copy, QStringLiteral("trial")}); // warms the file cache
        for (const Case &c : cases)
            if (!MeasureProcessRuns(shape.label(), c.name, QStringLiteral(TARVO_CLI),
                                    QStringList{QStringLiteral("report"), copy} + c.args, c.runs))
                return 1;
        QFile::remove(copy);
    }
    return 0;
}
