// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BenchLedger.h"

#include <benchmark/benchmark.h>
#include <string>

namespace tarvo::bench {

// Each benchmark program registers its cases once per ledger the run asks for.
void RegisterBenchmarks(const std::vector<LedgerSpec> &ledgers, BenchSettings &settings);

// "Name/10k/plain", measured in the given unit.
template <typename Fn>
benchmark::internal::Benchmark *Register(const char *name, const LedgerSpec &spec, benchmark::TimeUnit unit, Fn fn)
{
    const std::string full = std::string(name) + "/" + spec.label().toStdString();
    return benchmark::RegisterBenchmark(full.c_str(), [spec, fn](benchmark::State &state) { fn(state, spec); })
        ->Unit(unit);
}

} // namespace tarvo::bench
