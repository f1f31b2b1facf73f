/*
 * Checks the data of a run and what finishing it writes to the store: level reached, highscore,
 * games played and play time. Each test boots the game, runs a frame, sets the run's values by
 * hand and finishes or restarts through the motor. The last one sends real touches through the
 * input to see which of them counts as the run's first.
 */
#include "game/core/level_data.h"

#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace {

using game::Stage;
using game::StageEvents;

class LevelDataTest : public testsupport::GameFixture {};

TEST_F(LevelDataTest, FreshInstallPlaysLevelOneAndAWinMovesOn) {
    Boot();
    Frames(1);
    EXPECT_EQ(datas().nLevelNumber, 1);
    motor().FinishGame(true);
    EXPECT_EQ(store().GetInt("Stats_LastFinishedLevel"), 1);
    EXPECT_EQ(store().GetInt("Stats_MaxFinishedLevel"), 1);
    EXPECT_EQ(datas().nLevelNumber, 2);
    EXPECT_EQ(store().GetInt("Stats_PlayedGamesCount"), 1);
    // A score of 0 is not greater than the stored 0: no highscore is written.
    EXPECT_FALSE(store().HasKey("Stats_Highscore"));
    EXPECT_TRUE(log.Has("Total Play Duration: 0"));
}

TEST_F(LevelDataTest, WinWithAScoreSetsTheHighscoreAndAddsThePlayTime) {
    Boot({{"Stats_TotalPlayDuration", engine::StoreValue::Float(12.5f)}});
    Frames(1);
    datas().nScore = 40;
    datas().fRunDuration = 2.25f;
    motor().FinishGame(true);
    EXPECT_EQ(store().GetInt("Stats_Highscore"), 40);
    // The log shows the total before this run is added: 12.5 is logged, 12.5 + 2.25 = 14.75 is
    // stored.
    EXPECT_TRUE(log.Has("Total Play Duration: 12.5"));
    EXPECT_FLOAT_EQ(store().GetFloat("Stats_TotalPlayDuration"), 14.75f);
}

TEST_F(LevelDataTest, PreparationResetsTheRunButKeepsEarningsCounters) {
    Boot();
    Frames(1);
    datas().nExtraRange = 3;
    datas().nExtraPower = 2;
    datas().nJumpUpRampsCountInLevel = 1;
    datas().bIsFirstTouchOccured = true;
    datas().nCoins = 9;
    datas().fRunDuration = 4;
    motor().FinishGame(false);
    // The reset is checked after a lost game followed by a new start. The coins of 9 survive it.
    motor().StartGameInstantly(true);
    EXPECT_EQ(datas().nExtraRange + datas().nExtraPower + datas().nJumpUpRampsCountInLevel, 0);
    EXPECT_FALSE(datas().bIsFirstTouchOccured);
    EXPECT_EQ(datas().fRunDuration, 0);
    EXPECT_EQ(datas().nCoins, 9);
}

TEST_F(LevelDataTest, OnlyTheFirstTouchOfTheRunStageCounts) {
    Boot();
    Frames(1);
    int touches = 0;
    hub().OnFirstTouchOccured.Subscribe(this, [&] { ++touches; });
    eng->input().TouchDown(0, {500, 500});
    Frames(1);
    eng->input().TouchUp(0);
    Frames(1);
    EXPECT_EQ(touches, 0) << "a touch in the merge stage is not the first touch";

    // Changes the stage without raising its events, so the touch is the only thing that can be
    // counted.
    lm().SetStage(Stage::LevelRun, StageEvents::Silent);
    // Above the play view's bottom panel, whose buttons would take the touch.
    eng->input().TouchDown(0, {540, 1200});
    Frames(1);
    EXPECT_EQ(touches, 1);
    EXPECT_TRUE(datas().IsFirstTouchOccured());
    eng->input().TouchUp(0);
    Frames(1);
    // A second finger press in the same run, which must neither raise the event nor log again.
    eng->input().TouchDown(0, {300, 1300});
    Frames(1);
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(log.Count("<color='green'>LevelEventsManager OnFirstTouchOccured</color>"), 1u);
}

}  // namespace
