// SPDX-License-Identifier: GPL-3.0-or-later
// Repairing a generated ledger whose last tenth was cut off, as an interrupted copy leaves
// it, on a private copy for each iteration (the cached ledgers stay as generated). Making
// and cutting the copy is outside the clock.
#include "BenchMain.h"
#include "ledger/IO.h"
#include "ledger/SafeFile.h"

#include <QFile>
#include <QTemporaryDir>

namespace tarvo::bench {

namespace {

void RepairTruncated(benchmark::State &state, const LedgerShape &shape)
{
    const QString key = shape.encrypted ? BenchPassword() : QString();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir(BenchDirectory() + QStringLiteral("/repair-XXXXXX"));
        const QString path = dir.filePath(QStringLiteral("ledger.mdb"));
        CopyFileSynced(EnsureLedger(shape), path);
        const qint64 size = QFile(path).size();
        QFile(path).resize(size - size / 10 / 4096 * 4096);
        state.ResumeTiming();
        if (!RepairLedgerFile(path, key))
            state.SkipWithError("nothing could be salvaged");
        state.counters["probes"] = static_cast<double>(LastRepairProbes());
    }
}

} // namespace

void RegisterBenchmarks(const std::vector<LedgerShape> &ledgers, BenchSettings &)
{
    for (const LedgerShape &shape : ledgers)
        Register("RepairTruncated", shape, benchmark::kSecond, RepairTruncated)->Iterations(1);
}

} // namespace tarvo::bench
