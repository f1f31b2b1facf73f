// A steered runner on the road with its lasers firing: one hitting a block on every step it
// may, one reaching into the empty road. The frame must allocate nothing once warm.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/alloc_counter.h"
#include "engine/core/layers.h"
#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/spline/spline_follower.h"
#include "game/core/level_controller.h"
#include "game/core/level_data.h"
#include "game/core/level_manager.h"
#include "game/level/meltable_controller.h"
#include "game/runner/laser_beam_controller.h"
#include "game/runner/player_movement_controller.h"
#include "game/scene/game_scene.h"

namespace {

constexpr float kDt = 1.0f / 60;

game::LaserBeamController& Beam(engine::Scene& scene, engine::Transform& parent, float x) {
    engine::Object& o = scene.CreateObject("Beam", &parent);
    o.transform().SetLocalPosition({x, 1, 0.5f});
    o.AddComponent<engine::LineRenderer>();
    o.AddComponent<engine::ParticleSystem>();
    engine::Object& effect = scene.CreateObject("HitEffect", &o.transform());
    effect.AddComponent<engine::ParticleSystem>();
    auto* beam = o.AddComponent<game::LaserBeamController>();
    beam->HitEffect = &effect;
    return *beam;
}

void BM_SteeredRunnerFiring(benchmark::State& state) {
    engine::LogSink quiet = engine::SetLogSink([](std::string_view) {});
    engine::EngineConfig config;
    config.store = engine::MakeMemoryBackend({});
    config.drawn = true;  // with the effects a window plays: their frames allocate nothing too
    auto eng = std::make_unique<engine::Engine>(std::move(config));
    eng->RegisterScene(game::kGameSceneName, game::BuildGameScene);
    eng->LoadScene(game::kGameSceneName);
    for (int i = 0; i < 10; ++i) eng->Frame(kDt);
    engine::Scene& scene = eng->scene();
    auto* lm = game::LevelManager::Instance();
    lm->datas->bIsFirstTouchOccured = true;

    // Off to the side of the level's road, on a spline of its own along it.
    engine::Object& road = scene.CreateObject("BenchRoad");
    auto* spline = road.AddComponent<engine::Spline>();
    for (int i = 0; i < 8; ++i) spline->AddPoint({{200, 0, 50.0f * static_cast<float>(i)}});
    engine::Object& runner = scene.CreateObject("BenchRunner");
    auto* movement = runner.AddComponent<game::PlayerMovementController>();
    movement->splineFollower->SetSpline(spline);
    Beam(scene, runner.transform(), -1);
    Beam(scene, runner.transform(), 1);

    // A block that rides just ahead of the left gun and takes its hits.
    engine::Object& block = scene.CreateObject("Meltable", &runner.transform());
    block.layer = engine::Layers::NameToLayer("Meltable");
    block.transform().SetLocalPosition({-1, 1, 4});
    block.AddComponent<engine::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    block.AddComponent<game::MeltableController>();
    int hits = 0;
    lm->controller->OnLaserMeltableHit.Subscribe(
        &hits, [&hits](game::MeltableController*, game::LaserBeamController*) { ++hits; });

    eng->Frame(kDt);  // started
    movement->OnFirstTouchOccured();
    for (engine::Transform* c : runner.transform().children())
        if (auto* b = c->object().GetComponent<game::LaserBeamController>()) b->SetEnabled(true);

    const engine::Vec2 centre{540, 960};
    eng->input().TouchDown(0, centre);
    auto frame = [&](int n) {
        // The finger sweeps right and back over a second; the runner starts over near the end.
        const float t = static_cast<float>(n % 60) / 30.0f;
        const float w = t < 1 ? t : 2 - t;
        eng->input().TouchMove(0, centre + engine::Vec2{200 * w, 0});
        eng->Frame(kDt);
        movement->SplineMove(kDt);
        if (movement->splineFollower->GetPercent() > 0.9) movement->splineFollower->SetPercent(0);
    };
    int n = 0;
    for (int i = 0; i < 240; ++i) frame(n++);  // warm: buffers and pools at their size
    const int hitsBefore = hits;
    int64_t allocations = 0;
    for (auto _ : state) allocations += bench::Counted([&] { frame(n++); });
    if (hits == hitsBefore && state.iterations() > 120)
        state.SkipWithError("the gun never hit its block");
    bench::ReportAllocations(state, allocations);
    lm->controller->OnLaserMeltableHit.Unsubscribe(&hits);
    eng.reset();
    engine::SetLogSink(std::move(quiet));
}
BENCHMARK(BM_SteeredRunnerFiring);

}  // namespace
