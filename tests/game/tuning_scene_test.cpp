// A tuning given to the game scene reaches the systems that read it: the record, the board,
// the content tables and the themes.
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "game/tuning/tuning.h"

namespace {

class TuningSceneTest : public boardtest::BoardFixture {};

TEST_F(TuningSceneTest, TheBoardAndThePreRunRoadFollowTheTuningTheSceneWasGiven) {
    game::Tuning tuning;
    tuning.levelMetaData.nMoneyEarningForReachingToPodium = 1234;
    tuning.board.nStartColumns = 4;
    tuning.board.aRowsFromLevel = {{1, 3}, {6, 4}};
    tuning.board.nMergeableSpawnPriceBase = 7;
    tuning.board.nMergeableSpawnPricePerGoalLevel = 3;
    tuning.levelContent.aPreRunRowsFromLevel = {{1, 1}};
    tuning.levelThemes.resize(1);
    tuning.levelThemes[0].acolGroundColors = {{1, 2, 3, 255}};
    sceneParts.tuning = &tuning;
    BootBoard();
    EXPECT_EQ(lm().levelMetaData.nMoneyEarningForReachingToPodium, 1234);
    EXPECT_EQ(board().GetRowsCount(), 3) << "the level rule's first step holds from level 1";
    EXPECT_EQ(board().GetColumsCount(), 4);
    EXPECT_EQ(lm().CalculateCostForNextMergeableSpawn(), 10) << "3 x goal 1 + 7";
    // m = 1: one or two rows of blocks, one per column.
    const size_t blocks = lm().levelSpawner->listPreRunObstacles.size();
    EXPECT_TRUE(blocks == 4 || blocks == 8) << blocks;
    ASSERT_EQ(lm().levelSpawner->aLevelThemes.size(), 1u);
    EXPECT_EQ(lm().levelSpawner->aLevelThemes[0].acolGroundColors.size(), 1u);
    eng.reset();

    // Without a tuning the scene plays the shipped one.
    sceneParts.tuning = nullptr;
    BootBoard();
    EXPECT_EQ(lm().levelMetaData.nMoneyEarningForReachingToPodium, 5000);
    EXPECT_EQ(board().GetRowsCount(), 2);
    EXPECT_EQ(board().GetColumsCount(), 5);
    EXPECT_EQ(lm().CalculateCostForNextMergeableSpawn(), 100);
    const size_t shipped = lm().levelSpawner->listPreRunObstacles.size();
    EXPECT_TRUE(shipped >= 3 * 5 && shipped <= 6 * 5) << shipped;
    EXPECT_EQ(lm().levelSpawner->aLevelThemes.size(), 4u);
}

}  // namespace
