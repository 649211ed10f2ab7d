// SPDX-License-Identifier: GPL-3.0-or-later
// Posting a three-line voucher with the ledger's full durability, against a raw insert of
// three rows in one transaction, on a private copy of a generated ledger.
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
    explicit LedgerCopy(const LedgerSpec &spec) : dir_(BenchDirectory() + QStringLiteral("/posting-XXXXXX"))
    {
        const QString path = dir_.filePath(QStringLiteral("ledger.mdb"));
        CopyFileSynced(EnsureLedger(spec), path);
        db_ = Database::open(path, spec.encrypted ? BenchPassword() : QString());
    }
    const std::shared_ptr<Database> &db() const { return db_; }

private:
    QTemporaryDir dir_;
    std::shared_ptr<Database> db_;
};

// Runs one post per iteration and reports the median, 99th percentile and worst latency.
void measure(benchmark::State &state, const std::function<void()> &post)
{
    for (int i = 0; i < WarmUp; ++i)
        post();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        post();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))]; };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = ms.back();
}

void postVoucher(benchmark::State &state, const LedgerSpec &spec)
{
    const LedgerCopy copy(spec);
    Journal journal(copy.db());
    ControlCore &control = journal.Control();
    const int cash = control.CashJournalAccount();
    const int sales = control.SalesAccount();
    const int bank = control.CheckRegisterAccount();
    PostRequest request;
    request.Header = {control.FiscalYearEnds(), QStringLiteral("GJ-B"), QStringLiteral("Counter takings")};
    measure(state, [&] {
        Voucher voucher;
        voucher.Enter(cash, QStringLiteral("Counter takings"), Currency::fromUnits(-100));
        voucher.Enter(sales, QStringLiteral("Counter sales"), Currency::fromUnits(60));
        voucher.Enter(bank, QStringLiteral("Card takings"), Currency::fromUnits(40));
        if (journal.Finish(voucher, request).Outcome != PostOutcome::Written)
            state.SkipWithError("not posted");
    });
}

void rawInsert(benchmark::State &state, const LedgerSpec &spec)
{
    const LedgerCopy copy(spec);
    Database &db = *copy.db();
    const ControlCore control(copy.db());
    const int cash = control.CashJournalAccount();
    const QString date = DateText(control.FiscalYearEnds());
    Statement insert = db.prepare(
        QStringLiteral("INSERT INTO Transactions (Voucher, Account, Date, Folio, Description, Amount, Cleared, Prior) "
                       "VALUES (?1, ?2, ?3, 'GJ-B', 'Counter takings', ?4, 0, 0)"));
    int voucher = 1'000'000'000;
    measure(state, [&] {
        TransactionGuard guard(db);
        ++voucher;
        for (const int amount : {-100, 60, 40}) {
            insert.bindInt64(1, voucher).bindInt64(2, cash).bindText(3, date);
            insert.bindInt64(4, Currency::fromUnits(amount).raw()).run();
        }
        guard.commit();
    });
}

} // namespace

void RegisterBenchmarks(const std::vector<LedgerSpec> &ledgers, BenchSettings &)
{
    for (const LedgerSpec &spec : ledgers) {
        Register("PostVoucher3Lines", spec, benchmark::kMillisecond, postVoucher)->UseRealTime()->Iterations(500);
        Register("RawInsert3Rows", spec, benchmark::kMillisecond, rawInsert)->UseRealTime()->Iterations(500);
    }
}

} // namespace tarvo::bench
