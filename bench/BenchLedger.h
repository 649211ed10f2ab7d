// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <vector>

namespace tarvo {
class Database;
}

namespace tarvo::bench {

// The generated ledgers the benchmarks run on live outside the source tree, in
// $TARVO_BENCH_DIR (default ~/.cache/tarvo-bench), one file per size, seed and kind. A
// missing one is generated first (its generation time goes to stderr); a file only gets its
// final name once complete, so an interrupted run never leaves a half-built ledger cached.
struct LedgerShape {
    std::int64_t lines = 10000;
    bool encrypted = false;

    QString label() const; // "10k/plain", "1M/encrypted"
};

QString BenchDirectory();
// The password of the encrypted bench ledgers: $TARVO_BENCH_PASSWORD, or a fixed text (the
// files hold synthetic data only).
QString BenchPassword();
QString LedgerPath(const LedgerShape &shape);
// The ledger's path, generating it when it is missing.
QString EnsureLedger(const LedgerShape &shape);

// Which ledgers a run uses: --ledgers=10000,100000,1000000 and --kinds=plain,encrypted
// (taken out of argv before the benchmark library sees it). Defaults: all three sizes,
// both kinds.
std::vector<LedgerShape> LedgersFromArguments(int &argc, char **argv);
// The whole-process benchmarks: --repeat=N (at least 1, default fallback), and the ledgers
// of LedgersFromArguments where the 1-million-line ones are the default.
int RepeatFromArguments(int argc, char **argv, int fallback);
std::vector<LedgerShape> ProcessLedgersFromArguments(int &argc, char **argv);

// A settings store of the run's own (the user's remembered ledger stays as it is), naming
// one ledger as the remembered one with its password kept, for the functions that open the
// remembered ledger (ProfitBefore).
class BenchSettings {
public:
    BenchSettings();
    void remember(const LedgerShape &shape);

private:
    QTemporaryDir dir_;
};

// The open connection to a bench ledger, kept for the whole run so that no benchmark pays
// for opening (key derivation) unless it measures just that. TARVO_BENCH_CACHE_KB, when
// set, gives it a page cache of that size in place of the program's own.
std::shared_ptr<Database> OpenBenchLedger(const LedgerShape &shape);

// Maximum resident set size of this process so far, in kilobytes.
long MaxResidentKilobytes();

// One whole process, timed by the wall clock, with its peak resident set.
struct ProcessMeasure {
    double seconds = 0;
    long maxRssKb = 0;
    int status = -1; // the exit status; -1 when it did not start or did not exit
};
// Runs program (a path, or a name looked up on PATH) with the arguments, its standard output
// thrown away.
ProcessMeasure RunProcess(const QString &program, const QStringList &args);
// Runs program runs times and prints one row: label, name, runs, the median and shortest
// wall time and the largest peak resident set. False (said on stderr) when a run fails.
bool MeasureProcessRuns(const QString &label, const char *name, const QString &program, const QStringList &args,
                        int runs);
// A private copy of the cached ledger in folder (the shared file is never written); empty,
// said on stderr, when it cannot be made.
QString CopyLedgerInto(const QTemporaryDir &folder, const LedgerShape &shape);

} // namespace tarvo::bench
