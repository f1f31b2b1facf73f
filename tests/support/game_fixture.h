#pragma once
// A running engine with the whole game scene, over a memory store.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/ui/widget_query.h"
#include "engine/ui/widgets.h"
#include "game/core/game_motor.h"
#include "game/core/level_controller.h"
#include "game/core/level_data.h"
#include "game/core/level_manager.h"
#include "game/runner/laser_beam_controller.h"
#include "game/scene/game_scene.h"
#include "game/storage/inventory_manager.h"
#include "game/storage/player_stats_manager.h"
#include "support/log_capture.h"

namespace testsupport {

class GameFixture : public testing::Test {
  protected:
    void Boot(engine::StoreTable stored = {}) {
        engine::EngineConfig config;
        config.store = engine::MakeMemoryBackend(std::move(stored));
        config.drawn = drawn;
        eng.reset();  // one engine at a time: a second Boot replaces the first
        testBeam_ = nullptr;
        eng = std::make_unique<engine::Engine>(std::move(config));
        eng->RegisterScene(game::kGameSceneName, [parts = sceneParts](engine::Scene& scene) {
            game::BuildGameSceneWith(scene, parts);
        });
        eng->LoadScene(game::kGameSceneName);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng->Frame(1.0f / 60.0f);
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    // The visible button of that name; null when none is on screen.
    engine::ui::Button* Button(const std::string& name) {
        return engine::ui::FindVisibleButton(eng->scene(), name);
    }
    // A finger down and up at the button's centre, as a player taps it.
    void Tap(const std::string& name) {
        engine::ui::Button* b = Button(name);
        ASSERT_NE(b, nullptr) << "no visible button " << name;
        eng->input().TouchDown(0, engine::ui::ScreenCenterOf(b->object()));
        eng->input().TouchUp(0);
        Frames(2);
    }
    void TearDown() override { eng.reset(); }

    game::GameSceneParts sceneParts;  // what Boot builds
    bool drawn = false;               // as a front end that draws would say

    game::GameMotor& motor() { return game::GameMotor::Get(); }
    game::LevelManager& lm() { return game::LevelManager::Get(); }
    game::LevelController& hub() { return game::LevelManager::Hub(); }
    game::LevelData& datas() { return *lm().datas; }
    game::InventoryManager& inventory() { return game::InventoryManager::Get(); }
    game::PlayerStatsManager& stats() { return game::PlayerStatsManager::Get(); }
    engine::Store& store() { return eng->store(); }
    // A beam of the test's own, for handing a laser hit straight to a target.
    game::LaserBeamController& TestBeam() {
        if (!testBeam_)
            testBeam_ =
                eng->scene().CreateObject("TestBeam").AddComponent<game::LaserBeamController>();
        return *testBeam_;
    }

    LogCapture log;  // before the engine, so it outlives it
    std::unique_ptr<engine::Engine> eng;

  private:
    game::LaserBeamController* testBeam_ = nullptr;  // lives with eng's scene
};

}  // namespace testsupport
