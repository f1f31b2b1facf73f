/*
 * Boots the real game for a test, raises hub events or calls the runner directly, and checks its
 * level, scale, shooting mode, sub-characters, money and the level's outcome. Where a table row
 * needs its own stored values or a fresh run, the row boots the game and ends with TearDown, so
 * nothing leaks into the next one. Time passes only when a test asks for frames, so whatever is
 * checked straight after an event happened inside that call. The last two tests let the board play
 * its pre-run, so the batteries reach the runner through the game rather than through events
 * raised by hand.
 */
#include "game/runner/player_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_fixture.h"
#include "engine/core/layers.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "engine/render/text_label.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_follower.h"
#include "game/core/game_motor.h"
#include "game/level/collectible_controller.h"
#include "game/level/gate_controller.h"
#include "game/level/gate_option_controller.h"
#include "game/level/level_end_podium_controller.h"
#include "game/level/moving_obstacle_controller.h"
#include "game/runner/laser_beam_controller.h"
#include "game/runner/player_movement_controller.h"
#include "game/runner/sub_character_controller.h"
#include "game/ui/character_level_bar_controller.h"
#include "game/util/pooling_manager.h"
#include "support/game_fixture.h"

namespace {

using engine::Vec3;
using game::GateOperationType;
using game::PlayerController;
using game::ShootingMode;
using game::Stage;
using game::SubCharacterController;
using testsupport::GameFixture;

engine::StoreValue Int(int v) {
    return engine::StoreValue::Int(v);
}

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class PlayerControllerTest : public GameFixture {
  protected:
    // The values in the table are in the store before the game starts, which is the only way to
    // test what is read at start-up. The assertion returns from this helper alone: the calling
    // test still goes on and would then dereference a null player.
    void BootWith(engine::StoreTable stored = {}) {
        Boot(std::move(stored));
        Frames(4);
        ASSERT_NE(PlayerController::Instance(), nullptr);
    }
    // Looked up anew on each call, because a test that boots once per row gets another player each
    // time. A reference kept from before a TearDown would dangle.
    PlayerController& player() { return *PlayerController::Instance(); }
    SubCharacterController& sub(size_t i) { return *player().listSubCharacters.at(i).Get(); }
    // Rounds to the nearest whole frame at 60 frames a second, so 0.55 s is 33 frames and 1.1 s is
    // 66. Without the added half, a product such as 32.9999 would lose a frame.
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    // Reads the text the player would see rather than the level behind it. A bar without a label
    // gives an empty string, which fails the comparison instead of crashing.
    std::string BarText() {
        auto* label =
            player().levelBarController->object().GetComponentInChildren<engine::TextLabel>();
        return label ? label->text : "";
    }
    // Takes every effect out of the pool so it has none to lend.
    void EmptyThePool() {
        // An inactive pooled object is one that can be lent, so switching them on uses them up.
        // The handles are checked first because a pooled object may have been destroyed.
        auto* pool = game::PoolingManager::Instance();
        pool->listObjectsToPool.clear();
        for (const auto& h : pool->listPooledObjects)
            if (h) h->SetActive(true);
    }
    // The scene owns the obstacle, so the reference holds only until the row's TearDown. Level and
    // enabled flag are set by hand, and the tests pass it to the hub themselves instead of waiting
    // for a collision.
    game::MovingObstacleController& MovingObstacle(int nLevel) {
        engine::Object& o = eng->scene().CreateObject("MovingObstacle");
        auto* m = o.AddComponent<game::MovingObstacleController>();
        m->nLevel = nLevel;
        m->bIsEnabled = true;
        return *m;
    }
};

TEST_F(PlayerControllerTest, ScaleGrowsWithTheLevelOverThirtyOrFourTimesTheStartingLevel) {
    BootWith();
    struct Row {
        int nStarting, nLevel;
        float fScale;
    };
    // The scale is 0.5 plus 0.75 times level / span, held between 0.5 and 1.25. The span is 30 for
    // starting levels up to 30 and four times the starting level above that. Starting at 10, level
    // 15 gives 0.5 + 0.75 * 15 / 30 = 0.875; starting at 31, the span is 124 and it takes level 62
    // to get the same. Levels 90 and -5 run into the two limits.
    for (Row r : {Row{10, 15, 0.875f}, Row{10, 0, 0.5f}, Row{10, 30, 1.25f}, Row{10, 90, 1.25f},
                  Row{30, 15, 0.875f}, Row{31, 62, 0.875f}, Row{40, 80, 0.875f},
                  Row{40, 30, 0.5f + 0.75f * 30.0f / 160.0f}, Row{1, -5, 0.5f}}) {
        SCOPED_TRACE("starting " + std::to_string(r.nStarting) + " level " +
                     std::to_string(r.nLevel));
        // The starting level is overwritten in place, so one boot serves the whole table.
        player().nPlayerStartingLevel = r.nStarting;
        EXPECT_NEAR(player().CalculateScaleFactor(r.nLevel), r.fScale, 1e-6f);
    }
}

TEST_F(PlayerControllerTest, ANewGameStartsAtTheStoredStartingLevelAndBelowOneReadsAsOne) {
    struct Row {
        int nStored, nLevel;
    };
    // The rows 1 and 0 sit on either side of the limit: 1 is kept, while 0 and -3 both become 1.
    // The corrected value has to reach the starting level too, since the scale is worked out from
    // it.
    for (Row r : {Row{7, 7}, Row{1, 1}, Row{0, 1}, Row{-3, 1}}) {
        SCOPED_TRACE("stored " + std::to_string(r.nStored));
        BootWith({{"StartingLevel", Int(r.nStored)}});
        EXPECT_EQ(player().GetPlayerLevel(), r.nLevel);
        EXPECT_EQ(player().nPlayerStartingLevel, r.nLevel);
        const float s = player().CalculateScaleFactor(r.nLevel);
        // The scale may still be animating after the boot. After 36 frames it rests at its final
        // value, for a stored 7 that is 0.5 + 0.75 * 7 / 30 = 0.675.
        Seconds(0.6f);
        ExpectNear(player().transform().localScale(), {s, s, s});
        EXPECT_EQ(BarText(), "LV." + std::to_string(r.nLevel));
        EXPECT_EQ(player().GetShootingMode(), ShootingMode::SINGLE);
        EXPECT_FALSE(player().IsEnabled());
        TearDown();
    }
}

TEST_F(PlayerControllerTest, TheLevelBarFollowsTheLevelOnlyWhilePlaying) {
    BootWith({{"StartingLevel", Int(4)}});
    std::vector<int> raised;
    // The vector keeps the order and the number of announcements, so an extra or repeated one
    // fails the test as well as a missing one.
    hub().OnPlayerLevelChanged.Subscribe(this, [&](int n) { raised.push_back(n); });
    motor().PauseGame();
    // While paused the level really becomes 9 and is announced, and only the bar keeps its old
    // text. The later step to 12, which is 9 + 3, shows that the paused change was kept.
    player().SetPlayerLevel(9, true);
    EXPECT_EQ(raised, std::vector<int>{9}) << "the change is announced either way";
    EXPECT_EQ(BarText(), "LV.4");
    motor().ResumeGame();
    player().IncreasePlayerLevel(3);
    EXPECT_EQ(raised, (std::vector<int>{9, 12}));
    EXPECT_EQ(BarText(), "LV.12");
    // With false as the second argument the level is set silently: 20 is stored but the list of
    // announcements stays at two.
    player().SetPlayerLevel(20, false);
    EXPECT_EQ(raised.size(), 2u);
    EXPECT_EQ(player().GetPlayerLevel(), 20);
}

TEST_F(PlayerControllerTest, ALevelChangeInAJumpSetsTheScaleAtOnce) {
    BootWith({{"StartingLevel", Int(10)}});
    // Lets any scale animation from the boot finish, so a tween seen later can only come from the
    // level change under test.
    Seconds(0.6f);
    engine::Transform& holder = *player().GetModelHolder();
    // The height of the model holder is what tells a jump from running. The grounded case comes
    // first and goes from 10 to 20, then the airborne one from 20 to 15, so both passes really
    // change the level.
    for (float y : {0.0f, 2.0f}) {
        SCOPED_TRACE(y);
        holder.SetLocalPosition({0, y, 0});
        player().SetPlayerLevel(y > 0 ? 15 : 20, true);
        const float s = player().CalculateScaleFactor(player().GetPlayerLevel());
        if (y > 0) {
            // Checked without a frame in between: in the air the new scale is there when the call
            // returns. The tween of the first pass has to be over by now, or it would be mistaken
            // for one started here.
            EXPECT_FALSE(eng->scene().tweens().IsTweening(&player().transform()));
            ExpectNear(player().transform().localScale(), {s, s, s});
        } else {
            EXPECT_TRUE(eng->scene().tweens().IsTweening(&player().transform())) << "it punches";
            // The punch swings the scale around before it settles. At 33 frames it is done and
            // rests at the scale of level 20, which is 1.0.
            Seconds(0.55f);
            ExpectNear(player().transform().localScale(), {s, s, s});
        }
    }
}

TEST_F(PlayerControllerTest, MovingObstaclesAreAbsorbedUpToTheRunnersLevelAndOtherwiseCostIt) {
    struct Row {
        const char* name;
        int nPlayer, nObstacle;
        bool bEnabled, bPlaying;
        int nAfter;
        bool bFails;
    };
    // An obstacle no stronger than the runner adds its level, so 5 against 5 gives 10 and 5
    // against 3 gives 8. One level more than the runner is enough to end the run, and the result
    // stops at 0 however large the difference, as 2 against 40 shows.
    const Row rows[] = {
        {"same level is absorbed", 5, 5, true, true, 10, false},
        {"weaker is absorbed", 5, 3, true, true, 8, false},
        {"one stronger fails", 5, 6, true, true, 0, true},
        {"much stronger ends at 0", 2, 40, true, true, 0, true},
        {"disabled obstacle", 5, 9, false, true, 5, false},
        {"not playing", 5, 9, true, false, 5, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        BootWith({{"StartingLevel", Int(r.nPlayer)}});
        int failed = 0;
        hub().OnLevelFailed.Subscribe(this, [&] { ++failed; });
        game::MovingObstacleController& obstacle = MovingObstacle(r.nObstacle);
        obstacle.bIsEnabled = r.bEnabled;
        // Paused only after the boot, which has to run normally for the player to exist.
        if (!r.bPlaying) motor().PauseGame();
        hub().PlayerHitMovingObstacle(&obstacle);
        // A hit without an obstacle must change nothing. It is sent after the real hit, so the
        // level and the failure count below cover both.
        hub().PlayerHitMovingObstacle(nullptr);
        EXPECT_EQ(player().GetPlayerLevel(), r.nAfter);
        EXPECT_EQ(failed, r.bFails ? 1 : 0);
        TearDown();
    }
}

TEST_F(PlayerControllerTest, AtLevelZeroTheRunnerBreaksUpAndTheLevelFailsWhateverThePoolLends) {
    for (bool bPoolEmpty : {false, true}) {
        SCOPED_TRACE(bPoolEmpty ? "the pool has nothing to lend" : "the pool lends an effect");
        BootWith({{"StartingLevel", Int(3)}});
        // Has to come before the fatal level change, because the effect is borrowed inside that
        // call.
        if (bPoolEmpty) EmptyThePool();
        int failed = 0;
        hub().OnLevelFailed.Subscribe(this, [&] { ++failed; });
        // Taken before the hit, as the splash is placed relative to where the runner stood at that
        // moment.
        const Vec3 at = player().transform().position();
        // Candidates are noted while still inactive, in pool order. Afterwards the lent one is
        // active and could no longer be told from those in use before. The first of them is
        // expected to be lent.
        std::vector<engine::Object*> idle;
        for (const auto& h : game::PoolingManager::Instance()->listPooledObjects)
            if (h && !h->activeSelf() &&
                h->name == PlayerController::strLayerVFXPlayerDestroySplash)
                idle.push_back(h.Get());

        // A negative level is stored as 0, and reaching it sets off the break-up and the failure
        // before the call returns. With an empty pool the same must happen, only without the
        // splash.
        player().SetPlayerLevel(-2, true);
        EXPECT_EQ(failed, 1) << "at once, in the same call";
        EXPECT_EQ(player().GetPlayerLevel(), 0);
        EXPECT_EQ(player().characterState, game::CharacterState::Dead);
        if (!bPoolEmpty) {
            // Stops here if the pool holds no idle splash, since front() on an empty vector is
            // undefined.
            ASSERT_FALSE(idle.empty());
            EXPECT_TRUE(idle.front()->activeSelf());
            ExpectNear(idle.front()->transform().position(), at + Vec3::Up());
        }
        // The object stays active while it shrinks, so its disappearance can only be checked after
        // these 18 frames.
        Seconds(0.3f);
        EXPECT_FALSE(player().object().activeSelf()) << "shrunk away and gone";
        TearDown();
    }
}

TEST_F(PlayerControllerTest, CollectiblesAddTheirLevelOnlyWhileEnabled) {
    BootWith({{"StartingLevel", Int(2)}});
    engine::Object& o = eng->scene().CreateObject("Collectible");
    auto* c = o.AddComponent<game::CollectibleController>();
    c->nCollectibleLevel = 7;
    c->bIsEnabled = false;
    // Neither the disabled collectible nor the null one may count, so the level is still 2. The
    // same collectible then adds its 7 once enabled, giving 9.
    hub().PlayerGrabbedCollectible(&player(), c);
    hub().PlayerGrabbedCollectible(&player(), nullptr);
    EXPECT_EQ(player().GetPlayerLevel(), 2);
    c->bIsEnabled = true;
    hub().PlayerGrabbedCollectible(&player(), c);
    EXPECT_EQ(player().GetPlayerLevel(), 9);
}

TEST_F(PlayerControllerTest, GatesGrowTheRunsExtrasOrDoubleTheLasers) {
    struct Row {
        GateOperationType type;
        int c;
        int nRange, nFireRate, nPower;
        const char* event;  // the extra raised, if any
        ShootingMode mode;
    };
    // The coefficient is added with its sign, so -2 lowers the fire rate and the event is raised
    // even so. The two shot types leave the extras at zero, and of these only DoubleShot changes
    // the shooting mode.
    const Row rows[] = {
        {GateOperationType::ExtraRange, 3, 3, 0, 0, "range", ShootingMode::SINGLE},
        {GateOperationType::ExtraFireRate, -2, 0, -2, 0, "fire rate", ShootingMode::SINGLE},
        {GateOperationType::ExtraPower, 5, 0, 0, 5, "power", ShootingMode::SINGLE},
        {GateOperationType::DoubleShot, 1, 0, 0, 0, "", ShootingMode::DOUBLE},
        {GateOperationType::SpreadShot, 4, 0, 0, 0, "", ShootingMode::SINGLE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.type));
        BootWith();
        // Names are appended rather than assigned, so a second event or one of another kind would
        // show up in the string.
        std::string raised;
        hub().OnExtraRangeIncreased.Subscribe(this, [&] { raised += "range"; });
        hub().OnExtraFireRateIncreased.Subscribe(this, [&] { raised += "fire rate"; });
        hub().OnExtraPowerIncreased.Subscribe(this, [&] { raised += "power"; });
        engine::Object& gateObject = eng->scene().CreateObject("Gate");
        auto* gate = gateObject.AddComponent<game::GateController>();
        engine::Object& optionObject = eng->scene().CreateObject("Option", &gateObject.transform());
        auto* option = optionObject.AddComponent<game::GateOptionController>();
        option->operationType = r.type;
        option->nOperationCoefficient = r.c;

        // Clears what the boot logged, so the count below covers just the two incomplete triggers.
        log.Clear();
        // The hub passes on both incomplete triggers, as the log shows. It is the player that has
        // to ignore them, and nothing may have been gained before the complete one follows.
        hub().GateTriggered(nullptr, option);
        hub().GateTriggered(gate, nullptr);
        EXPECT_EQ(log.Count("OnGateTriggered"), 2u);
        EXPECT_EQ(raised, "") << "a missing gate or option gives nothing";

        hub().GateTriggered(gate, option);
        EXPECT_EQ(datas().nExtraRange, r.nRange);
        EXPECT_EQ(datas().nExtraFireRate, r.nFireRate);
        EXPECT_EQ(datas().nExtraPower, r.nPower);
        EXPECT_EQ(raised, r.event);
        EXPECT_EQ(player().GetShootingMode(), r.mode);
        const bool bDouble = r.mode == ShootingMode::DOUBLE;
        // Right pointers stay on in both modes. The left pointer and the left hand's collider go
        // on together, since a gun without its collider, or the reverse, would leave the two hands
        // out of step.
        for (size_t i = 0; i < player().listSubCharacters.size(); ++i) {
            EXPECT_EQ(player().listLeftPointerHolders.at(i)->object().activeSelf(), bDouble);
            EXPECT_TRUE(player().listRightPointerHolders.at(i)->object().activeSelf());
            EXPECT_EQ(sub(i).ccHandColliderLeft->enabled(), bDouble);
        }
        TearDown();
    }
}

TEST_F(PlayerControllerTest, TheColumnsThatGotBatteriesJoinTheRunInFormationAndTheRestStayBehind) {
    BootWith();
    ASSERT_EQ(player().listSubCharacters.size(), 5u);
    // Delivered out of column order: the formation goes by column all the same.
    hub().MergeableActivatedPlayerSubCharacter({1, 4}, 2);
    hub().MergeableActivatedPlayerSubCharacter({0, 2}, 3);
    hub().MergeableActivatedPlayerSubCharacter({1, 2}, 4);
    hub().MergeableActivatedPlayerSubCharacter({0, 0}, 1);
    ASSERT_EQ(player().listMergeableColumnActivationDatas.size(), 4u);
    // The records stay in order of delivery, so index 1 is the second event, not the second
    // column. Sorting by column happens only when the formation is made.
    EXPECT_EQ(player().listMergeableColumnActivationDatas[1].v2iGridCoord, (engine::Vec2i{0, 2}));
    EXPECT_EQ(player().listMergeableColumnActivationDatas[1].nMergeableLevel, 3);

    auto* spawner = lm().levelSpawner;
    engine::Transform* knot2 = sub(2).GetRopeConnectionPoint();
    ASSERT_NE(knot2, nullptr);
    // Remembered before the run stage begins and compared at the end, to prove that the rope's end
    // stays put while its sub-character leaves for the formation.
    const Vec3 knotAt = knot2->position();
    lm().SetStage(Stage::LevelRun);
    // The sub-characters need time to reach their places. After 66 frames they have arrived and
    // the local positions can be compared.
    Seconds(1.1f);

    struct Row {
        size_t column;
        bool bJoins;
        int nPower;
        Vec3 v3Place;
    };
    // Places are handed out in ascending column order among those that join: column 0 takes the
    // front, column 2 the left behind it, column 4 the right. Powers are the sums per column,
    // hence 3 + 4 = 7 for column 2. Columns 1 and 3 got nothing and stay behind.
    for (Row r : {Row{0, true, 1, {0, 1, 0}}, Row{1, false, 0, {}}, Row{2, true, 7, {-1, 1, -1}},
                  Row{3, false, 0, {}}, Row{4, true, 2, {1, 1, -1}}}) {
        SCOPED_TRACE("column " + std::to_string(r.column));
        SubCharacterController& s = sub(r.column);
        // Without this an empty list of beams would let the loop below pass without checking
        // anything.
        ASSERT_FALSE(s.aLaserBeams.empty());
        for (game::LaserBeamController* beam : s.aLaserBeams) {
            EXPECT_EQ(beam->IsEnabled(), r.bJoins);
            if (r.bJoins) {
                EXPECT_EQ(beam->GetInitialPowerLevel(), r.nPower);
            }
        }
        if (r.bJoins) {
            EXPECT_EQ(s.transform().parent(), player().GetModelHolder());
            ExpectNear(s.transform().localPosition(), r.v3Place);
            // The rope's end is taken off the sub-character and put under the destructibles,
            // otherwise it would be carried along as a child.
            EXPECT_EQ(s.GetRopeConnectionPoint()->parent(), lm().trLevelDestructiblesHolder)
                << "its end of the rope stays behind";
            auto* knot = spawner->listRopeConnectionPoints.at(r.column);
            EXPECT_EQ(knot->GetComponent<engine::Renderer>()->material()->color(),
                      (engine::Color{0, 1, 0, 1}));
        } else {
            EXPECT_EQ(s.transform().parent(), lm().trLevelPlatformHolder);
            EXPECT_NE(s.object().layer, engine::Layers::NameToLayer("Player"))
                << "what stays behind no longer counts as the runner";
        }
    }
    ExpectNear(knot2->position(), knotAt);
}

TEST_F(PlayerControllerTest, ADoubleShotGateArmsTheLeftGunsOfTheColumnsThatFire) {
    BootWith();
    // Only column 1 gets a battery, so column 0 serves as the counterexample in the checks below.
    hub().MergeableActivatedPlayerSubCharacter({0, 1}, 5);
    lm().SetStage(Stage::LevelRun);
    Frames(2);
    engine::Object& gateObject = eng->scene().CreateObject("Gate");
    auto* gate = gateObject.AddComponent<game::GateController>();
    engine::Object& optionObject = eng->scene().CreateObject("Option", &gateObject.transform());
    auto* option = optionObject.AddComponent<game::GateOptionController>();
    option->operationType = GateOperationType::DoubleShot;
    hub().GateTriggered(gate, option);
    // The left guns come out for the first time now and wake up on the next frame.
    Frames(3);
    // In both columns the left guns become visible, so every beam listed is active in the scene.
    // Firing is a separate matter: column 1 fires with left and right, which makes 2, and column 0
    // with none.
    for (size_t i : {size_t{0}, size_t{1}}) {
        SCOPED_TRACE("column " + std::to_string(i));
        int firing = 0;
        for (game::LaserBeamController* beam : sub(i).aLaserBeams) {
            EXPECT_TRUE(beam->object().activeInHierarchy());
            firing += beam->IsEnabled() ? 1 : 0;
        }
        EXPECT_EQ(firing, i == 1 ? 2 : 0);
    }
}

TEST_F(PlayerControllerTest, TheRunStartsOnlyAtAFirstTouchOfTheRunStageWhilePlaying) {
    struct Row {
        const char* name;
        Stage stage;
        bool bPaused;
        bool bStarts;
    };
    for (Row r : {Row{"run stage", Stage::LevelRun, false, true},
                  Row{"merge stage", Stage::Merge, false, false},
                  Row{"paused", Stage::LevelRun, true, false}}) {
        SCOPED_TRACE(r.name);
        BootWith();
        lm().SetStage(r.stage);
        if (r.bPaused) motor().PauseGame();
        // Set beforehand to show that a start clears it. In the rows that must not start, it has
        // to survive untouched.
        player().bIsPlayerReachedLevelEndMultipliers = true;
        hub().FirstTouchOccured();
        EXPECT_EQ(player().IsEnabled(), r.bStarts);
        EXPECT_EQ(player().characterState,
                  r.bStarts ? game::CharacterState::Running : game::CharacterState::Idle);
        EXPECT_EQ(player().bIsPlayerReachedLevelEndMultipliers, !r.bStarts);
        TearDown();
    }
}

TEST_F(PlayerControllerTest, OnlyTheMainRoadsEndLeadsIntoTheFinishBlocks) {
    BootWith();
    std::vector<double> reached;
    hub().OnPlayerReachedRoadEnd.Subscribe(this, [&](double d) { reached.push_back(d); });
    engine::SplineFollower* follower = player().movementController->splineFollower;
    ASSERT_NE(follower, nullptr);
    ASSERT_NE(lm().ascBonusRoadSplines[0], nullptr);

    // The road end is raised by hand with the follower placed on a bonus road. The player tells
    // the cases apart by the follower's current spline, so the same event with the same value has
    // to be ignored here and passed on further down.
    follower->SetSpline(lm().ascBonusRoadSplines[0]);
    player().movementController->OnRoadEndReached.Raise(1.0);
    EXPECT_TRUE(reached.empty());
    EXPECT_FALSE(player().bIsPlayerReachedLevelEndMultipliers);

    follower->SetSpline(lm().spline);
    player().movementController->OnRoadEndReached.Raise(1.0);
    EXPECT_EQ(reached, std::vector<double>{1.0});
    EXPECT_TRUE(player().bIsPlayerReachedLevelEndMultipliers);
}

TEST_F(PlayerControllerTest, ThePodiumPaysPerIncomeLevelAndBelowOneReadsAsOne) {
    struct Row {
        int nIncome;
        float fPaid;
    };
    sceneParts.bTutorial = false;  // level 1 grants no money without it
    // The podium pays 6250 times the income level, so level 3 earns 18750. Levels 0 and -4 are
    // paid like level 1 and never cost money.
    for (Row r : {Row{1, 6250}, Row{3, 18750}, Row{0, 6250}, Row{-4, 6250}}) {
        SCOPED_TRACE("income " + std::to_string(r.nIncome));
        BootWith({{"IncomeLevel", Int(r.nIncome)},
                  {"Onboarding", Int(1)},
                  {"MoneyAmount", engine::StoreValue::Float(100)},
                  {"StartingLevel", Int(12)}});
        // Enabled directly, so that finding the runner disabled afterwards proves the podium
        // stopped it.
        player().bIsEnabled = true;
        hub().LevelEndPodiumReached();
        // The stored 100 is kept and the payment added to it, so a balance that was replaced
        // instead of increased would fail.
        EXPECT_DOUBLE_EQ(inventory().GetMoneyAmount(), 100 + r.fPaid);
        EXPECT_FALSE(player().IsEnabled());
        EXPECT_EQ(stats().GetHighscore(), 12);
        TearDown();
    }
}

TEST_F(PlayerControllerTest, TheLevelCompletesAfterThePodiumJumpOrAFrameAfterStoppingAtALine) {
    struct Row {
        const char* name;
        bool bPodium;       // reached the podium rather than stopping at a line
        bool bHasPodium;    // the finish piece has one
        int nFramesBefore;  // still running after these
        int nFramesAfter;   // completed after these more
    };
    // The podium's jump and turn take 2 s, then a frame: 121 frames, give or take one.
    for (Row r : {Row{"podium", true, true, 119, 3}, Row{"podium missing", true, false, 0, 1},
                  Row{"stopped at a line", false, true, 0, 1}}) {
        SCOPED_TRACE(r.name);
        BootWith();
        engine::Object& podium = eng->scene().CreateObject("Podium");
        podium.transform().SetPosition({0, 2, 420});
        auto* pc = podium.AddComponent<game::LevelEndPodiumController>();
        pc->trPlayerPodium = &podium.transform();
        // Without a controller the runner has nowhere to jump, yet the level must still complete.
        // The podium object exists in that row too but is not connected to the level.
        lm().levelSpawner->levelEndPodiumController = r.bHasPodium ? pc : nullptr;
        int completed = 0;
        hub().OnLevelCompleted.Subscribe(this, [&] { ++completed; });
        player().bIsEnabled = true;
        if (r.bPodium)
            hub().LevelEndPodiumReached();
        else
            hub().PlayerStoppedAtLevelEndLine(nullptr, 15);
        EXPECT_FALSE(player().IsEnabled());
        Frames(r.nFramesBefore);
        EXPECT_EQ(completed, 0);
        Frames(r.nFramesAfter);
        EXPECT_EQ(completed, 1);
        if (r.bPodium && r.bHasPodium) {
            // Having jumped, the runner stands exactly on the podium, and its model is turned by
            // half a circle while the runner's own transform carries the position.
            ExpectNear(player().transform().position(), {0, 2, 420});
            EXPECT_NEAR(player().GetModelHolder()->localEulerAngles().y, 180, 0.5f);
        }
        TearDown();
    }
}

// The pre-run, played through: every battery that reaches the runner hands its level to its
// column, and after the last one the run stage begins with those columns' sub-characters.
class PlayerPreRunTest : public boardtest::BoardFixture {};

TEST_F(PlayerPreRunTest, BatteriesReachingTheRunnerArmTheirColumnsAndTheRunBegins) {
    // Row 0: 20 in column 0, 30 in column 2; row 1: 40 in column 2.
    BootBoard({{"SavedGrid", boardtest::Str(R"({"nRows":2,"nColumns":5,"listMergeableLevels":)"
                                            R"([20,0,30,0,0,0,0,40,0,0]})")}});
    // Records what the game hands over by itself, so the count below shows that each of the three
    // batteries arrived once.
    std::vector<std::pair<engine::Vec2i, int>> handed;
    hub().OnMergeableActivatedPlayerSubCharacter.Subscribe(
        this, [&](engine::Vec2i c, int n) { handed.emplace_back(c, n); });
    lm().SetStage(Stage::PreRun);
    hub().ButtonGOClicked();
    // Waits for the stage change but gives up after 1800 frames, or 30 seconds. A pre-run that
    // never ends then fails at the assertion instead of hanging.
    for (int i = 0; i < 60 * 30 && lm().stage != Stage::LevelRun; ++i) Frames(1);
    ASSERT_EQ(lm().stage, Stage::LevelRun);
    EXPECT_EQ(handed.size(), 3u);
    Frames(70);

    PlayerController& p = *PlayerController::Instance();
    // The saved grid is read row by row with five columns, so its index 7 is row 1, column 2. That
    // column adds 30 + 40 = 70, column 0 has 20, and the others stay off.
    const int powers[5] = {20, 0, 70, 0, 0};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        SubCharacterController* s = p.listSubCharacters.at(i).Get();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->IsToggledOn(), powers[i] > 0);
        if (powers[i] == 0) continue;
        for (game::LaserBeamController* beam : s->aLaserBeams) {
            EXPECT_EQ(beam->GetInitialPowerLevel(), powers[i]);
        }
    }
    ExpectNear(p.listSubCharacters[0]->transform().localPosition(), {0, 1, 0});
    ExpectNear(p.listSubCharacters[2]->transform().localPosition(), {-1, 1, -1});

    // The first touch sets it running down the road.
    const float z = p.transform().position().z;
    hub().FirstTouchOccured();
    EXPECT_TRUE(p.IsEnabled());
    // One second of running must bring more than one unit of progress, a loose limit that does not
    // depend on the exact speed.
    Frames(60);
    EXPECT_GT(p.transform().position().z, z + 1);
}

