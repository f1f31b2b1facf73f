/*
 * Runs the level manager inside a booted game and checks its part in a level's life: building it
 * over the first frames, ending it, booking the result, selling upgrades and clearing up. Tests
 * seed the store through Boot, advance time with Frames, and drive the manager through the hub and
 * the motor instead of calling its handlers. Results are read from the store, statistics, instance
 * data and log. Frame counts matter, because a frame lasts a sixtieth of a second and several
 * effects come only after a set number of them.
 */
#include "game/core/level_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/haptics/haptics.h"
#include "support/game_fixture.h"

namespace {

using game::GameState;
using game::Stage;
using game::StageEvents;

class LevelManagerTest : public testsupport::GameFixture {};

TEST_F(LevelManagerTest, FirstFrameStartsLevelOneWithoutAButton) {
    Boot();
    Frames(1);
    EXPECT_EQ(motor().GetState(), GameState::PLAYING);
    EXPECT_EQ(datas().nLevelNumber, 1);
    EXPECT_EQ(lm().stage, Stage::Merge);
    // The start enters INITIALIZED, then the instant start prepares the level.
    size_t init = log.Find("<color='white'>GameMotor.SetState</color>: INITIALIZED");
    // The line begins with the game time, here one frame of 1/60 second, which shows that the
    // level was prepared within the first frame.
    size_t current = log.Find("0.016666668 <color='white'>Current Level</color>: 1");
    size_t stage = log.Find("<color='purple'>LevelEventsManager OnStageChanged: </color>Merge");
    size_t playing = log.Find("<color='white'>GameMotor.SetState</color>: PLAYING");
    // A missing line gives npos, the largest size_t, which would let a "less than" check pass with
    // nothing found; the test stops here instead.
    ASSERT_NE(init, std::string::npos);
    ASSERT_NE(current, std::string::npos);
    EXPECT_LT(init, current);
    EXPECT_LT(current, stage);
    EXPECT_LT(stage, playing);
    // The Merge stage is announced but not yet loaded at the end of this frame; the next test
    // picks up from there.
    EXPECT_FALSE(log.Has("<color='purple'>LevelEventsManager OnStageLoaded: </color>"));
}

TEST_F(LevelManagerTest, StageLoadedComesLaterForMergeAndAtOnceForPreRun) {
    Boot();
    int spawned = 0;
    Frames(1);
    // Subscribed after the first frame, so the counter sees only what is raised in frames two to
    // four.
    hub().OnLevelSpawned.Subscribe(this, [&] { ++spawned; });
    Frames(1);
    EXPECT_TRUE(log.Has("<color='purple'>LevelEventsManager OnStageLoaded: </color>"));
    Frames(2);
    EXPECT_EQ(spawned, 1) << "the level is built over three frames";

    log.Clear();
    lm().SetStage(Stage::PreRun);
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "<color='purple'>LevelEventsManager OnStageChanged: </color>PreRun",
                             "<color='purple'>LevelEventsManager OnStageLoaded: </color>"}));
    log.Clear();
    // Silent still changes the stage, as GetStage shows, but skips both the changed and the loaded
    // line that the call above produced.
    lm().SetStage(Stage::LevelRun, StageEvents::Silent);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(lm().GetStage(), Stage::LevelRun);
}

TEST_F(LevelManagerTest, WinFinishesTheGameOneAndAHalfSecondsLater) {
    Boot({{"MoneyAmount", engine::StoreValue::Float(10)}});
    Frames(5);
    datas().nCoins = 3;
    bool finished = false;
    motor().OnFinishGame.Subscribe(this, [&](bool win) { finished = win; });
    // The counter is read before the win and compared as a difference, so pulses played earlier do
    // not matter.
    const int64_t pulsesBefore = engine::Haptics().playedCount();
    hub().CompleteLevel();
    EXPECT_EQ(engine::Haptics().playedCount() - pulsesBefore, 2)
        << "the success haptic is two strong pulses";
    // The finished flag and the payout of the 3 coins are in place before another frame runs; only
    // the motor's finish is delayed.
    EXPECT_TRUE(datas().bIsLevelFinished);
    EXPECT_EQ(inventory().GetCoinsCount(), 3);
    // 89 frames are about 1.483 seconds, just short of the wait; the 90th reaches 1.5 and finishes
    // the game.
    Frames(89);
    EXPECT_FALSE(finished);
    Frames(1);
    EXPECT_TRUE(finished);
    EXPECT_EQ(motor().GetState(), GameState::FINISHED);
    // Level 1 is booked as finished and the level number has already moved on to 2, without a new
    // game being prepared.
    EXPECT_EQ(stats().GetMaxFinishedLevel(), 1);
    EXPECT_EQ(stats().GetLastFinishedLevel(), 1);
    EXPECT_EQ(datas().nLevelNumber, 2);
    EXPECT_TRUE(log.Has("UpdatePlayerStats level:1"));
    EXPECT_TRUE(log.Has("GameInstanceData: SaveEarningsOfCurrentInstance"));
}

