// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchMain.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    using namespace tarvo::bench;
    // Parsed before anything else reads argv, so --ledgers= and --kinds= are gone before Google
    // Benchmark rejects unrecognized arguments.
    const std::vector<LedgerShape> ledgers = LedgersFromArguments(argc, argv);
    QCoreApplication app(argc, argv);
    // Settings are redirected before registration and live until main returns.
    BenchSettings settings;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RegisterBenchmarks(ledgers, settings);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
