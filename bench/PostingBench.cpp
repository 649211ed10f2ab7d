// SPDX-License-Identifier: GPL-3.0-or-later
// Posting a three-line voucher with the ledger's full durability, beside a raw insert of three
// rows in one transaction, on a private copy of a generated ledger.
#include "BenchMain.h"
#include "journal/Journal.h"
#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "ledger/SafeFile.h"

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <functional>

namespace tarvo::bench {

namespace {

constexpr int WarmUp = 20;

// Posting writes, so the benchmarks work on a copy: the cached ledgers stay as generated.
// The copy is synced before use, so no measured commit pays for flushing the copy itself.
class LedgerCopy {
public:
    explicit LedgerCopy(const LedgerShape &shape) : dir_(BenchDirectory() + QStringLiteral("/posting-XXXXXX"))
    {
        const QString path = dir_.filePath(QStringLiteral("ledger.mdb"));
        CopyFileSynced(EnsureLedger(shape), ClaimPath(path));
        db_ = Database::open(path, shape.encrypted ? BenchPassword() : QString());
    }
    const std::shared_ptr<Database> &db() const { return db_; }

private:
    QTemporaryDir dir_;
    std::shared_ptr<Database> db_;
};

struct Latencies {
    std::vector<double> ms;

    void add(std::chrono::steady_clock::time_point start)
    {
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // The median, 99th percentile and worst latency as counters named prefix_p50_ms, ...
    void report(benchmark::State &state, const std::string &prefix)
    {
        std::sort(ms.begin(), ms.end());
        const auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))]; };
        state.counters[prefix + "_p50_ms"] = at(0.50);
        state.counters[prefix + "_p99_ms"] = at(0.99);
        state.counters[prefix + "_max_ms"] = ms.back();
    }
};

// Each iteration posts a voucher through the journal and then inserts the same three rows raw
// in one transaction on the same file, so that both meet the same load of a shared machine.
void postVoucher(benchmark::State &state, const LedgerShape &shape)
{
    const LedgerCopy copy(shape);
    Database &db = *copy.db();
    Journal journal(copy.db());
    ControlCore &control = journal.Control();
    const int cash = control.CashJournalAccount();
    const int sales = control.SalesAccount();
    const int bank = control.CheckRegisterAccount();
    PostRequest request;
    request.Header = {control.FiscalYearEnds(), QStringLiteral("GJ-B"), QStringLiteral("Counter takings")};
    const auto post = [&] {
        Voucher voucher;
        voucher.Enter(cash, QStringLiteral("Counter takings"), Currency::fromUnits(-100));
        voucher.Enter(sales, QStringLiteral("Counter sales"), Currency::fromUnits(60));
        voucher.Enter(bank, QStringLiteral("Card takings"), Currency::fromUnits(40));
        if (journal.Finish(voucher, request).Outcome != PostOutcome::Written)
            state.SkipWithError("not posted");
    };

    const QString date = DateText(control.FiscalYearEnds());
    Statement insert = db.prepare(
        QStringLiteral("INSERT INTO Transactions (Voucher, Account, Date, Folio, Description, Amount, Cleared, Prior) "
                       "VALUES (?1, ?2, ?3, 'GJ-B', 'Counter takings', ?4, 0, 0)"));
    int rawVoucher = 1'000'000'000;
    const auto raw = [&] {
        TransactionGuard guard(db);
        ++rawVoucher;
        for (const auto &[account, amount] : {std::pair{cash, -100}, std::pair{sales, 60}, std::pair{bank, 40}}) {
            insert.bindInt64(1, rawVoucher).bindInt64(2, account).bindText(3, date);
            insert.bindInt64(4, Currency::fromUnits(amount).raw()).run();
        }
        guard.commit();
    };

    for (int i = 0; i < WarmUp; ++i) {
        post();
        raw();
    }
    Latencies posted, inserted;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        post();
        posted.add(start);
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        raw();
        inserted.add(start);
        state.ResumeTiming();
    }
    posted.report(state, "post");
    inserted.report(state, "raw");
}

} // namespace

void RegisterBenchmarks(const std::vector<LedgerShape> &ledgers, BenchSettings &)
{
    for (const LedgerShape &shape : ledgers) {
        Register("PostVoucher3Lines", shape, benchmark::kMillisecond, postVoucher)->UseRealTime()->Iterations(500);
    }
}

} // namespace tarvo::bench