// Leaving during the wait after a win must not finish the game that follows as a win. The
// left level still counts as won once a game is prepared: its earnings and its report went out
// at the win.
TEST_F(LevelManagerTest, ExitDuringTheWinWaitKeepsTheNextGameRunning) {
    for (bool bPrepareNewGame : {true, false}) {
        SCOPED_TRACE(bPrepareNewGame ? "exit and prepare" : "exit only");
        Boot();
        Frames(5);
        hub().CompleteLevel();
        // 30 frames are half a second, so the exit falls inside the wait with one second left.
        Frames(30);
        motor().ExitGame(bPrepareNewGame);
        const GameState after = motor().GetState();
        log.Clear();
        // Two seconds outlast the remaining second of the wait, so a finish that was still pending
        // would show up here.
        Frames(120);
        EXPECT_FALSE(log.Has("<color='cyan'>GameMotor.FinishGame</color>"));
        EXPECT_EQ(motor().GetState(), after);
        // With preparation the win is booked during the exit itself; without it, the statistics
        // stay at 0 until the PrepareNewGame call below.
        EXPECT_EQ(stats().GetMaxFinishedLevel(), bPrepareNewGame ? 1 : 0);
        // In the first round this is the second preparation since the win, and it must not book
        // the win again: the played count stays 1 and the level number 2.
        motor().PrepareNewGame(false);
        EXPECT_EQ(stats().GetMaxFinishedLevel(), 1);
        EXPECT_EQ(stats().GetPlayedGamesCount(), 1) << "the win is counted once";
        EXPECT_EQ(datas().nLevelNumber, 2);
    }
}

TEST_F(LevelManagerTest, FailFinishesAtOnceAndARematchKeepsTheLevel) {
    Boot({{"Stats_MaxFinishedLevel", engine::StoreValue::Int(3)}});
    Frames(5);
    // The level to play is the highest finished one plus one: 3 stored gives 4.
    ASSERT_EQ(datas().nLevelNumber, 4);
    datas().nScore = 7;
    hub().FailLevel();
    // Unlike a win, a failure finishes within the call, with no frame in between. It also clears
    // the score and counts as a played game.
    EXPECT_EQ(motor().GetState(), GameState::FINISHED);
    EXPECT_EQ(datas().nScore, 0);
    EXPECT_EQ(stats().GetPlayedGamesCount(), 1);
    EXPECT_TRUE(lm().IsSequenceRunning(lm().crFailCutScene));
    // Only the first ending of a level counts.
    log.Clear();
    hub().CompleteLevel();
    EXPECT_TRUE(log.lines.empty());

    motor().StartGameInstantly(true);
    EXPECT_EQ(datas().nLevelNumber, 4);
    EXPECT_FALSE(lm().IsSequenceRunning(lm().crFailCutScene)) << "preparing stops the cut scene";
    hub().FailLevel();
    // Leaving and starting anew recomputes the number from the statistics: still 4.
    motor().ExitGame(true);
    EXPECT_EQ(datas().nLevelNumber, 4);
}

// On a level that the count divides, the stored gun level is the quotient plus one: level 10 with
// a count of 5 gives 10 / 5 + 1 = 3. Level 7 with a count of 3 leaves a remainder, so nothing is
// written. A count of 0 acts as 5, so level 5 gives 2; a count of -2 also acts as 5, and level 4
// unlocks nothing.
TEST_F(LevelManagerTest, CompletingEveryCthLevelUnlocksTheNextGun) {
    struct Case {
        int unlockEvery, level;
        int stored;  // -1: nothing stored
    };
    // A count of 0 or less cannot divide levels: it falls back to the default 5 at the start.
    const Case cases[] = {{5, 5, 2},  {5, 10, 3}, {5, 15, 4}, {3, 6, 3},
                          {3, 7, -1}, {0, 5, 2},  {-2, 4, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "every " << c.unlockEvery << ", level " << c.level);
        // Storing the level before as finished makes the game start at the level of the row.
        Boot({{"Stats_MaxFinishedLevel", engine::StoreValue::Int(c.level - 1)}});
        // Must be set between Boot and the first frame: the manager exists by then, but its start,
        // which replaces counts of 0 or less, has not run yet.
        lm().levelMetaData.nUnlockNewGunPerLevelCount = c.unlockEvery;
        Frames(2);
        hub().CompleteLevel();
        if (c.stored < 0)
            EXPECT_FALSE(store().HasKey("MaxUnlockedLaserGunLevel"));
        else
            EXPECT_EQ(store().GetInt("MaxUnlockedLaserGunLevel"), c.stored);
        eng.reset();
    }
}

