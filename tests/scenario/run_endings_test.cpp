// Whole seeded levels played by the casual bot, in process, ending each of the three ways:
// the podium, a stop at an unfilled end-line block, and a runner whose level falls to 0.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/cli/bots.h"
#include "app/cli/input_driver.h"
#include "engine/core/prefab.h"
#include "game/level/moving_obstacle_controller.h"
#include "game/runner/player_controller.h"
#include "game/scene/obstacle_assets.h"
#include "support/game_fixture.h"

namespace {

class RunEndings : public testsupport::GameFixture {
  protected:
    void Play(engine::StoreTable stored) {
        stored.emplace("MoneyAmount", engine::StoreValue::Float(1000));
        stored.emplace("Onboarding", engine::StoreValue::Int(1));
        Boot(std::move(stored));
        driver = std::make_unique<cli::InputDriver>(*eng);
        std::string error;
        bot = cli::MakeBot("casual", error);
        ASSERT_TRUE(bot) << error;
        eng->Frame(1.0f / 60);
        hub().OnLevelEndPodiumReached.Subscribe(this, [this] { ++podiums; });
        hub().OnPlayerStoppedAtLevelEndLine.Subscribe(
            this, [this](game::LevelEndLineController*, int) { ++stops; });
        hub().OnLevelFailed.Subscribe(this, [this] { ++fails; });
        hub().OnLevelCompleted.Subscribe(this, [this] { ++wins; });
        moneyBefore = inventory().GetMoneyAmount();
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

    std::unique_ptr<cli::InputDriver> driver;
    std::unique_ptr<cli::Bot> bot;
    int podiums = 0, stops = 0, fails = 0, wins = 0;
    float moneyBefore = 0;
};

TEST_F(RunEndings, LevelOneReachesThePodiumAndPaysForIt) {
    Play({});
    UntilFinished();
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(podiums, 1);
    EXPECT_EQ(stops, 0);
    // The board spends all 1000; the podium pays 5000 x 1.25 and the twenty filled blocks 62.5
    // each.
    EXPECT_FLOAT_EQ(inventory().GetMoneyAmount(), 6250 + 20 * 62.5f);
    EXPECT_EQ(stats().GetMaxFinishedLevel(), 1);
}

TEST_F(RunEndings, ALaterLevelStopsAtABlockTheLasersCouldNotFill) {
    Play({{"Stats_MaxFinishedLevel", engine::StoreValue::Int(10)}});
    UntilFinished();
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(podiums, 0);
    EXPECT_GT(stats().GetHighscore(), 0) << "the stop stores the damage level reached";
    EXPECT_EQ(stats().GetMaxFinishedLevel(), 11);
}

TEST_F(RunEndings, ARunnerWhoseLevelFallsToZeroFailsTheLevel) {
    Play({});
    std::vector<game::MovingObstacleController*> obstacles;
    UntilFinished([&](int frame) {
        if (frame == 0) {
            // Moving obstacles across the road ahead of the runner...
            auto* assets = eng->scene().FindObjectOfType<game::ObstacleAssets>(true);
            ASSERT_NE(assets, nullptr);
            float z = lm().player->transform().position().z + 30;
            for (float lane : {-2.75f, 0.0f, 2.75f}) {
                engine::Object& o = engine::Instantiate(assets->trMovingObstaclePrefab,
                                                        eng->scene(), lm().trLevelPlatformHolder);
                o.transform().SetPosition({lane, 0, z});
                obstacles.push_back(o.GetComponent<game::MovingObstacleController>());
            }
        } else if (frame == 2) {
            // ...standing (they would run as fast as the runner), and far stronger than it, once
            // they have drawn their own levels.
            for (auto* m : obstacles) {
                m->SetFollowSpeed(0);
                m->SetLevel(100000);
            }
        }
    });
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(wins, 0);
    EXPECT_EQ(stats().GetMaxFinishedLevel(), 0);
    EXPECT_EQ(datas().nLevelNumber, 1) << "the rematch plays the same level";
}

}  // namespace
