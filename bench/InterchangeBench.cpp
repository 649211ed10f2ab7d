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
        const QString copy = CopyLedgerInto(work, shape);
        if (copy.isEmpty())
            return 1;
        const QString journal = work.filePath(QStringLiteral("export.journal"));
        QFile::remove(journal);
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
        for (const Case &c : cases)
            if (!MeasureProcessRuns(shape.label(), c.name, c.program, c.args, c.runs))
                return 1;
        std::printf("%s\texport size\t%lld bytes\n", qPrintable(shape.label()),
                    static_cast<long long>(QFileInfo(journal).size()));
        QFile::remove(copy);
        QFile::remove(journal);
    }
    return 0;
}
