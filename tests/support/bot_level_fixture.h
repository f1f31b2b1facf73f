#pragma once
// A level played by the casual bot frame by frame, as a headless run plays it, and a way to
// make its run end in a knock-down.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/session/bots.h"
#include "app/session/input_driver.h"
#include "engine/core/prefab.h"
#include "game/level/moving_obstacle_controller.h"
#include "game/runner/player_controller.h"
#include "game/scene/obstacle_assets.h"
#include "support/game_fixture.h"

namespace testsupport {

class BotLevelFixture : public GameFixture {
  protected:
    // Boots with `stored` (money for the board and the tutorial done, unless given) and hands
    // the level to the casual bot; no frame has run yet.
    void StartBot(engine::StoreTable stored) {
        stored.emplace("MoneyAmount", engine::StoreValue::Float(1000));
        stored.emplace("Onboarding", engine::StoreValue::Int(1));
        Boot(std::move(stored));
        driver = std::make_unique<session::InputDriver>(*eng);
        auto made = session::MakeBot("casual");
        ASSERT_TRUE(made) << made.error();
        bot = std::move(made).value();
    }

    // Frames until the level has finished (at most ten simulated minutes); duringRun hears the
    // frames of the run stage, counted from 0.
    void UntilFinished(const std::function<void(int)>& duringRun = {}) {
        int runFrames = 0;
        for (int frame = 0; frame < 36000; ++frame) {
            if (!driver->Busy()) bot->Think(*eng, *driver);
            driver->BeforeFrame();
            eng->Frame(1.0f / 60);
            if (lm().stage == game::Stage::LevelRun && duringRun) duringRun(runFrames++);
            if (motor().GetState() == game::GameState::FINISHED) return;
        }
        FAIL() << "the level never finished";
    }

    // For UntilFinished's duringRun: moving obstacles across the road ahead of the runner at
    // the run's first frame, standing (they would run as fast as the runner) and far stronger
    // than it once they have drawn their own levels, two frames on.
    void BlockTheRoad(int runFrame) {
        if (runFrame == 0) {
            auto* assets = eng->scene().FindObjectOfType<game::ObstacleAssets>(true);
            ASSERT_NE(assets, nullptr);
            const float z = lm().player->transform().position().z + 30;
            for (float lane : {-2.75f, 0.0f, 2.75f}) {
                engine::Object& o = engine::Instantiate(assets->trMovingObstaclePrefab,
                                                        eng->scene(), lm().trLevelPlatformHolder);
                o.transform().SetPosition({lane, 0, z});
                blockers.push_back(o.GetComponent<game::MovingObstacleController>());
            }
        } else if (runFrame == 2) {
            for (auto* m : blockers) {
                m->SetFollowSpeed(0);
                m->SetLevel(100000);
            }
        }
    }

    std::unique_ptr<session::InputDriver> driver;
    std::unique_ptr<session::Bot> bot;
    std::vector<game::MovingObstacleController*> blockers;
};

}  // namespace testsupport
