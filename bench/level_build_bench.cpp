// Building and tearing down a level's parts: a level-end line from its template and its sweep,
// and the prices and laser hit interval that buttons and every laser hit ask for.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>

#include "bench/alloc_counter.h"
#include "engine/core/prefab.h"
#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/store/store.h"
#include "game/core/level_manager.h"
#include "game/level/level_spawner.h"
#include "game/scene/game_scene.h"

namespace {

constexpr float kDt = 1.0f / 60;

std::unique_ptr<engine::Engine> BootedGame() {
    engine::EngineConfig config;
    config.store = engine::MakeMemoryBackend({{"Onboarding", engine::StoreValue::Int(1)}});
    auto eng = std::make_unique<engine::Engine>(std::move(config));
    eng->RegisterScene(game::kGameSceneName, game::BuildGameScene);
    eng->LoadScene(game::kGameSceneName);
    for (int i = 0; i < 30; ++i) eng->Frame(kDt);
    return eng;
}

// One line of the level's end (about fifty objects) made and swept, as every level does twenty
// times over.
void BM_EndLineBuildAndSweep(benchmark::State& state) {
    engine::LogSink quiet = engine::SetLogSink([](std::string_view) {});
    auto eng = BootedGame();
    game::LevelManager& lm = *game::LevelManager::Instance();
    engine::Scene& scene = eng->scene();
    for (auto _ : state) {
        engine::Object& line = engine::Instantiate(lm.levelSpawner->trLevelEndMultiplierPrefab,
                                                   scene, lm.trLevelPlatformHolder);
        scene.Destroy(line);
        scene.FlushDestroys();
    }
    eng.reset();
    engine::SetLogSink(std::move(quiet));
}
BENCHMARK(BM_EndLineBuildAndSweep)->Unit(benchmark::kMicrosecond);

// What a frame with shop buttons and a firing laser asks of the prices: no allocation.
void BM_HitIntervalAndPriceTexts(benchmark::State& state) {
    engine::LogSink quiet = engine::SetLogSink([](std::string_view) {});
    auto eng = BootedGame();
    const game::LevelManager& lm = *game::LevelManager::Instance();
    size_t length = 0;
    int64_t allocations = 0;
    for (auto _ : state) {
        allocations += bench::Counted([&] {
            for (int i = 0; i < 8; ++i) benchmark::DoNotOptimize(lm.CalculateMeltableHitInterval());
            length +=
                game::LevelManager::GetPriceWithTags(lm.CalculateCostForNextPowerUpgrade(false))
                    .size();
            length +=
                game::LevelManager::GetPriceWithTags(lm.CalculateCostForNextRangeUpgrade(false))
                    .size();
        });
    }
    benchmark::DoNotOptimize(length);
    bench::ReportAllocations(state, allocations);
    eng.reset();
    engine::SetLogSink(std::move(quiet));
}
BENCHMARK(BM_HitIntervalAndPriceTexts);

}  // namespace
