// SPDX-License-Identifier: GPL-3.0-or-later
// Closing the earliest fiscal year of a generated ledger and merging its file back, each on a
// private copy (the cached ledgers stay as generated). The copy is opened before the clock
// starts; what the command opens itself (the closed-year file) is measured.
#include "BenchMain.h"
#include "ledger/Database.h"
#include "ledger/SafeFile.h"
#include "periodend/CloseYear.h"
#include "periodend/MergeLedger.h"

#include <QTemporaryDir>
#include <chrono>
#include <map>
#include <string>

namespace tarvo::bench {

namespace {

using Clock = std::chrono::steady_clock;

class LedgerCopy {
public:
    explicit LedgerCopy(const LedgerShape &shape)
        : dir_(BenchDirectory() + QStringLiteral("/periodend-XXXXXX")), shape_(shape)
    {
        path_ = dir_.filePath(QStringLiteral("ledger.mdb"));
        CopyFileSynced(EnsureLedger(shape), ClaimPath(path_));
        db_ = Database::open(path_, key());
    }
    const std::shared_ptr<Database> &db() const { return db_; }
    QString key() const { return shape_.encrypted ? BenchPassword() : QString(); }
    QString closedFile() const { return dir_.filePath(QStringLiteral("LEDGER-closed.mdb")); }

private:
    QTemporaryDir dir_;
    LedgerShape shape_;
    QString path_;
    std::shared_ptr<Database> db_;
};

// Seconds from each step of a command to the next, summed over the iterations.
class StepTimes {
public:
    Progress progress()
    {
        return [this](const ProgressStep &step) {
            const auto now = Clock::now();
            if (!last_.empty())
                seconds_[last_] += std::chrono::duration<double>(now - at_).count();
            last_ = step.name;
            at_ = now;
        };
    }
    void report(benchmark::State &state)
    {
        for (const auto &[name, total] : seconds_)
            state.counters[name + "_s"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    }
    void next() { last_.clear(); }

private:
    std::map<std::string, double> seconds_;
    std::string last_;
    Clock::time_point at_;
};

ClosingResult closeEarliestYear(const LedgerCopy &copy, const Progress &progress)
{
    const ClosingPlan plan = PlanClosing(copy.db());
    return CloseYear(copy.db(), copy.key(), plan, copy.closedFile(), progress);
}

// Each iteration works on a fresh copy, prepared with the clock stopped; work returns the
// number of lines it moved.
template <typename Prepare, typename Work>
void onCopies(benchmark::State &state, const LedgerShape &shape, Prepare prepare, Work work)
{
    StepTimes steps;
    std::int64_t lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const LedgerCopy copy(shape);
        prepare(copy);
        steps.next();
        state.ResumeTiming();
        lines = work(copy, steps.progress());
    }
    steps.report(state);
    state.counters["lines"] = static_cast<double>(lines);
}

void closeYear(benchmark::State &state, const LedgerShape &shape)
{
    onCopies(
        state, shape, [](const LedgerCopy &) {},
        [](const LedgerCopy &copy, const Progress &progress) { return closeEarliestYear(copy, progress).Copied; });
}

void mergeBack(benchmark::State &state, const LedgerShape &shape)
{
    onCopies(
        state, shape, [](const LedgerCopy &copy) { closeEarliestYear(copy, {}); },
        [&state](const LedgerCopy &copy, const Progress &progress) {
            const MergeResult result = MergeLedger(copy.db(), copy.closedFile(), copy.key(), progress);
            if (result.Outcome != MergeOutcome::Merged)
                state.SkipWithError("not merged");
            return result.Added;
        });
}

} // namespace

void RegisterBenchmarks(const std::vector<LedgerShape> &ledgers, BenchSettings &)
{
    for (const LedgerShape &shape : ledgers) {
        Register("CloseYear", shape, benchmark::kSecond, closeYear)->UseRealTime()->Iterations(3);
        Register("MergeBack", shape, benchmark::kSecond, mergeBack)->UseRealTime()->Iterations(3);
    }
}

} // namespace tarvo::bench