TEST_F(PlayerPreRunTest, TheRunStartsFromWhereTheRunnerWaitsWithoutAJump) {
    BootBoard({{"SavedGrid", boardtest::Str(R"({"nRows":2,"nColumns":5,"listMergeableLevels":)"
                                            R"([3,0,0,0,0,0,0,0,0,0]})")}});
    lm().SetStage(Stage::PreRun);
    hub().ButtonGOClicked();
    for (int i = 0; i < 60 * 30 && lm().stage != Stage::LevelRun; ++i) Frames(1);
    ASSERT_EQ(lm().stage, Stage::LevelRun);
    Frames(10);

    PlayerController& p = *PlayerController::Instance();
    // The distance of one frame at the default forward speed, used below as the measure for a
    // jump.
    const float step = lm().levelMetaData.fPlayerForwardSpeedDefault / 60;
    const engine::Vec3 waiting = p.transform().position();
    hub().FirstTouchOccured();
    // Begins with the waiting position, so the first frame after the touch is compared as well.
    // That is where a jump would show if the follower started from another place on the road.
    std::vector<float> z{waiting.z};
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        z.push_back(p.transform().position().z);
    }
    for (size_t i = 1; i < z.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(z[i], z[i - 1]) << "it moves on";
        // Half a step of slack allows for rounding along the spline, while anything near two steps
        // in one frame still fails.
        EXPECT_LT(z[i] - z[i - 1], 1.5f * step) << "one frame's run at most, never a jump";
    }
    EXPECT_NEAR(p.transform().position().x, waiting.x, 1e-3f);
}

}  // namespace
