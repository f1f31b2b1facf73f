// Spline costs: a frame of 50 followers on the road (with a junction to pass and a positioner
// per follower), and the single queries the game makes. Steady state allocates nothing.
#include <benchmark/benchmark.h>

#include <span>

#include "bench/alloc_counter.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/spline/node.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_follower.h"
#include "engine/spline/spline_positioner.h"

namespace {

constexpr float kDt = 1.0f / 60;

engine::Spline& Road(engine::Scene& s, int points) {
    auto* spline = s.CreateObject("road").AddComponent<engine::Spline>();
    for (int i = 0; i < points; ++i)
        spline->AddPoint({.position = {0, 0, static_cast<float>(i) * 50}});
    return *spline;
}

void Report(benchmark::State& state, int64_t allocations) {
    bench::ReportAllocations(state, allocations);
}

// 50 followers run up and down a 20-point road, turning at its ends from their end and
// beginning events, passing a junction in the middle, steered sideways on every motion
// applied; each carries a positioner-held marker that the game would move now and then.
void BM_Followers50Frame(benchmark::State& state) {
    engine::Engine eng;
    eng.RegisterScene("bench", [](engine::Scene&) {});
    eng.LoadScene("bench");
    engine::Scene& scene = eng.scene();
    engine::Spline& road = Road(scene, 20);
    auto* junction = scene.CreateObject("junction").AddComponent<engine::Node>();
    junction->AddConnection(road, 10);
    int passes = 0;
    for (int i = 0; i < 50; ++i) {
        auto* f = scene.CreateObject("runner").AddComponent<engine::SplineFollower>();
        f->SetSpline(&road);
        f->SetFollowSpeed(20.0f + static_cast<float>(i));
        f->SetPercent(static_cast<double>(i) / 50);
        f->OnEndReached.Subscribe(
            f, [f](double) { f->SetDirection(engine::SplineDirection::Backward); });
        f->OnBeginningReached.Subscribe(
            f, [f](double) { f->SetDirection(engine::SplineDirection::Forward); });
        f->OnNodePassed.Subscribe(&passes,
                                  [&passes](std::span<const engine::NodePass>) { ++passes; });
        f->OnMotionApplied.Subscribe(f, [f] {
            const engine::Vec2 o = f->motionOffset();
            if (o.x < 2.75f) f->SetMotionOffset({o.x + 0.001f, o.y});
        });
        auto* marker = scene.CreateObject("marker").AddComponent<engine::SplinePositioner>();
        marker->SetSpline(&road);
        marker->SetPercent(static_cast<double>(i) / 50);
    }
    for (int i = 0; i < 120; ++i) eng.Frame(kDt);  // past Start, both turns taken
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = bench::Allocations();
        eng.Frame(kDt);
        allocations += bench::Allocations() - before;
    }
    Report(state, allocations);
    state.counters["node passes"] = passes;
}
BENCHMARK(BM_Followers50Frame);

void BM_SplineEvaluate(benchmark::State& state) {
    engine::Engine eng;
    eng.RegisterScene("bench", [](engine::Scene&) {});
    eng.LoadScene("bench");
    engine::Spline& road = Road(eng.scene(), 40);
    road.Rebuild();
    double p = 0;
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = bench::Allocations();
        p += 0.000123;
        if (p > 1) p -= 1;
        benchmark::DoNotOptimize(road.Evaluate(p));
        allocations += bench::Allocations() - before;
    }
    Report(state, allocations);
}
BENCHMARK(BM_SplineEvaluate);

void BM_SplineProject(benchmark::State& state) {
    engine::Engine eng;
    eng.RegisterScene("bench", [](engine::Scene&) {});
    eng.LoadScene("bench");
    engine::Spline& road = Road(eng.scene(), 40);
    road.Rebuild();
    float z = 0;
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = bench::Allocations();
        z += 0.37f;
        if (z > 1950) z = 0;
        benchmark::DoNotOptimize(road.Project({1.5f, 0, z}));
        allocations += bench::Allocations() - before;
    }
    Report(state, allocations);
}
BENCHMARK(BM_SplineProject);

}  // namespace
