// The engine's own float functions against the C library's, over arguments like the game's:
// angles within a few turns, half fields of view, cosines for slerp and asin, exponents of
// smoothing and eases. The pairs run the same arguments, so their times compare directly.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>

#include "engine/core/float_math.h"

namespace {

constexpr int kCount = 1024;

// Evenly spread over [from, to], in a scrambled order so no branch learns the sequence.
std::array<float, kCount> Arguments(float from, float to) {
    std::array<float, kCount> a{};
    uint32_t s = 12345;
    for (int i = 0; i < kCount; ++i) {
        s = s * 1664525u + 1013904223u;
        const float t = static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
        a[static_cast<size_t>(i)] = from + (to - from) * t;
    }
    return a;
}

template <typename F>
void Run(benchmark::State& state, const std::array<float, kCount>& args, F f) {
    for (auto _ : state) {
        float sum = 0;
        for (float x : args) sum += f(x);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

const auto kAngles = Arguments(-12.6f, 12.6f);  // two turns either way
const auto kFar = Arguments(1e3f, 1e5f);        // phases driven by time
const auto kHalfFov = Arguments(0.2f, 0.8f);
const auto kUnit = Arguments(-1.0f, 1.0f);
const auto kExp = Arguments(-12.0f, 2.0f);
const auto kEase = Arguments(0.0f, 1.0f);

#define PAIR(NAME, ARGS, OURS, THEIRS)                    \
    void BM_##NAME##_Engine(benchmark::State& state) {    \
        Run(state, ARGS, [](float x) { return OURS; });   \
    }                                                     \
    BENCHMARK(BM_##NAME##_Engine);                        \
    void BM_##NAME##_Libm(benchmark::State& state) {      \
        Run(state, ARGS, [](float x) { return THEIRS; }); \
    }                                                     \
    BENCHMARK(BM_##NAME##_Libm)

PAIR(Sin, kAngles, engine::Sin(x), std::sin(x));
PAIR(SinFar, kFar, engine::Sin(x), std::sin(x));
PAIR(Cos, kAngles, engine::Cos(x), std::cos(x));
PAIR(Tan, kHalfFov, engine::Tan(x), std::tan(x));
PAIR(Asin, kUnit, engine::Asin(x), std::asin(x));
PAIR(Acos, kUnit, engine::Acos(x), std::acos(x));
PAIR(Atan, kAngles, engine::Atan(x), std::atan(x));
PAIR(Atan2, kAngles, engine::Atan2(x, 0.5f - x), std::atan2(x, 0.5f - x));
PAIR(Exp, kExp, engine::Exp(x), std::exp(x));
PAIR(Exp2, kExp, engine::Exp2(x), std::exp2(x));
PAIR(PowWhole, kEase, engine::Pow(x, 3.0f), std::pow(x, 3.0f));
PAIR(Pow, kEase, engine::Pow(x, 2.5f), std::pow(x, 2.5f));

}  // namespace
