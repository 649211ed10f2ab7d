// SPDX-License-Identifier: GPL-3.0-or-later
// Creating each record object, and single moves and seeks, on a generated ledger.
#include "BenchMain.h"
#include "ledger/AccountCore.h"
#include "ledger/CategoryCore.h"
#include "ledger/ControlCore.h"
#include "ledger/LookupCore.h"
#include "ledger/TransactionCore.h"
#include "sample/SeededRandom.h"

namespace tarvo::bench {

namespace {

// Times only building and destroying one Core. The ledger is opened once, before the loop. Each
// iteration constructs a fresh Core and destroys it at the end of the loop body, so the destructor
// is inside the figure.
template <typename Core> void create(benchmark::State &state, const LedgerShape &shape)
{
    const auto db = OpenBenchLedger(shape);
    for (auto _ : state) {
        Core core(db);
        // Passing the object's address keeps an otherwise unused object from being optimised away.
        benchmark::DoNotOptimize(&core);
    }
}

// Every move is followed by one column read, as every caller does.
void accountFirst(benchmark::State &state, const LedgerShape &shape)
{
    AccountCore accounts(OpenBenchLedger(shape));
    // Moves and reads go through the index named Number, set once before any move.
    accounts.SetIndex(QStringLiteral("Number"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(accounts.FirstRecord());
        benchmark::DoNotOptimize(accounts.Number());
    }
}

void accountMoveUp(benchmark::State &state, const LedgerShape &shape)
{
    AccountCore accounts(OpenBenchLedger(shape));
    accounts.SetIndex(QStringLiteral("Number"));
    accounts.FirstRecord();
    for (auto _ : state) {
        // When MoveUp reports false, the walk restarts from the first record. A run longer than
        // the table therefore keeps timing single moves, and the restart's cost falls into that
        // one iteration.
        if (!accounts.MoveUp(false))
            accounts.FirstRecord();
        benchmark::DoNotOptimize(accounts.Number());
    }
}

void accountMoveDown(benchmark::State &state, const LedgerShape &shape)
{
    AccountCore accounts(OpenBenchLedger(shape));
    accounts.SetIndex(QStringLiteral("Number"));
    accounts.LastRecord();
    for (auto _ : state) {
        // This is the mirror of the MoveUp bench: the walk starts from the last record and
        // restarts there whenever MoveDown reports false.
        if (!accounts.MoveDown(false))
            accounts.LastRecord();
        benchmark::DoNotOptimize(accounts.Number());
    }
}

// numbers[k] and names[k] belong to the same account, and the shuffle in chartOf keeps them
// paired.
struct Chart {
    std::vector<float> numbers;
    std::vector<QString> names;
};

// Reads every account in Number index order, then shuffles both vectors with the same swaps. Seed
// 3 is fixed, so every run seeks in the same scattered order.
Chart chartOf(AccountCore &accounts)
{
    Chart chart;
    accounts.SetIndex(QStringLiteral("Number"));
    for (bool on = accounts.FirstRecord(); on; on = accounts.MoveUp(false)) {
        chart.numbers.push_back(accounts.Number());
        chart.names.push_back(accounts.Name());
    }
    // Seek in a scattered order, not the order of the index.
    SeededRandom random(3);
    // The loop stops at i == 1 because the one element left has nothing to swap with. With three
    // accounts it does two swaps: i = 3, then i = 2.
    for (std::size_t i = chart.numbers.size(); i > 1; --i) {
        const std::size_t j = random.below(i);
        std::swap(chart.numbers[i - 1], chart.numbers[j]);
        std::swap(chart.names[i - 1], chart.names[j]);
    }
    return chart;
}

void accountMoveToNumber(benchmark::State &state, const LedgerShape &shape)
{
    AccountCore accounts(OpenBenchLedger(shape));
    const Chart chart = chartOf(accounts);
    std::size_t i = 0;
    for (auto _ : state) {
        // i++ % size cycles through the shuffled chart. With 50 accounts, iteration 50 seeks
        // chart.numbers[0] again, so long runs repeat the same sequence.
        benchmark::DoNotOptimize(accounts.MoveToNumber(chart.numbers[i++ % chart.numbers.size()], true));
        benchmark::DoNotOptimize(accounts.Name());
    }
}

void accountMoveToName(benchmark::State &state, const LedgerShape &shape)
{
    AccountCore accounts(OpenBenchLedger(shape));
    const Chart chart = chartOf(accounts);
    std::size_t i = 0;
    for (auto _ : state) {
        // Same cycling as the number seek, over names; the read after it takes the other column,
        // Number.
        benchmark::DoNotOptimize(accounts.MoveToName(chart.names[i++ % chart.names.size()], true));
        benchmark::DoNotOptimize(accounts.Number());
    }
}

void transactionFirst(benchmark::State &state, const LedgerShape &shape)
{
    TransactionCore transactions(OpenBenchLedger(shape));
    for (auto _ : state) {
        benchmark::DoNotOptimize(transactions.FirstRecord());
        benchmark::DoNotOptimize(transactions.Amount());
    }
}

void transactionMoveUp(benchmark::State &state, const LedgerShape &shape)
{
    TransactionCore transactions(OpenBenchLedger(shape));
    // No SetIndex is called, so the walk follows whatever order TransactionCore has on
    // construction.
    transactions.FirstRecord();
    for (auto _ : state) {
        if (!transactions.MoveUp())
            transactions.FirstRecord();
        benchmark::DoNotOptimize(transactions.Amount());
    }
}

void transactionMoveDown(benchmark::State &state, const LedgerShape &shape)
{
    TransactionCore transactions(OpenBenchLedger(shape));
    transactions.LastRecord();
    for (auto _ : state) {
        if (!transactions.MoveDown())
            transactions.LastRecord();
        benchmark::DoNotOptimize(transactions.Amount());
    }
}

// Voucher numbers spread over the whole ledger, the same ones in every run.
std::vector<int> someVouchers(TransactionCore &transactions)
{
    // The highest voucher sets the upper bound of the draws. std::max(1, …) keeps the range
    // non-empty when HighestVoucher returns 0 or less, so every draw is then 1.
    const int highest = transactions.HighestVoucher(QDate());
    SeededRandom random(5);
    std::vector<int> out;
    // 4096 draws with fixed seed 5 give the same list on every run. Draws may repeat, and may name
    // numbers with no voucher.
    for (int i = 0; i < 4096; ++i)
        out.push_back(static_cast<int>(random.between(1, std::max(1, highest))));
    return out;
}

void findVoucher(benchmark::State &state, const LedgerShape &shape)
{
    TransactionCore transactions(OpenBenchLedger(shape));
    const std::vector<int> vouchers = someVouchers(transactions);
    std::size_t i = 0;
    for (auto _ : state) {
        // FindVoucher and SelectVoucher are timed on the identical list, each followed by one
        // Amount read.
        benchmark::DoNotOptimize(transactions.FindVoucher(vouchers[i++ % vouchers.size()]));
        benchmark::DoNotOptimize(transactions.Amount());
    }
}

void selectVoucher(benchmark::State &state, const LedgerShape &shape)
{
    TransactionCore transactions(OpenBenchLedger(shape));
    const std::vector<int> vouchers = someVouchers(transactions);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(transactions.SelectVoucher(vouchers[i++ % vouchers.size()]));
        benchmark::DoNotOptimize(transactions.Amount());
    }
}

} // namespace

void RegisterBenchmarks(const std::vector<LedgerShape> &ledgers, BenchSettings &)
{
    // Every figure is reported in microseconds. Each ledger shape gets the same fifteen
    // benchmarks.
    const auto us = benchmark::kMicrosecond;
    for (const LedgerShape &shape : ledgers) {
        Register("CreateControlCore", shape, us, create<ControlCore>);
        Register("CreateCategoryCore", shape, us, create<CategoryCore>);
        Register("CreateAccountCore", shape, us, create<AccountCore>);
        Register("CreateTransactionCore", shape, us, create<TransactionCore>);
        Register("CreateLookupCore", shape, us, create<LookupCore>);
        Register("Account.FirstRecord", shape, us, accountFirst);
        Register("Account.MoveUp", shape, us, accountMoveUp);
        Register("Account.MoveDown", shape, us, accountMoveDown);
        Register("Account.MoveToNumber", shape, us, accountMoveToNumber);
        Register("Account.MoveToName", shape, us, accountMoveToName);
        Register("Transaction.FirstRecord", shape, us, transactionFirst);
        Register("Transaction.MoveUp", shape, us, transactionMoveUp);
        Register("Transaction.MoveDown", shape, us, transactionMoveDown);
        Register("Transaction.FindVoucher", shape, us, findVoucher);
        Register("Transaction.SelectVoucher", shape, us, selectVoucher);
    }
}

} // namespace tarvo::bench
