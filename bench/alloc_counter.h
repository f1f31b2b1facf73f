#pragma once
// Heap allocations made by this process so far (the bench binary replaces operator new).
#include <cstdint>

namespace bench {
int64_t Allocations();
}

// Reports the allocations made per iteration of a benchmark loop as a counter.
#define BENCH_COUNT_ALLOCATIONS(state, before)                                    \
    (state).counters["allocs/iter"] =                                             \
        benchmark::Counter(static_cast<double>(bench::Allocations() - (before)) / \
                           static_cast<double>((state).iterations() ? (state).iterations() : 1))

#include <benchmark/benchmark.h>

namespace bench {

// Allocations made by `work` alone: the benchmark loop itself allocates once when it starts.
template <class Work>
int64_t Counted(Work&& work) {
    const int64_t before = Allocations();
    work();
    return Allocations() - before;
}

// Reports what the timed work allocated; a steady state that allocates marks an error.
inline void ReportAllocations(benchmark::State& state, int64_t allocations,
                              bool mustBeZero = true) {
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(allocations) /
                           static_cast<double>(state.iterations() ? state.iterations() : 1));
    if (mustBeZero && allocations != 0) state.SkipWithError("allocated in the steady state");
}

}  // namespace bench
