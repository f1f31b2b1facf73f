// Whole seeded levels played by the casual bot, in process, ending each of the three ways:
// the podium, a stop at an unfilled end-line block, and a runner whose level falls to 0.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "game/runner/player_controller.h"
#include "support/bot_level_fixture.h"

namespace {

class RunEndings : public testsupport::BotLevelFixture {
  protected:
    void Play(engine::StoreTable stored) {
        StartBot(std::move(stored));
        eng->Frame(1.0f / 60);
        hub().OnLevelEndPodiumReached.Subscribe(this, [this] { ++podiums; });
        hub().OnPlayerStoppedAtLevelEndLine.Subscribe(
            this, [this](game::LevelEndLineController*, int) { ++stops; });
        hub().OnLevelFailed.Subscribe(this, [this] { ++fails; });
        hub().OnLevelCompleted.Subscribe(this, [this] { ++wins; });
        moneyBefore = inventory().GetMoneyAmount();
    }

    int podiums = 0, stops = 0, fails = 0, wins = 0;
    double moneyBefore = 0;
};

TEST_F(RunEndings, LevelOneReachesThePodiumAndPaysForIt) {
    Play({});
    UntilFinished();
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(podiums, 1);
    EXPECT_EQ(stops, 0);
    // The board spends all 1000; the podium pays 5000 x 1.25 and the twenty filled blocks 62.5
    // each.
    EXPECT_DOUBLE_EQ(inventory().GetMoneyAmount(), 6250 + 20 * 62.5f);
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
    UntilFinished([&](int frame) { BlockTheRoad(frame); });
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(wins, 0);
    EXPECT_EQ(stats().GetMaxFinishedLevel(), 0);
    EXPECT_EQ(datas().nLevelNumber, 1) << "the rematch plays the same level";
}

}  // namespace
