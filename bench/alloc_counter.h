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
