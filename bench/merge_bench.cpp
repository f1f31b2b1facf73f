// The merge stage and pre-run of a real level: dragging over a full 5x5 board, 25 batteries
// rolling through the pre-run blocks, and building a level end to end.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/alloc_counter.h"
#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "game/core/game_motor.h"
#include "game/core/level_controller.h"
#include "game/core/level_manager.h"
#include "game/level/level_spawner.h"
#include "game/merge/grid_cell_controller.h"
#include "game/merge/grid_manager.h"
#include "game/merge/grid_save_data.h"
#include "game/runner/camera_controller.h"
#include "game/scene/game_scene.h"

namespace {

constexpr float kDt = 1.0f / 60;

// Level 15 (a 5-row board) with a full board saved: 25 batteries of levels 1..25, no pairs.
std::unique_ptr<engine::Engine> FullBoardGame() {
    game::SaveData board{5, 5, {}};
    for (int i = 1; i <= 25; ++i) board.listMergeableLevels.push_back(i);
    engine::StoreTable stored = {
        {"Onboarding", engine::StoreValue::Int(1)},
        {"Stats_MaxFinishedLevel", engine::StoreValue::Int(14)},
        {"SavedGrid", engine::StoreValue::String(game::ToJson(board))},
    };
    engine::EngineConfig config;
    config.store = engine::MakeMemoryBackend(std::move(stored));
    config.drawn = true;  // with the effects a window plays: their frames allocate nothing too
    auto eng = std::make_unique<engine::Engine>(std::move(config));
    eng->RegisterScene(game::kGameSceneName, game::BuildGameScene);
    eng->LoadScene(game::kGameSceneName);
    for (int i = 0; i < 150; ++i) eng->Frame(kDt);  // built, and the board camera settled
    return eng;
}

engine::Vec2 CellOnScreen(int index) {
    auto* grid = game::LevelManager::Instance()->levelSpawner->gridManager;
    engine::Vec3 world = grid->GetCells()[static_cast<size_t>(index)]->transform().position();
    engine::Vec3 p = game::CameraController::Instance()->camera->WorldToScreenPoint(world);
    return {p.x, p.y};
}

void BM_MergeStageDragFullBoard(benchmark::State& state) {
    engine::LogSink quiet = engine::SetLogSink([](std::string_view) {});
    auto eng = FullBoardGame();
    engine::Vec2 a = CellOnScreen(12), b = CellOnScreen(0);
    eng->input().TouchDown(0, a);
    eng->Frame(kDt);
    int64_t allocations = 0;
    int frame = 0;
    for (auto _ : state) {
        // The finger sweeps over the board and back; the battery hovers under it.
        float t = static_cast<float>(frame++ % 120) / 60.0f;
        float w = t < 1 ? t : 2 - t;
        eng->input().TouchMove(0, a + (b - a) * w);
        allocations += bench::Counted([&] { eng->Frame(kDt); });
    }
    bench::ReportAllocations(state, allocations);
    eng.reset();
    engine::SetLogSink(std::move(quiet));
}
BENCHMARK(BM_MergeStageDragFullBoard);

void StartPreRun() {
    auto* lm = game::LevelManager::Instance();
    lm->SetStage(game::Stage::PreRun);
    lm->controller->ButtonGOClicked();
}

void BM_PreRunRollFullBoard(benchmark::State& state) {
    engine::LogSink quiet = engine::SetLogSink([](std::string_view) {});
    auto eng = FullBoardGame();
    auto* lm = game::LevelManager::Instance();
    // One whole pre-run first: pools, effect timers and buffers reach their peak. Then the
    // same level again (the board saved at GO comes back) and measure its roll.
    StartPreRun();
    while (lm->stage == game::Stage::PreRun) eng->Frame(kDt);
    lm->controller->FailLevel();
    game::GameMotor::Instance()->StartGameInstantly(true);
    for (int i = 0; i < 150; ++i) eng->Frame(kDt);
    StartPreRun();
    for (int i = 0; i < 30; ++i) eng->Frame(kDt);
    int64_t allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        if (lm->stage != game::Stage::PreRun) {
            state.SkipWithError(
                "the pre-run ended before the measurement did; lower the iterations");
            break;
        }
        allocations += bench::Counted([&] { eng->Frame(kDt); });
        ++frames;
    }
    state.counters["frames"] = static_cast<double>(frames);
    bench::ReportAllocations(state, allocations);
    eng.reset();
    engine::SetLogSink(std::move(quiet));
}
BENCHMARK(BM_PreRunRollFullBoard)->Iterations(240);

void BM_SpawnLevel(benchmark::State& state) {
    engine::LogSink quiet = engine::SetLogSink([](std::string_view) {});
    auto eng = FullBoardGame();
    auto* gm = game::GameMotor::Instance();
    auto* hub = game::LevelManager::Instance()->controller;
    bool spawned = false;
    hub->OnLevelSpawned.Subscribe(&spawned, [&spawned] { spawned = true; });
    for (auto _ : state) {
        spawned = false;
        hub->FailLevel();
        gm->StartGameInstantly(true);
        while (!spawned) eng->Frame(kDt);
    }
    hub->OnLevelSpawned.Unsubscribe(&spawned);
    eng.reset();
    engine::SetLogSink(std::move(quiet));
}
BENCHMARK(BM_SpawnLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
