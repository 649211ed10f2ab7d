// SPDX-License-Identifier: GPL-3.0-or-later
// The integrity check, a backup and a compaction of a generated ledger, each on a private
// copy (the cached ledgers stay as generated). The check and the backup work on a connection
// opened before the clock starts; a compaction opens the ledger itself (it must be the only
// holder), so its one key derivation is measured with it.
#include "BenchMain.h"
#include "fileutil/Integrity.h"
#include "fileutil/LedgerFiles.h"
#include "ledger/Database.h"
#include "ledger/SafeFile.h"

#include <QFile>
#include <QTemporaryDir>

namespace tarvo::bench {

namespace {

class LedgerCopy {
public:
    explicit LedgerCopy(const LedgerShape &shape)
        : dir_(BenchDirectory() + QStringLiteral("/fileutil-XXXXXX")), shape_(shape)
    {
        path_ = ClaimPath(dir_.filePath(QStringLiteral("ledger.mdb")));
        CopyFileSynced(EnsureLedger(shape), path_);
    }
    const QString &path() const { return path_; }
    QString file(const QString &name) const { return dir_.filePath(name); }
    QString key() const { return shape_.encrypted ? BenchPassword() : QString(); }

private:
    QTemporaryDir dir_;
    LedgerShape shape_;
    QString path_;
};

void check(benchmark::State &state, const LedgerShape &shape)
{
    LedgerCopy copy(shape);
    auto db = Database::open(copy.path(), copy.key());
    for (auto _ : state) {
        const IntegrityReport report = CheckLedgerIntegrity(*db);
        if (!report.sound())
            state.SkipWithError("the bench ledger is not sound");
        state.counters["lines"] = static_cast<double>(report.lines);
    }
}

void backUp(benchmark::State &state, const LedgerShape &shape)
{
    LedgerCopy copy(shape);
    auto db = Database::open(copy.path(), copy.key());
    const QString target = copy.file(QStringLiteral("BACKUP.MDB"));
    for (auto _ : state) {
        BackUpLedger(copy.path(), copy.key(), target);
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
    }
}

void compact(benchmark::State &state, const LedgerShape &shape)
{
    LedgerCopy copy(shape);
    for (auto _ : state)
        CompactLedger(copy.path(), copy.key());
}

} // namespace

void RegisterBenchmarks(const std::vector<LedgerShape> &ledgers, BenchSettings &)
{
    for (const LedgerShape &shape : ledgers) {
        Register("IntegrityCheck", shape, benchmark::kSecond, check)->Iterations(3);
        Register("BackUp", shape, benchmark::kSecond, backUp)->Iterations(3);
        Register("Compact", shape, benchmark::kSecond, compact)->Iterations(3);
    }
}

} // namespace tarvo::bench
