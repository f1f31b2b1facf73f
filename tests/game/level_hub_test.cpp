/*
 * Calls the hub's raising methods and watches two outputs: what subscribers receive and which
 * lines reach the log. The fixture's engine runs one frame first, so a level is already in play
 * when a test starts. An ending call closes the level to later endings until the motor prepares a
 * new one, while the other raises can be made in any number. Expected log lines are compared as
 * exact text.
 */
#include "game/core/level_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_fixture.h"

namespace {

using game::Stage;

class LevelHubTest : public testsupport::GameFixture {
  protected:
    // The start of the first level writes lines of its own; clearing them lets a test compare the
    // whole log with just what it caused.
    void SetUp() override {
        Boot();
        Frames(1);
        log.Clear();
    }
};

TEST_F(LevelHubTest, ALevelEndsOnlyOnceUntilTheNextPreparation) {
    int failed = 0, completed = 0, draws = 0;
    hub().OnLevelFailed.Subscribe(this, [&] { ++failed; });
    hub().OnLevelCompleted.Subscribe(this, [&] { ++completed; });
    hub().OnLevelDraw.Subscribe(this, [&] { ++draws; });
    // The first call wins: the completion, the draw and even the second failure are dropped,
    // reaching neither subscribers nor the log.
    hub().FailLevel();
    hub().CompleteLevel();
    hub().DrawLevel();
    hub().FailLevel();
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(completed + draws, 0);
    EXPECT_EQ(log.Count("<color='purple'>LevelEventsManager OnLevelFailed</color>"), 1u);
    EXPECT_FALSE(log.Has("<color='purple'>LevelEventsManager OnLevelCompleted</color>"));

    // Preparing resets the ended flag and keeps the subscriptions, so the same counters show that
    // the next level can end once more.
    motor().StartGameInstantly(true);
    EXPECT_FALSE(hub().isLevelEnded);
    hub().CompleteLevel();
    hub().DrawLevel();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(draws, 0);
}

TEST_F(LevelHubTest, DrawFinishesTheGameAsAWin) {
    bool win = false;
    motor().OnFinishGame.Subscribe(this, [&](bool w) { win = w; });
    // No frame runs after the call: the motor's finish event arrives within DrawLevel itself.
    hub().DrawLevel();
    EXPECT_TRUE(win);
    EXPECT_TRUE(log.Has("<color='purple'>LevelEventsManager OnLevelDraw</color>"));
}

TEST_F(LevelHubTest, LoggedRaisesWriteTheirLines) {
    hub().ChangeStage(Stage::None);
    hub().CompleteStage(Stage::LevelRun);
    hub().ChangeLevel(42);
    hub().StageLoaded();
    hub().FirstTouchOccured();
    // Comparing the whole list fixes the order and also fails on an extra line.
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{
                  "<color='purple'>LevelEventsManager OnStageChanged: </color>None",
                  // the level manager loads a None stage at once
                  "<color='purple'>LevelEventsManager OnStageLoaded: </color>",
                  "<color='purple'>LevelEventsManager OnStageCompleted: </color>LevelRun",
                  "<color='purple'>LevelEventsManager OnLevelChanged: </color>42",
                  "<color='purple'>LevelEventsManager OnStageLoaded: </color>",
                  "<color='green'>LevelEventsManager OnFirstTouchOccured</color>",
                  // its subscriber's line (the publisher's adapter waits for a ready SDK)
                  "<color='blue'>GA -> OnStartGame</color>",
              }));
}

TEST_F(LevelHubTest, RaisesPassTheirArgumentsAndWriteNothingElse) {
    engine::Vec2i coord;
    int level = 0;
    hub().OnMergeableActivatedPlayerSubCharacter.Subscribe(this, [&](engine::Vec2i c, int n) {
        coord = c;
        level = n;
    });
    double percent = 0;
    hub().OnPlayerReachedRoadEnd.Subscribe(this, [&](double p) { percent = p; });
    float progress[3] = {};
    hub().OnLevelProgressValueChanged.Subscribe(this, [&](float a, float b, float c) {
        progress[0] = a;
        progress[1] = b;
        progress[2] = c;
    });
    hub().MergeableActivatedPlayerSubCharacter({2, 3}, 5);
    hub().PlayerReachedRoadEnd(0.75);
    hub().ChangeLevelProgressValue(0, 10, 4);
    hub().ButtonGOClicked();  // no subscriber here: nothing happens
    EXPECT_EQ(coord, (engine::Vec2i{2, 3}));
    EXPECT_EQ(level, 5);
    EXPECT_DOUBLE_EQ(percent, 0.75);
    EXPECT_EQ(progress[2], 4);
    // SetUp emptied the log, so one line from these four raises would fail here.
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace
