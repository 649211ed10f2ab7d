// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BenchLedger.h"

#include <benchmark/benchmark.h>
#include <string>

namespace tarvo::bench {

// Each benchmark program registers its cases once per ledger the run asks for.
void RegisterBenchmarks(const std::vector<LedgerShape> &ledgers, BenchSettings &settings);

// "Name/10k/plain", measured in the given unit.
template <typename Fn>
benchmark::internal::Benchmark *Register(const char *name, const LedgerShape &shape, benchmark::TimeUnit unit, Fn fn)
{
    const std::string full = std::string(name) + "/" + shape.label().toStdString();
    return benchmark::RegisterBenchmark(full.c_str(), [shape, fn](benchmark::State &state) { fn(state, shape); })
        ->Unit(unit);
}

} // namespace tarvo::bench