// One rule is checked for eight upgrades through pointers to the hub's request methods, each
// paired with its store key and the log line its change writes. The argument of a request is the
// level wanted, so asking for 3 while holding 2 pays the price of level 2.
TEST_F(LevelManagerTest, UpgradeRequestBuysWhenMoneyCoversThePrice) {
    struct Kind {
        const char* key;
        void (game::LevelController::*request)(int);
        const char* storageLine;
    };
    const Kind kinds[] = {
        {"StartingLevel", &game::LevelController::StartingLevelUpgrade,
         "<color='blue'>StorageStartingLevelChanged</color>"},
        {"ShieldLevel", &game::LevelController::ShieldLevelUpgrade,
         "<color='blue'>StorageShieldLevelChanged</color>"},
        {"RangeLevel", &game::LevelController::RangeLevelUpgrade,
         "<color='blue'>StorageRangeLevelChanged</color>"},
        {"PowerLevel", &game::LevelController::PowerLevelUpgrade,
         "<color='blue'>StoragePowerLevelChanged</color>"},
        {"FireRateLevel", &game::LevelController::FireRateLevelUpgrade,
         "<color='blue'>StorageFireRateLevelChanged</color>"},
        {"IncomeLevel", &game::LevelController::IncomeLevelUpgrade,
         "<color='blue'>StorageIncomeLevelChanged</color>"},
        {"CleanerPoleWidthLevel", &game::LevelController::CleanerWidthLevelUpgrade,
         "<color='blue'>StorageCleanerPoleWidthLevelChanged</color>"},
        {"CleanerPolePowerLevel", &game::LevelController::CleanerPowerLevelUpgrade,
         "<color='blue'>StorageCleanerPolePowerLevelChanged</color>"},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.key);
        // Without the tutorial, level 1 grants no money.
        sceneParts.bTutorial = false;
        Boot({{"MoneyAmount", engine::StoreValue::Float(150)},
              {k.key, engine::StoreValue::Int(2)},
              {"Onboarding", engine::StoreValue::Int(1)}});
        Frames(1);
        // Level 2 costs 200: more than the money, so nothing happens.
        log.Clear();
        (hub().*k.request)(3);
        EXPECT_EQ(store().GetInt(k.key), 2);
        EXPECT_DOUBLE_EQ(inventory().GetMoneyAmount(), 150);
        EXPECT_TRUE(log.lines.empty());
        // At exactly the price it is bought and leaves nothing.
        inventory().SetMoneyAmount(200);
        // Cleared after the money is set, so that the list below holds only the lines of the
        // purchase.
        log.Clear();
        (hub().*k.request)(3);
        EXPECT_EQ(store().GetInt(k.key), 3);
        EXPECT_DOUBLE_EQ(inventory().GetMoneyAmount(), 0);
        // The level's change comes first, the money last.
        EXPECT_EQ(log.lines,
                  (std::vector<std::string>{k.storageLine,
                                            "<color='blue'>StorageMoneyAmountChanged</color>"}));
        eng.reset();
    }
}

TEST_F(LevelManagerTest, DoneEventCarriesTheNewLevelAndThePricePaid) {
    Boot({{"MoneyAmount", engine::StoreValue::Float(1000)}});
    Frames(1);
    int level = 0;
    float cost = 0;
    hub().OnRangeLevelUpgraded.Subscribe(this, [&](int n, float c) {
        level = n;
        cost = c;
    });
    // No range level is stored, so this buys the step from 1 to 2 at a price of 100. The event
    // carries the level reached, not the one left, and 1000 - 100 leaves 900.
    hub().RangeLevelUpgrade(2);
    EXPECT_EQ(level, 2);
    EXPECT_FLOAT_EQ(cost, 100);
    EXPECT_DOUBLE_EQ(inventory().GetMoneyAmount(), 900);
}

