// Road content the runner meets: collectibles, static and moving obstacles, platform
// triggers; the bonus roads; the enemy figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/layers.h"
#include "engine/core/prefab.h"
#include "engine/physics/collider.h"
#include "engine/render/line_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/spline_mesh.h"
#include "engine/render/text_label.h"
#include "engine/spline/node.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_follower.h"
#include "engine/tween/tween.h"
#include "game/level/bonus_spline_controller.h"
#include "game/level/collectible_controller.h"
#include "game/level/enemy_controller.h"
#include "game/level/junction_switch.h"
#include "game/level/moving_obstacle_controller.h"
#include "game/level/obstacle_controller.h"
#include "game/level/platform_trigger_controller.h"
#include "game/runner/player_controller.h"
#include "game/scene/obstacle_assets.h"
#include "game/storage/inventory_manager.h"
#include "game/ui/character_level_bar_controller.h"
#include "support/game_fixture.h"

namespace {

using engine::Object;
using engine::Vec3;
using game::CollectibleController;
using game::MovingObstacleController;
using game::ObstacleController;
using game::PlatformTriggerController;

constexpr float kLane = 30;  // off the road, clear of the gates the level placed
constexpr float kContentZ = 200;
constexpr float kRunnerStep = 0.25f;  // per frame: 15 units a second

// Boots a level and lets tests place single pieces of content beside the road. The four hub events
// the content can raise are noted by name in heard, in the order they arrive, so a piece that acts
// twice leaves two entries.
class RoadContentTest : public testsupport::GameFixture {
  protected:
    void SetUp() override { Start(); }
    void Start() {
        // The game before is torn down first, so tests that loop over a table can call Start for
        // each row. Pointers into the old scene are dead after this, which is why assets is looked
        // up again.
        eng.reset();
        Boot();
        Frames(4);  // the level is built
        assets = eng->scene().FindObjectOfType<game::ObstacleAssets>();
        ASSERT_NE(assets, nullptr);
        ASSERT_NE(game::PlayerController::Instance(), nullptr);
        // Clears what an earlier row has noted, since the list belongs to the fixture and outlives
        // the game.
        heard.clear();
        hub().OnPlayerGrabbedCollectible.Subscribe(
            this, [this](game::PlayerController*, CollectibleController*) {
                heard.push_back("grabbed");
            });
        hub().OnPlayerHitObstacle.Subscribe(
            this, [this](ObstacleController*) { heard.push_back("obstacle"); });
        hub().OnPlayerHitMovingObstacle.Subscribe(
            this, [this](MovingObstacleController*) { heard.push_back("moving"); });
        hub().OnPlayerHitPlatformTrigger.Subscribe(
            this, [this](PlatformTriggerController*) { heard.push_back("platform"); });
    }
    game::PlayerController& player() { return *game::PlayerController::Instance(); }

    // Sets the world position after parenting, so the holder's own place does not matter. No frame
    // runs here, so the content has not started yet when this returns.
    Object& Place(const engine::Prefab& prefab, Vec3 at) {
        Object& o = engine::Instantiate(prefab, eng->scene(), lm().trLevelPlatformHolder);
        o.transform().SetPosition(at);
        return o;
    }
    // The flag goes up before the event, so a listener that reads it already finds the run
    // started.
    void FirstTouch() {
        datas().bIsFirstTouchOccured = true;
        hub().FirstTouchOccured();
    }
    // The runner's body and two sub-characters trailing it, each with its own collider.
    Object& MakeRunner(Vec3 at) {
        Object& r = eng->scene().CreateObject("TestRunner");
        const int layer = engine::Layers::NameToLayer("Player");
        r.layer = layer;
        // Kinematic, so the body goes exactly where Run puts it and is not pushed by forces.
        r.AddComponent<engine::Rigidbody>()->isKinematic = true;
        for (int i = 0; i < 3; ++i) {
            Object& part = eng->scene().CreateObject("Part", &r.transform());
            part.layer = layer;
            // The parts sit at z 0, -1 and -2 with boxes 0.8 long, which leaves gaps of 0.2. They
            // reach the content one after the other, giving it several chances to react to the
            // same runner.
            part.transform().SetLocalPosition({0, 0, -1.0f * static_cast<float>(i)});
            part.AddComponent<engine::BoxCollider>()->size = {0.8f, 0.8f, 0.8f};
        }
        r.transform().SetPosition(at);
        return r;
    }
    // Moves in small steps with a frame after each, so that contacts are found on the way; one
    // large step could pass over the content. A negative step backs the runner away.
    void Run(Object& runner, float fStep, int nFrames) {
        for (int i = 0; i < nFrames; ++i) {
            runner.transform().SetPosition(runner.transform().position() + Vec3{0, 0, fStep});
            Frames(1);
        }
    }
    // From 4 units before the content to well past it, with the content starting to run.
    void RunThrough(Object& runner) { Run(runner, kRunnerStep, 72); }