TEST_F(LevelManagerTest, DestroyChildObjectsTakesOnlyDirectChildren) {
    Boot();
    Frames(1);
    engine::Scene& s = eng->scene();
    engine::Object& parent = s.CreateObject("parent");
    engine::Object& child = s.CreateObject("child", &parent.transform());
    engine::Object& grandchild = s.CreateObject("grandchild", &child.transform());
    engine::Object& inactive = s.CreateObject("inactive", &parent.transform());
    inactive.SetActive(false);
    // Handles turn false once their object is gone, so they can still be asked after the frame,
    // when the references above may no longer be used.
    engine::Handle<engine::Object> hChild(&child), hGrand(&grandchild), hInactive(&inactive),
        hParent(&parent);
    lm().DestroyChildObjects(&parent.transform());
    // A null parent is accepted and does nothing.
    lm().DestroyChildObjects(nullptr);
    Frames(1);
    EXPECT_TRUE(hParent);
    EXPECT_FALSE(hChild);
    // The grandchild is not a direct child; it goes because its own parent is destroyed. Being
    // inactive does not spare a child either.
    EXPECT_FALSE(hGrand);
    EXPECT_FALSE(hInactive);
}

TEST_F(LevelManagerTest, PreparingClearsTheHoldersOfTheLastLevel) {
    Boot();
    Frames(1);
    // Stands for anything left under a holder: the test puts it there itself, and the preparation
    // has to remove it without knowing of it.
    engine::Object& left = eng->scene().CreateObject("leftover", lm().trLevelPlatformHolder);
    engine::Handle<engine::Object> h(&left);
    hub().FailLevel();
    motor().StartGameInstantly(true);
    Frames(1);
    EXPECT_FALSE(h);
}

// The runner is the level's: once its level is cleared the manager reads no runner, not a
// dangling one, and the next level's runner takes its place.
TEST_F(LevelManagerTest, TheRunnerGoesWithItsLevel) {
    Boot();
    // The first frame starts the level and the next three build it, so the runner exists only
    // after four.
    Frames(4);
    game::PlayerController* first = lm().GetPlayer();
    ASSERT_NE(first, nullptr) << "the level spawned no runner";
    lm().ClearPreviousLevelObjects();
    Frames(1);
    // Both ways of reading the runner are checked, the getter and the field itself, since each
    // must come back empty after the clearing.
    EXPECT_EQ(lm().GetPlayer(), nullptr);
    EXPECT_FALSE(lm().player);

    hub().FailLevel();
    motor().StartGameInstantly(true);
    Frames(4);
    EXPECT_NE(lm().GetPlayer(), nullptr);
}

// The level manager only logs them; the pause they bring to a level in play is the pauser's
// (see pause_test).
TEST_F(LevelManagerTest, ApplicationNoticesAreLogged) {
    Boot();
    Frames(1);
    log.Clear();
    eng->SetFocus(false);
    eng->SetFocus(true);
    eng->SetPaused(true);
    eng->SetPaused(false);
    eng->Quit();
    std::vector<std::string> notices;
    // Other parts may write to the log on the same notices, so only lines with this prefix are
    // compared. Each on and off pair leaves one line: regaining focus and resuming write none.
    for (const std::string& l : log.lines)
        if (l.starts_with("LEVEL-INIT")) notices.push_back(l);
    EXPECT_EQ(notices, (std::vector<std::string>{"LEVEL-INIT: OnApplicationFocus out-of-focus",
                                                 "LEVEL-INIT: OnApplicationPause true",
                                                 "LEVEL-INIT: OnApplicationQuit"}));
    // The return of focus and the end of the pause do not resume play by themselves; the motor
    // stays paused.
    EXPECT_EQ(motor().GetState(), GameState::PAUSED);
}

TEST_F(LevelManagerTest, DebugKeysFailAndCompleteTheLevel) {
    Boot();
    Frames(1);
    eng->input().KeyDown(engine::Key::W);
    Frames(1);
    EXPECT_TRUE(log.Has("<color='purple'>LevelEventsManager OnLevelCompleted</color>"));
    // 100 frames exceed the 90 of the wait after a win, so the first game has finished before the
    // next one starts.
    Frames(100);
    motor().StartGameInstantly(false);
    // W is released first, so that the frame below sees L alone. The new start has reopened the
    // level, which lets this second ending count.
    eng->input().KeyUp(engine::Key::W);
    eng->input().KeyDown(engine::Key::L);
    Frames(1);
    EXPECT_TRUE(log.Has("<color='purple'>LevelEventsManager OnLevelFailed</color>"));
    EXPECT_EQ(motor().GetState(), GameState::FINISHED);
}

}  // namespace