    game::ObstacleAssets* assets = nullptr;
    std::vector<std::string> heard;
};

// What the runner gets from each kind of content, with three of its colliders touching.
TEST_F(RoadContentTest, EachContentActsOnceOnTheRunnerThatTouchesIt) {
    enum class Kind { Collectible, MovingObstacle, Obstacle, SpeedUp, JumpRamp };
    // One kind of content met by one runner, with the player's level, the events and the content's
    // own state expected afterwards.
    struct Row {
        const char* name;
        Kind kind;
        int nContent;  // collectible or obstacle level, or obstacle health
        bool bFirstTouch;
        int nPlayerBefore, nPlayerAfter;
        const char* event;  // the one hub event raised, or none
        bool bStaysActive, bStaysEnabled;
    };
    // The collectible makes 10 + 7 = 17. A moving obstacle is beaten at an equal level, so 20
    // against 20 makes 40, while 19 against 20 leaves the player with 0. The rows before the run
    // expect no event and an unchanged level.
    const Row rows[] = {
        {"collectible adds its level", Kind::Collectible, 7, true, 10, 17, "grabbed", true, false},
        {"collectible before the run", Kind::Collectible, 7, false, 10, 10, nullptr, true, false},
        {"equal moving obstacle is absorbed", Kind::MovingObstacle, 20, true, 20, 40, "moving",
         false, true},
        {"stronger moving obstacle takes its level", Kind::MovingObstacle, 20, true, 19, 0,
         "moving", true, true},
        {"moving obstacle before the run", Kind::MovingObstacle, 20, false, 5, 5, nullptr, true,
         false},
        {"obstacle with health left pushes back", Kind::Obstacle, 3, true, 10, 10, "obstacle", true,
         true},
        {"obstacle on its last hit breaks", Kind::Obstacle, 1, true, 10, 10, "obstacle", true,
         false},
        {"obstacle before the run", Kind::Obstacle, 1, false, 10, 10, nullptr, true, false},
        {"speed-up pad", Kind::SpeedUp, 0, true, 10, 10, "platform", true, false},
        {"jump ramp", Kind::JumpRamp, 0, true, 10, 10, "platform", true, false},
        {"jump ramp before the run", Kind::JumpRamp, 0, false, 10, 10, nullptr, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row gets a new game, because content, levels and the first touch would otherwise
        // carry over.
        Start();
        const Vec3 at{kLane, 0, kContentZ};
        Object* go = nullptr;
        // The four controllers are asked through a common function, so the checks at the end need
        // not know which kind was placed.
        std::function<bool()> enabled;
        switch (r.kind) {
            case Kind::Collectible: {
                go = &Place(assets->trCollectibleStandingPrefab, at);
                auto* c = go->GetComponent<CollectibleController>();
                enabled = [c] { return c->IsEnabled(); };
                break;
            }
            case Kind::MovingObstacle: {
                go = &Place(assets->trMovingObstaclePrefab, at);
                auto* c = go->GetComponent<MovingObstacleController>();
                enabled = [c] { return c->IsEnabled(); };
                break;
            }
            case Kind::Obstacle: {
                go = &Place(game::MakeObstaclePrefab(r.nContent), at);
                auto* c = go->GetComponent<ObstacleController>();
                enabled = [c] { return c->IsEnabled(); };
                break;
            }
            case Kind::SpeedUp:
            case Kind::JumpRamp: {
                go = &Place(
                    r.kind == Kind::SpeedUp ? assets->trSpeedUpPrefab : assets->trJumpRampPrefab,
                    at);
                auto* c = go->GetComponent<PlatformTriggerController>();
                enabled = [c] { return c->IsEnabled(); };
                break;
            }
        }
        Frames(1);  // started: levels drawn
        // Comes after the frame in which the content starts, because a level set earlier would be
        // replaced by the one drawn there. An obstacle's health needs no such step, as it is
        // already part of its prefab.
        if (auto* c = go->GetComponent<CollectibleController>()) c->SetLevel(r.nContent);
        if (auto* m = go->GetComponent<MovingObstacleController>()) m->SetLevel(r.nContent);
        player().SetPlayerLevel(r.nPlayerBefore, false);
        if (r.bFirstTouch) FirstTouch();

        // Starts 4 units before the content. The 72 steps of 0.25 cover 18 units, so the front
        // part ends 14 units past it and the last one 12, and all three have gone through.
        Object& runner = MakeRunner({kLane, 0.5f, kContentZ - 4});
        RunThrough(runner);
        Frames(20);  // shrinking finished

        EXPECT_EQ(player().GetPlayerLevel(), r.nPlayerAfter);
        // Compares the whole list, so a second event from another collider fails as surely as a
        // missing one.
        EXPECT_EQ(heard, r.event ? std::vector<std::string>{r.event} : std::vector<std::string>{});
        EXPECT_EQ(go->activeSelf(), r.bStaysActive);
        EXPECT_EQ(enabled(), r.bStaysEnabled);
    }
}

TEST_F(RoadContentTest, AnObstacleCountsEachComebackOfTheRunnerAndBreaksOnTheThird) {
    Object& go = Place(assets->trObstaclePrefab, {kLane, 0, kContentZ});
    auto* obstacle = go.GetComponent<ObstacleController>();
    auto* animator = go.GetComponent<engine::Animator>();
    FirstTouch();
    Object& runner = MakeRunner({kLane, 0.5f, kContentZ - 3});
    std::vector<int> health;
    // Twelve steps of 0.25 bring the front from 3 units away to the content's own position, and
    // twelve more take it back. Though three colliders touch, a pass costs one health, and the
    // next hit counts only after the runner has been clear.
    for (int pass = 0; pass < 4; ++pass) {
        Run(runner, kRunnerStep, 12);   // into it, all colliders against it
        Run(runner, -kRunnerStep, 12);  // pushed back clear of it
        health.push_back(obstacle->nHealth);
    }
    EXPECT_EQ(health, (std::vector<int>{2, 1, 0, 0})) << "a broken obstacle no longer reacts";
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_FALSE(obstacle->IsEnabled());
    // The crash is triggered by the hit that breaks it and not by the two before, hence the count
    // of one.
    EXPECT_EQ(animator->lastTrigger(), "Crash");
    EXPECT_EQ(animator->triggerCount(), 1u);
}

TEST_F(RoadContentTest, AMovingObstacleCountsEachRunnerOnce) {
    Object& go = Place(assets->trMovingObstaclePrefab, {kLane, 0, kContentZ});
    Frames(1);
    auto* obstacle = go.GetComponent<MovingObstacleController>();
    obstacle->SetLevel(50);
    player().SetPlayerLevel(60, false);
    FirstTouch();
    // Two runners arriving together each take it, every one of their colliders touching.
    MakeRunner({kLane, 0.5f, kContentZ - 1});
    MakeRunner({kLane, 0.5f, kContentZ - 0.5f});
    // The first runner raises the level from 60 to 110 and the second from 110 to 160. Six
    // colliders are involved, but only two events may be heard.
    Frames(30);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(player().GetPlayerLevel(), 160);
}

TEST_F(RoadContentTest, TheRealRunnerWithAllItsCollidersTakesAMovingObstacleOnce) {
    Object& runner = player().object();
    const Vec3 start = runner.transform().position();
    Object& go = Place(assets->trMovingObstaclePrefab, start + Vec3{0, 0, 3});
    Frames(1);
    go.GetComponent<MovingObstacleController>()->SetLevel(4);
    player().SetPlayerLevel(10, false);
    FirstTouch();
    // 40 steps carry the runner 10 units, well beyond the obstacle placed 3 units ahead. Taken
    // once, the level goes from 10 to 14; a second time would make it 18.
    Run(runner, kRunnerStep, 40);
    EXPECT_EQ(heard, std::vector<std::string>{"moving"});
    EXPECT_EQ(player().GetPlayerLevel(), 14);
}

TEST_F(RoadContentTest, AMovingObstacleRunsInItsLaneAndShrinksAtTheRoadsEnd) {
    const float fLength = static_cast<float>(lm().spline->CalculateLength());
    // 3 units before the end leaves a quarter of a second to see it run and the same again to
    // arrive.
    Object& go = Place(assets->trMovingObstaclePrefab, {2.75f, 0, fLength - 3});
    auto* obstacle = go.GetComponent<MovingObstacleController>();
    Frames(1);
    EXPECT_FALSE(obstacle->IsFollowing()) << "it waits for the run";
    FirstTouch();
    Frames(15);  // a quarter of a second at 6 units a second
    EXPECT_NEAR(go.transform().position().z, fLength - 1.5f, 1e-3f);
    EXPECT_NEAR(go.transform().position().x, 2.75f, 1e-3f) << "in its lane";
    EXPECT_TRUE(go.activeSelf());
    // The remaining 1.5 units take 15 of these frames, which leaves 25 for the shrinking.
    Frames(40);  // at the end, then shrunk away
    EXPECT_FALSE(go.activeSelf());
}

TEST_F(RoadContentTest, MovingObstacleLevelsFollowTheStartingLevel) {
    // The range of levels and of sizes allowed for obstacles made at one starting level.
    struct Row {
        int nStartingLevel;
        int nMin, nMax;
        float fScaleMin, fScaleMax;
    };
    for (Row r : {Row{1, 10, 50, 0.87f, 1.35f}, Row{0, 10, 50, 0.87f, 1.35f},
                  Row{40, 4, 30, 1.35f, 1.35f}, Row{100, 4, 75, 1.35f, 1.35f}}) {
        SCOPED_TRACE(r.nStartingLevel);
        // Must come before the obstacles are placed, since they draw their levels from it when
        // they start.
        inventory().SetStartingLevel(r.nStartingLevel);
        std::vector<MovingObstacleController*> made;
        // Levels are drawn at random, so forty are made and each is held to the range instead of
        // to one value.
        for (int i = 0; i < 40; ++i)
            made.push_back(
                Place(assets->trMovingObstaclePrefab, {kLane, 0, 100.0f + static_cast<float>(i)})
                    .GetComponent<MovingObstacleController>());
        Frames(1);
        int nBelowTwelve = 0;
        for (MovingObstacleController* m : made) {
            EXPECT_GE(m->GetLevel(), r.nMin);
            EXPECT_LE(m->GetLevel(), r.nMax);
            if (m->GetLevel() < 12) ++nBelowTwelve;
            const float s = m->transform().localScale().x;
            EXPECT_GE(s, r.fScaleMin - 1e-4f);
            EXPECT_LE(s, r.fScaleMax + 1e-4f);
            // Below a starting level of 30 the size follows from the drawn level, on a scale that
            // ends at 50. The higher rows expect 1.35 whatever the level.
            if (r.nStartingLevel < 30) {
                EXPECT_FLOAT_EQ(s, MovingObstacleController::ScaleForLevel(m->GetLevel(), 50))
                    << "the level sets the size";
            }
        }
        if (r.nStartingLevel >= 30) {
            // Allows 2 of the 40, because small levels are possible there and asking for none
            // could fail by chance.
            EXPECT_LE(nBelowTwelve, 2) << "small ones are rare";
        }
    }
    // The values fit a line from 0.75 at level 0 to 1.35 at level 50: level 10 adds a fifth of
    // 0.6, making 0.87. A level below zero is treated as zero.
    EXPECT_FLOAT_EQ(MovingObstacleController::ScaleForLevel(10, 50), 0.87f);
    EXPECT_FLOAT_EQ(MovingObstacleController::ScaleForLevel(50, 50), 1.35f);
    EXPECT_FLOAT_EQ(MovingObstacleController::ScaleForLevel(-3, 50), 0.75f);
}

TEST_F(RoadContentTest, AMovingObstaclesBarFollowsThePlayerButItsModelOnlyItsOwnLevel) {
    Object& go = Place(assets->trMovingObstaclePrefab, {kLane, 0, kContentZ});
    auto* obstacle = go.GetComponent<MovingObstacleController>();
    Frames(1);
    ASSERT_EQ(obstacle->listModels.size(), static_cast<size_t>(game::kMovingObstacleModels));
    // Gives the first active model, or -1 when none is shown, which no row expects.
    auto shownModel = [&] {
        for (size_t i = 0; i < obstacle->listModels.size(); ++i)
            if (obstacle->listModels[i]->activeSelf()) return static_cast<int>(i);
        return -1;
    };
    // Reads the colour anew at each call, so the same lambda serves before and after a level
    // change.
    auto barColor = [&] { return obstacle->levelBarController->srBackgroundPanel->color; };
    struct Row {
        int nPlayer, nObstacle;
        int nModel;
    };
    // A tenth of the gap picks the model, the last one for every gap beyond.
    for (Row r : {Row{30, 20, 0}, Row{20, 29, 0}, Row{20, 30, 1}, Row{0, 95, 2}}) {
        // The player's level goes first, because the model is chosen when the obstacle's own level
        // is set. A gap of 9 gives model 0, a gap of 10 gives 1, and 95 would give 9 but stops at
        // the last, 2. A player ahead of the obstacle also gives 0.
        player().SetPlayerLevel(r.nPlayer, false);
        obstacle->SetLevel(r.nObstacle);
        EXPECT_EQ(shownModel(), r.nModel) << r.nPlayer << " vs " << r.nObstacle;
        EXPECT_EQ(obstacle->levelBarController->tmpLabel->text,
                  "LV." + std::to_string(r.nObstacle));
    }
    // Negative levels are stored as 0.
    obstacle->SetLevel(-4);
    EXPECT_EQ(obstacle->GetLevel(), 0);

    player().SetPlayerLevel(10, false);
    // 25 against 10 is a gap of 15, which picks model 1 for the checks below.
    obstacle->SetLevel(25);
    hub().PlayerLevelChanged(10);
    EXPECT_EQ(barColor(), MovingObstacleController::kColWeaker);
    EXPECT_EQ(shownModel(), 1);
    // An equal level already counts as reached. The gap is now 0, which would pick model 0 if the
    // model were chosen again.
    hub().PlayerLevelChanged(25);
    EXPECT_EQ(barColor(), MovingObstacleController::kColStronger) << "green once it is reached";
    EXPECT_EQ(shownModel(), 1) << "the model waits for its own level to change";
}

TEST_F(RoadContentTest, AMovingCollectibleRunsFromTheFirstTouchAndAStandingOneStays) {
    const float fLength = static_cast<float>(lm().spline->CalculateLength());
    // Both are placed 1.5 units before the road's end, one in a side lane and one in the middle,
    // so that only the kind of collectible decides which of them runs.
    Object& moving = Place(assets->trCollectibleMovingPrefab, {-2.75f, 0, fLength - 1.5f});
    Object& standing = Place(assets->trCollectibleStandingPrefab, {0, 0, fLength - 1.5f});
    auto* c = moving.GetComponent<CollectibleController>();
    Frames(30);
    EXPECT_FLOAT_EQ(moving.transform().position().z, fLength - 1.5f) << "nothing before the run";
    EXPECT_FALSE(c->trail->emitting);
    FirstTouch();
    Frames(30);  // half a second at the tuning's 2 units a second
    EXPECT_NEAR(moving.transform().position().z, fLength - 0.5f, 1e-3f);
    EXPECT_NEAR(moving.transform().position().x, -2.75f, 1e-3f);
    EXPECT_TRUE(c->IsFollowing());
    EXPECT_TRUE(c->trail->emitting);
    // Half a unit is left, which takes 15 frames at 2 units a second; the other 30 are for the
    // shrinking.
    Frames(45);  // the end reached, then shrunk away
    EXPECT_FALSE(moving.activeSelf());
    EXPECT_TRUE(standing.activeSelf());
    EXPECT_FLOAT_EQ(standing.transform().position().z, fLength - 1.5f);
}

TEST_F(RoadContentTest, LaserHitsWobbleACollectibleWithOneLightPulseATenthOfASecond) {
    Object& go = Place(assets->trCollectibleStandingPrefab, {kLane, 0, kContentZ});
    auto* c = go.GetComponent<CollectibleController>();
    auto* other = Place(assets->trCollectibleStandingPrefab, {kLane, 0, kContentZ + 5})
                      .GetComponent<CollectibleController>();
    Frames(10);
    engine::TweenManager& tweens = eng->scene().tweens();
    // Pulses are counted from here, so any that were played while the game was booting do not
    // matter.
    const int64_t before = eng->haptics().playedCount();
    c->OnLaserHit(TestBeam());
    EXPECT_FALSE(tweens.IsTweening(c->trBatteryHolder)) << "not before the run";
    EXPECT_EQ(eng->haptics().playedCount(), before);

    FirstTouch();
    c->OnLaserHit(TestBeam());
    EXPECT_TRUE(tweens.IsTweening(c->trBatteryHolder));
    EXPECT_FALSE(tweens.IsTweening(other->trBatteryHolder)) << "only the one hit";
    // Half of the tenth of a second that must pass between two pulses, so the next hit wobbles the
    // collectible but adds no pulse.
    Frames(3);  // 0.05 s
    c->OnLaserHit(TestBeam());
    EXPECT_TRUE(tweens.IsTweening(c->trBatteryHolder)) << "the second wobble";
    EXPECT_EQ(eng->haptics().playedCount(), before + 1);
    Frames(6);  // 0.1 s since the pulse
    // Nine frames, or 0.15 seconds, after the pulse of the first hit the next one is allowed.
    c->OnLaserHit(TestBeam());
    EXPECT_EQ(eng->haptics().playedCount(), before + 2);
    Frames(20);
    // Overlapping wobbles must not add up: after three hits the holder is back at exactly its own
    // scale.
    EXPECT_EQ(c->trBatteryHolder->localScale(), Vec3::One()) << "a wobble ends where it began";
}

TEST_F(RoadContentTest, ACleaningAreaTakesACollectibleOnlyOnceTheRunHasStarted) {
    Object& go = Place(assets->trCollectibleStandingPrefab, {kLane, 0, kContentZ});
    Object& area = eng->scene().CreateObject("CleaningArea");
    area.layer = engine::Layers::NameToLayer("CleaningArea");
    area.AddComponent<engine::BoxCollider>()->size = {2, 2, 2};
    // The area lies right on the collectible from the beginning. Nothing moves afterwards, so the
    // first touch alone makes the difference between being left and being taken.
    area.transform().SetPosition({kLane, 0, kContentZ});
    Frames(10);
    EXPECT_TRUE(go.activeSelf());
    EXPECT_TRUE(go.transform().localScale() == Vec3::One());
    FirstTouch();
    Frames(2);
    // Switched off within two frames, while the object itself stays active until it has shrunk
    // away.
    EXPECT_FALSE(go.GetComponent<CollectibleController>()->IsEnabled());
    Frames(20);
    EXPECT_FALSE(go.activeSelf());
}

TEST_F(RoadContentTest, ANewGameSwitchesContentOffAgain) {
    auto* obstacle =
        Place(assets->trObstaclePrefab, {kLane, 0, kContentZ}).GetComponent<ObstacleController>();
    auto* pad = Place(assets->trSpeedUpPrefab, {kLane, 0, kContentZ + 10})
                    .GetComponent<PlatformTriggerController>();
    auto* c = Place(assets->trCollectibleMovingPrefab, {kLane, 0, kContentZ + 20})
                  .GetComponent<CollectibleController>();
    Frames(1);
    FirstTouch();
    // Makes sure everything is on and the collectible is running; otherwise the checks for off
    // below would pass without the event doing anything.
    ASSERT_TRUE(obstacle->IsEnabled() && pad->IsEnabled() && c->IsEnabled() && c->IsFollowing());
    // Raised by itself instead of through a new game, so the placed objects can still be read and
    // the event alone must switch them off.
    motor().OnPrepareNewGame.Raise(false);
    EXPECT_FALSE(obstacle->IsEnabled());
    EXPECT_FALSE(pad->IsEnabled());
    EXPECT_FALSE(c->IsEnabled());
    EXPECT_FALSE(c->IsFollowing());
    EXPECT_EQ(c->splineFollower->followSpeed(), 0);
}

// Bonus roads

class BonusRoadTest : public RoadContentTest {
  protected:
    // Index 0 is the road that logs itself as BonusRoadSplineLeft. The result is null if the
    // spline's object has no such controller.
    game::BonusSplineController* Road(int i) {
        return lm().ascBonusRoadSplines[i]->object().GetComponent<game::BonusSplineController>();
    }
};

TEST_F(BonusRoadTest, BothRoadsAreBuiltAndSwitchedOff) {
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        game::BonusSplineController* road = Road(i);
        ASSERT_NE(road, nullptr);
        EXPECT_FALSE(road->object().activeInHierarchy());
        ASSERT_EQ(road->aJunctions.size(), 1u);
        game::JunctionSwitch* sw = road->aJunctions.front();
        ASSERT_EQ(sw->bridges.size(), 1u);
        EXPECT_FALSE(sw->bridges.front().active);
        auto* node = sw->object().GetComponent<engine::Node>();
        ASSERT_NE(node, nullptr);
        // The node joins point 2 of the main road to point 0 of the bonus road, which is where a
        // runner can change from one to the other.
        EXPECT_TRUE(node->HasConnection(lm().spline, 2)) << "off the main road at z 100";
        EXPECT_TRUE(node->HasConnection(lm().ascBonusRoadSplines[i], 0));
        ASSERT_NE(road->splineMesh, nullptr);
        EXPECT_EQ(road->splineMesh->clipFrom(), 0);
    }
    log.Clear();
    // Names road 0 itself, the one road that would react if it were switched on.
    hub().PlayerPassedBonusRoad(Road(0));
    EXPECT_FALSE(log.Has("OnPlayerPassedBonusRoad entry")) << "switched off roads do not listen";
}

TEST_F(BonusRoadTest, APassedRoadVanishesFromItsStartAndItsCollectiblesShrinkInTurn) {
    game::BonusSplineController* road = Road(0);
    road->object().SetActive(true);
    // Enabling the road is what opens the bridge at its junction, as the next check shows;
    // activating its object makes it hear the hub.
    road->SetEnabled(true);
    ASSERT_TRUE(road->aJunctions.front()->bridges.front().active);
    std::vector<Object*> collectibles;
    for (int i = 0; i < 2; ++i) {
        collectibles.push_back(&Place(assets->trCollectibleStandingPrefab,
                                      {-12, 0, 120.0f + 20.0f * static_cast<float>(i)}));
        road->AddCollectible(collectibles.back()->GetComponent<CollectibleController>());
    }
    // A null collectible is dropped and not stored, so the list stays at two.
    road->AddCollectible(nullptr);
    ASSERT_EQ(road->listCollectibles.size(), 2u);
    log.Clear();
    // The live road hears that another road was passed and logs the entry, but it must not begin
    // to vanish, so the line with its own name stays absent.
    hub().PlayerPassedBonusRoad(Road(1));
    EXPECT_EQ(log.Count("OnPlayerPassedBonusRoad entry"), 1u) << "only the live road listens";
    EXPECT_FALSE(log.Has("OnPlayerPassedBonusRoad bsd: BonusRoadSplineLeft"));
    hub().PlayerPassedBonusRoad(road);
    EXPECT_EQ(log.Count("OnPlayerPassedBonusRoad bsd: BonusRoadSplineLeft"), 1u);

    Frames(20);  // a third of a second: the first has shrunk, the second waits its second
    EXPECT_FALSE(collectibles[0]->activeSelf());
    EXPECT_TRUE(collectibles[1]->activeSelf());
    EXPECT_GT(road->splineMesh->clipFrom(), 0);
    EXPECT_LT(road->splineMesh->clipFrom(), 1);
    // 80 frames in all, or 1.33 seconds. The second collectible starts a second after the pass and
    // has had 20 frames to shrink.
    Frames(60);
    EXPECT_FALSE(collectibles[1]->activeSelf());
    Frames(45);  // past two seconds
    // 125 frames after the pass the clip has run through the whole road. It ends at exactly 1, and
    // no vertices are left to draw.
    EXPECT_EQ(road->splineMesh->clipFrom(), 1);
    EXPECT_TRUE(road->splineMesh->vertices().empty());
    const Object* vfx = eng->scene().Find("VFX_Bonus_Road_Destroy");
    ASSERT_NE(vfx, nullptr);
    const engine::Spline* s = lm().ascBonusRoadSplines[0];
    // The effect appears one unit above the road's last point, the end that vanishes last.
    EXPECT_EQ(vfx->transform().position(), s->GetPointPosition(s->PointCount() - 1) + Vec3::Up());

    // A new game has to undo all of it: the list is emptied, the bridge closed and the whole road
    // shown again.
    motor().OnPrepareNewGame.Raise(false);
    EXPECT_TRUE(road->listCollectibles.empty());
    EXPECT_FALSE(road->aJunctions.front()->bridges.front().active);
    EXPECT_EQ(road->splineMesh->clipFrom(), 0);
}

TEST_F(BonusRoadTest, AJunctionWithoutBridgesAndARoadWithoutCollectiblesAreLeftAlone) {
    game::BonusSplineController* road = Road(1);
    auto* bare = eng->scene().CreateObject("BareJunction").AddComponent<game::JunctionSwitch>();
    // The junction without bridges and the null entry go behind the real one, which must still
    // have its bridge opened.
    road->aJunctions.push_back(bare);
    road->aJunctions.push_back(nullptr);
    road->SetEnabled(true);
    EXPECT_TRUE(bare->bridges.empty());
    EXPECT_TRUE(road->aJunctions.front()->bridges.front().active);

    // The road is activated before the sequence is started on it. With an empty list the sequence
    // ends inside StartSequence, so no frame is needed before asking whether it still runs.
    road->object().SetActive(true);
    engine::SequenceHandle h = road->StartSequence(road->AnimatedHideCollectibles(2));
    EXPECT_FALSE(road->IsSequenceRunning(h)) << "nothing to hide: done at once";
}

// Enemies

TEST_F(RoadContentTest, EnemyPartsWearColoursFromTheirListAndAFillHidesTheFrontParts) {
    Object& go = Place(assets->trEnemyPrefab, {kLane, 0, kContentZ});
    auto* parts = go.GetComponent<game::EnemyBodyPartsController>();
    ASSERT_EQ(parts->smrParts.size(), static_cast<size_t>(game::kEnemyBodyParts));
    const engine::PropertyId color = engine::PropertyToId("_Color");
    // The colours are picked from a list, so each part is only required to wear one that is on it.
    // No frame has run yet, which means the parts are coloured as soon as they are made.
    for (engine::SkinnedMeshRenderer* smr : parts->smrParts) {
        const engine::Color c = smr->EffectiveColor(color, 0);
        EXPECT_NE(
            std::find(parts->acolRubberbandColors.begin(), parts->acolRubberbandColors.end(), c),
            parts->acolRubberbandColors.end());
    }
    auto* enemy = go.GetComponent<game::EnemyController>();
    Frames(1);
    EXPECT_EQ(enemy->nLayerPlayer, engine::Layers::NameToLayer("Player"));
    EXPECT_EQ(enemy->nLayerBullet, engine::Layers::NameToLayer("Bullet"));
    // Two lookups of an unknown layer name would also agree with each other, so the index itself
    // has to be a real one.
    EXPECT_GE(enemy->nLayerBullet, 0);

    // How many parts there are, how full they are in percent, and which of them are shown from
    // front to back.
    struct Row {
        int nParts, nFill;
        std::vector<bool> shown;
    };
    // A copy and not a reference, because each row cuts the controller's own list down and the
    // next one needs the full set again.
    const std::vector<engine::SkinnedMeshRenderer*> all = parts->smrParts;
    for (const Row& r :
         {Row{4, 50, {false, false, true, true}}, Row{4, 100, {true, true, true, true}},
          Row{4, 0, {false, false, false, false}}, Row{3, 50, {false, false, true}},
          Row{6, 150, {true, true, true, true, true, true}}}) {
        SCOPED_TRACE(std::to_string(r.nParts) + " parts at " + std::to_string(r.nFill));
        // Earlier rows leave renderers switched on or off, so the update has to set both states:
        // the row at 100 must bring back the two parts hidden at 50.
        parts->smrParts.assign(all.begin(), all.begin() + r.nParts);
        parts->nFillAmount = r.nFill;
        // Only whole parts are shown, counted from the back: 3 parts at 50 make 1.5, so one is
        // shown and the two in front are hidden. A fill of 150 shows all six and asks for no more.
        parts->UpdateBodyPartFillRates();
        std::vector<bool> shown;
        for (engine::SkinnedMeshRenderer* smr : parts->smrParts) shown.push_back(smr->enabled());
        EXPECT_EQ(shown, r.shown);
    }
    parts->smrParts.clear();
    parts->UpdateBodyPartFillRates();  // nothing to show or hide
}

}  // namespace
