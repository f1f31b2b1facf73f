/*
 * Drives movement components made by the tests on the level's real road, and checks steering,
 * speeds, jumps, falls, junctions and the walk to the podium. A component takes its tuning when it
 * starts, so tests change level data before making a runner. Drag input is stored first and spent
 * later: SplineMove uses it on the road, TransformMove past the road's end. Nothing calls these
 * two for a runner of the tests, so Run and Walk call them after each frame. One game serves a
 * whole test, hence the loops destroy their runners rather than boot again.
 */
#include "game/runner/player_movement_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/layers.h"
#include "engine/input/drag_gesture.h"
#include "engine/spline/node.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_follower.h"
#include "game/level/bonus_spline_controller.h"
#include "game/level/junction_switch.h"
#include "game/level/platform_trigger_controller.h"
#include "game/runner/player_controller.h"
#include "support/game_fixture.h"

namespace {

using engine::SplineDirection;
using engine::Vec2;
using engine::Vec3;
using game::JunctionSwitch;
using game::MovementSpline;
using game::PlayerMovementController;

// Passed by hand to the movement steps and meant to match the length of one fixture frame. If the
// two differed, timers run by frames and distances run by steps would drift apart.
constexpr float kDt = 1.0f / 60;

// Runners of our own on the level's road, apart from the level's player; the hub, the
// tuning and the road are the real ones.
class PlayerMovementTest : public testsupport::GameFixture {
  protected:
    // A fatal failure here keeps the test body from running, so the tests may use the road and a
    // playing game without checking again.
    void SetUp() override {
        Boot();
        Frames(4);
        ASSERT_TRUE(motor().IsPlaying());
        ASSERT_NE(lm().spline, nullptr);
    }

    // The extra frame lets the component start, which is when it picks up the road and its tuning.
    // Changes to the level data after this call come too late for it. The scene owns the runner.
    PlayerMovementController& NewRunner(const char* name = "TestRunner") {
        engine::Object& o = eng->scene().CreateObject(name);
        auto* m = o.AddComponent<PlayerMovementController>();
        Frames(1);  // started
        return *m;
    }
    // Frames with the runner's road step after each, as the player drives it.
    void Run(PlayerMovementController& m, float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) {
            Frames(1);
            m.SplineMove(kDt);
        }
    }
    // The counterpart of Run for the stretch after the road, where the runner moves by its
    // transform and no longer along a spline. It counts frames so that distances can be checked to
    // the step.
    void Walk(PlayerMovementController& m, int frames) {
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            m.TransformMove(kDt);
        }
    }
    game::PlatformTriggerController& Trigger(game::PlatformTriggerType type) {
        auto* t = eng->scene().CreateObject("Pad").AddComponent<game::PlatformTriggerController>();
        t->platformTriggerType = type;
        return *t;
    }
};

TEST(PlayerMovementSmoothing, ShareOfStoredDragAppliedPerStep) {
    struct Row {
        float d, t, f;
    };
    // The share is 1 - exp(-rate * time). A negative rate means no smoothing and gives 1 even when
    // no time has passed, while a rate or time of zero gives 0. A very large rate comes out as 1
    // too.
    for (Row r : {Row{-1, kDt, 1}, Row{-50, 0, 1}, Row{0, kDt, 0}, Row{50, 0, 0},
                  Row{50, kDt, 1 - std::exp(-50.0f / 60)}, Row{1e6f, kDt, 1}}) {
        SCOPED_TRACE(std::to_string(r.d) + " over " + std::to_string(r.t));
        EXPECT_FLOAT_EQ(PlayerMovementController::SmoothingFactor(r.d, r.t), r.f);
    }
    // Pinned as a plain number as well: 50 / 60 is 0.8333 and exp(-0.8333) is 0.4346, which leaves
    // 0.5654. This way a mistake made in both the code and the formula above would still show.
    EXPECT_NEAR(PlayerMovementController::SmoothingFactor(50, kDt), 0.5654f, 1e-4f);
}

TEST_F(PlayerMovementTest, CreationTakesTheTuningAndTheRoadAndWaits) {
    PlayerMovementController& m = NewRunner();
    const game::LevelMetaDataSO& meta = lm().levelMetaData;
    EXPECT_EQ(m.fDefaultFollowSpeed, meta.fPlayerForwardSpeedDefault);
    EXPECT_EQ(m.fCleaningStageFollowSpeed, meta.fPlayerForwardSpeedInCleaningStage);
    EXPECT_EQ(m.Multiplier, meta.fPlayerMovementSwerveMultiplierDefault);
    ASSERT_NE(m.splineFollower, nullptr);
    ASSERT_NE(m.dragSource, nullptr);
    EXPECT_EQ(m.splineFollower->spline(), lm().spline);
    // Following and speed are separate: the runner is already attached and following, but at speed
    // 0, until the first touch gives it the road speed. Finishing the game takes both away.
    EXPECT_EQ(m.GetFollowSpeed(), 0);
    EXPECT_TRUE(m.IsFollowing());
    EXPECT_EQ(m.fAllowedHorizontalMovementLength, 4);

    m.OnFirstTouchOccured();
    EXPECT_TRUE(log.Has("splineMovement OnLevelRunStarted"));
    EXPECT_EQ(m.GetFollowSpeed(), meta.fPlayerForwardSpeedDefault);
    m.OnFinishGame(true);
    EXPECT_FALSE(m.IsFollowing());
    EXPECT_EQ(m.GetFollowSpeed(), 0);
}

TEST_F(PlayerMovementTest, ForwardSpeedsThatCannotMoveTheRunnerFallBackToTheDefaults) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN needs its own row because it compares false with everything, so a plain test for zero or
    // less would let it through.
    for (float bad : {0.0f, -3.0f, nan}) {
        SCOPED_TRACE(bad);
        log.Clear();
        // Set before the runner is made, since it reads these speeds on starting. Both are
        // spoiled, because the road and the finish blocks each have a speed of their own.
        lm().levelMetaData.fPlayerForwardSpeedDefault = bad;
        lm().levelMetaData.fPlayerForwardSpeedInMultipliersStep = bad;
        PlayerMovementController& m = NewRunner();
        EXPECT_EQ(m.fDefaultFollowSpeed, 6);
        m.OnFirstTouchOccured();
        EXPECT_EQ(m.GetFollowSpeed(), 6);
        // The warning has to appear exactly once for the runner, with the unusable value in it.
        // The log is cleared at the top of the loop, so earlier rows do not count.
        EXPECT_EQ(log.Count("<color='orange'>PlayerMovementController</color>: "
                            "fPlayerForwardSpeedDefault = " +
                            engine::FormatFloat(bad) + " cannot be used; using 6"),
                  1u);

        // The walk over the finish blocks still gets somewhere.
        m.OnPlayerReachedRoadEnd(1);
        const float z = m.transform().position().z;
        Walk(m, 6);
        // Six frames at 6 units a second make 0.6 units. With the bad value the runner would stand
        // still, walk backwards or end up at NaN.
        EXPECT_NEAR(m.transform().position().z - z, 6 * 6 * kDt, 1e-3f);
        eng->scene().Destroy(m.object());
    }
}

TEST_F(PlayerMovementTest, SteeringStaysInsideTheBandOfItsSplineAndDropsStepsThatLeaveIt) {
    struct Row {
        MovementSpline spline;
        float x, step, expected;
    };
    // The band is -4 to 4 on the main road, -4 to 0 on the left one and 0 to 4 on the right one,
    // edges included. A step that would end outside is dropped whole: from -3.5 a step of -0.75
    // would reach -4.25, so the runner stays at -3.5.
    const Row rows[] = {
        {MovementSpline::MAIN, 3.75f, 0.5f, 3.75f},  // 4.25 is past L: dropped, not clipped
        {MovementSpline::MAIN, 3.5f, 0.5f, 4},       // the edge itself is inside
        {MovementSpline::MAIN, -3.5f, -0.75f, -3.5f},
        {MovementSpline::MAIN, 0, -4, -4},
        {MovementSpline::LEFT, -1, 0.5f, -0.5f},
        {MovementSpline::LEFT, -0.5f, 1, -0.5f},  // would cross the centre line
        {MovementSpline::LEFT, -3.5f, -1, -3.5f},
        {MovementSpline::LEFT, -0.5f, 0.5f, 0},
        {MovementSpline::RIGHT, 0.5f, -1, 0.5f},
        {MovementSpline::RIGHT, 0.5f, 3.5f, 4},
        {MovementSpline::RIGHT, 3.5f, 1, 3.5f},
    };
    PlayerMovementController& m = NewRunner();
    m.Dampening = -1;  // everything stored is applied in one step
    lm().fVertOffset = 0.25f;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(static_cast<int>(r.spline)) + ": " + std::to_string(r.x) +
                     " + " + std::to_string(r.step));
        m.movementSpline = r.spline;
        m.splineFollower->SetMotionOffset({r.x, 0});
        // The vertical part is there to be ignored: on the road the height comes from the level's
        // offset of 0.25 and not from the finger.
        m.remainingDelta = {r.step, 0.5f};
        m.SplineMove(kDt);
        EXPECT_EQ(m.splineFollower->motionOffset().x, r.expected);
        EXPECT_EQ(m.splineFollower->motionOffset().y, 0.25f) << "the road height, not the drag";
        EXPECT_EQ(m.remainingDelta, (Vec2{0, 0})) << "a dropped step is used up all the same";
    }

    // With smoothing, a share is applied (or dropped) and the rest waits for later frames.
    m.Dampening = 50;
    m.movementSpline = MovementSpline::MAIN;
    m.splineFollower->SetMotionOffset({3.75f, 0});
    // With a share of 0.5654 the step is about 5.65, which leads far past the edge from 3.75 and
    // is dropped. That share still counts as spent, so about 4.35 remains stored.
    m.remainingDelta = {10, 0};
    const float f = PlayerMovementController::SmoothingFactor(50, kDt);
    m.SplineMove(kDt);
    EXPECT_EQ(m.splineFollower->motionOffset().x, 3.75f);
    EXPECT_FLOAT_EQ(m.remainingDelta.x, 10 * (1 - f));
    // The same smoothing from the centre, where the step fits: the offset takes the share and the
    // rest stays stored.
    m.splineFollower->SetMotionOffset({0, 0});
    m.remainingDelta = {1, 0};
    m.SplineMove(kDt);
    EXPECT_FLOAT_EQ(m.splineFollower->motionOffset().x, f);
    EXPECT_FLOAT_EQ(m.remainingDelta.x, 1 - f);

    // Each frame takes the share of its own rate and frame time, however the last ones were.
    struct Step {
        float d, t;
    };
    // Rate and time change separately from row to row, and the last row returns to a pair used
    // before the loop. A share remembered from an earlier frame would give a wrong offset in at
    // least one of them.
    for (Step st : {Step{50, 2 * kDt}, Step{20, 2 * kDt}, Step{20, kDt}, Step{50, kDt}}) {
        SCOPED_TRACE(std::to_string(st.d) + " per s over " + std::to_string(st.t) + " s");
        m.Dampening = st.d;
        m.splineFollower->SetMotionOffset({0, 0});
        m.remainingDelta = {1, 0};
        m.SplineMove(st.t);
        // Written as the stored drag less what is left of it, in the order that gives the same
        // rounding. The comparison is exact, and the plain share could differ in the last bit.
        EXPECT_EQ(m.splineFollower->motionOffset().x,
                  1 - 1 * (1 - PlayerMovementController::SmoothingFactor(st.d, st.t)));
    }
}

TEST_F(PlayerMovementTest, TheBandIsHalfTheRoadLessAMarginAndNeverInsideOut) {
    struct Row {
        float fRoadWidth, L;
    };
    // Half the width less 1, but not below 0: a width of 10 gives 4, 3 gives 0.5, and 1 would give
    // -0.5 and is held at 0. A negative limit would turn the band inside out, with its left edge
    // to the right of the right one.
    for (Row r : {Row{10, 4}, Row{3, 0.5f}, Row{2, 0}, Row{1, 0}, Row{0, 0}}) {
        SCOPED_TRACE(r.fRoadWidth);
        datas().fRoadChunksWidth = r.fRoadWidth;
        PlayerMovementController& m = NewRunner();
        EXPECT_EQ(m.fAllowedHorizontalMovementLength, r.L);
        // A narrow road still lets nothing past its band.
        m.Dampening = -1;
        m.remainingDelta = {0.25f, 0};
        m.SplineMove(kDt);
        // A quarter unit fits the bands of 4 and 0.5 and is taken. In the bands of width zero it
        // is dropped and the runner stays on the centre line.
        EXPECT_EQ(m.splineFollower->motionOffset().x, r.L >= 0.25f ? 0.25f : 0.0f);
        // Removed so that runners of earlier rows, made with another road width, do not live on
        // beside the next one.
        eng->scene().Destroy(m.object());
    }
}

TEST_F(PlayerMovementTest, DragsAreMappedOntoTheDirectionsScaledAndStored) {
    PlayerMovementController& m = NewRunner();
    m.Multiplier = 0.5f;
    struct Row {
        const char* name;
        engine::Space space;
        float fYaw;  // degrees the moved object is turned
        Vec3 b;
        bool bScaleByTime;
        Vec2 drag, stored;
    };
    // With a multiplier of 0.5 a drag of 4 is stored as 2. Only the x and y of the resulting
    // direction are kept, so a part pointing forward is lost. In self space the runner's turn
    // applies first: at 180 degrees right becomes left, at 90 it points along the road and nothing
    // remains. Scaled by time, 60 * 0.5 / 60 gives 0.5.
    const Row rows[] = {
        {"world x", engine::Space::World, 0, {}, false, {4, 6}, {2, 0}},
        {"y onto up", engine::Space::World, 0, Vec3::Up(), false, {4, 6}, {2, 3}},
        {"y onto forward is dropped",
         engine::Space::World,
         0,
         Vec3::Forward(),
         false,
         {0, 6},
         {0, 0}},
        {"self, turned around", engine::Space::Self, 180, {}, false, {4, 0}, {-2, 0}},
        {"self, turned to the side", engine::Space::Self, 90, {}, false, {4, 0}, {0, 0}},
        {"per second", engine::Space::World, 0, {}, true, {60, 0}, {0.5f, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        m.Space = r.space;
        m.DirectionB = r.b;
        m.ScaleByTime = r.bScaleByTime;
        m.transform().SetLocalEulerAngles({0, r.fYaw, 0});
        // Starts each row from nothing, so what is stored afterwards comes from this drag alone.
        m.remainingDelta = {};
        m.TranslateAB(r.drag);
        // A turn by 90 or 180 degrees leaves tiny remainders where a zero is expected, so an exact
        // comparison would fail.
        EXPECT_NEAR(m.remainingDelta.x, r.stored.x, 1e-5f);
        EXPECT_NEAR(m.remainingDelta.y, r.stored.y, 1e-5f);
    }
}

TEST_F(PlayerMovementTest, AFingerMovedOnTheScreenSteersTheRunner) {
    PlayerMovementController& m = NewRunner();
    const float fMultiplier = m.Multiplier;
    eng->input().TouchDown(0, {540, 960});
    // The finger needs a frame of its own at the starting point. The drag is the difference
    // between two frames, here 50 along x.
    Frames(1);
    eng->input().TouchMove(0, {590, 960});
    Frames(1);
    EXPECT_FLOAT_EQ(m.remainingDelta.x, 50 * fMultiplier);
    eng->input().TouchUp(0);
    Frames(1);
    m.Dampening = -1;
    // The drag outlives the lifted finger, since only a movement step uses it up. It all lands in
    // one step, which works only while 50 times the multiplier stays within the band of 4.
    m.SplineMove(kDt);
    EXPECT_FLOAT_EQ(m.splineFollower->motionOffset().x, 50 * fMultiplier);
}

TEST_F(PlayerMovementTest, SpeedUpsStackInTimeAndEndAtTheRoadSpeed) {
    PlayerMovementController& m = NewRunner();
    m.OnFirstTouchOccured();
    auto& pad = Trigger(game::PlatformTriggerType::SpeedUp);
    m.OnPlayerHitPlatformTrigger(&pad);
    // The pad raises the road speed from 6 to 7.5 at once, before any step has run.
    EXPECT_EQ(m.GetFollowSpeed(), 7.5f);
    Run(m, 1);
    m.OnPlayerHitPlatformTrigger(&pad);  // 2 s left plus 3
    EXPECT_NEAR(m.fSpeedUpTimer, 5, 1e-3f);
    // Stops just short of the 5 seconds left, and the next 0.2 s carry it past them. Checking on
    // both sides pins down the moment at which the speed falls back.
    Run(m, 4.9f);
    EXPECT_EQ(m.GetFollowSpeed(), 7.5f);
    Run(m, 0.2f);
    EXPECT_EQ(m.GetFollowSpeed(), 6);
    // The timer ends at exactly 0 and not slightly below, so the next pad starts from a full 3
    // seconds.
    EXPECT_EQ(m.fSpeedUpTimer, 0);

    // Pads of no kind change nothing.
    m.OnPlayerHitPlatformTrigger(&Trigger(game::PlatformTriggerType::None));
    m.OnPlayerHitPlatformTrigger(nullptr);
    EXPECT_EQ(m.GetFollowSpeed(), 6);
    EXPECT_EQ(m.fSpeedUpTimer, 0);
}

TEST_F(PlayerMovementTest, AJumpRampLiftsTheModelForHalfASecondAndLandsItAfterOne) {
    // The jump moves the model holder of the level's player, so this test needs the component on
    // that player and not on a runner of its own. The holder is replaced by a fresh one whose
    // local height starts at 0.
    game::PlayerController* player = lm().player.Get();
    ASSERT_NE(player, nullptr);
    engine::Object& model = eng->scene().CreateObject("ModelHolder", &player->transform());
    player->trModelHolder = &model.transform();
    auto& m = *player->object().GetOrAddComponent<PlayerMovementController>();
    m.OnPlayerHitPlatformTrigger(&Trigger(game::PlatformTriggerType::JumpRamp));
    // Only the part from the arrow on is compared, because the text before it is not what this
    // test is about.
    EXPECT_EQ(log.lines.back().substr(log.lines.back().find(" -> ")),
              " -> jump start - fJumpUpDuration: 0.50");
    // Thirty frames are the 0.5 s of the way up, so the model is at the top, 7.5 units high. The
    // finish of the rise is logged by the following frame.
    Frames(30);
    EXPECT_NEAR(model.transform().localPosition().y, 7.5f, 1e-3f);
    Frames(1);
    bool bFinished = false;
    // Searches the whole log, as other lines may have been written after the one wanted.
    for (const std::string& l : log.lines)
        bFinished |= l.ends_with(" -> jump finish - fJumpUpDuration: 0.50");
    EXPECT_TRUE(bFinished);
    // Now 63 frames have passed in all, a little more than the full second of rise and fall.
    Frames(32);
    EXPECT_NEAR(model.transform().localPosition().y, 0, 1e-3f);
}

TEST_F(PlayerMovementTest, PushBackSlidesBackFacingForwardForASecond) {
    PlayerMovementController& m = NewRunner();
    m.OnFirstTouchOccured();
    m.ApplyObstaclePushBack();
    EXPECT_EQ(m.GetFollowSpeed(), -3);
    // The follower would normally turn the runner to face the way it moves. With that switched off
    // it slides backwards at -3 while still facing forward, and the setting has to come back when
    // the slide ends.
    EXPECT_FALSE(m.splineFollower->applyRotation());
    Run(m, 0.95f);
    EXPECT_EQ(m.GetFollowSpeed(), -3);
    // The first check was at 0.95 s, this one is at 1.05 s, so the slide is shown to last one
    // second. Afterwards the runner goes on at road speed without another touch.
    Run(m, 0.1f);
    EXPECT_EQ(m.GetFollowSpeed(), 6);
    EXPECT_TRUE(m.splineFollower->applyRotation());
}

TEST_F(PlayerMovementTest, AFailedRunnerStopsAndSlidesBackUnlessAttacked) {
    for (bool bIsAttacked : {false, true}) {
        SCOPED_TRACE(bIsAttacked ? "attacked" : "fallen");
        PlayerMovementController& m = NewRunner();
        m.OnFirstTouchOccured();
        m.AnimateFail(bIsAttacked);
        EXPECT_FALSE(m.IsFollowing());
        // Unlike the push back, this slide has a positive speed of 1.5 and a reversed direction.
        // Both then need resetting, or the runner would face a later move the wrong way round. An
        // attacked runner stops dead and keeps its direction and rotation.
        EXPECT_EQ(m.GetFollowSpeed(), bIsAttacked ? 0 : 1.5f);
        EXPECT_EQ(m.splineFollower->direction(),
                  bIsAttacked ? SplineDirection::Forward : SplineDirection::Backward);
        EXPECT_EQ(m.splineFollower->applyRotation(), bIsAttacked);
        // No movement step is called here, so the slide must be ended by the frames alone. At 63
        // frames its one second is over.
        Frames(63);
        EXPECT_EQ(m.GetFollowSpeed(), 0);
        EXPECT_EQ(m.splineFollower->direction(), SplineDirection::Forward);
        EXPECT_TRUE(m.splineFollower->applyRotation());
        eng->scene().Destroy(m.object());
    }
}

TEST_F(PlayerMovementTest, AFinishedLevelDriftsTheRunnerBackToTheCentreAndUpright) {
    PlayerMovementController& m = NewRunner();
    m.OnFirstTouchOccured();
    m.splineFollower->SetMotionOffset({4, 0.5f});
    m.splineFollower->SetRotationOffset({10, 20, 30});
    m.remainingDelta = {-2, 0};
    datas().bIsLevelFinished = true;
    m.SplineMove(kDt);
    // Each step keeps 95 percent, so 4 becomes 3.8 and tilts of 10 and 20 become 9.5 and 19. The
    // roll goes to 0 in one step, and the height is left as it was.
    EXPECT_FLOAT_EQ(m.splineFollower->motionOffset().x, 4 * 0.95f);
    EXPECT_EQ(m.splineFollower->motionOffset().y, 0.5f);
    EXPECT_FLOAT_EQ(m.splineFollower->rotationOffset().x, 10 * 0.95f);
    EXPECT_FLOAT_EQ(m.splineFollower->rotationOffset().y, 20 * 0.95f);
    EXPECT_EQ(m.splineFollower->rotationOffset().z, 0);
    // The drag is neither applied nor thrown away, unlike on the road, where a step uses up its
    // share even when it is dropped.
    EXPECT_EQ(m.remainingDelta, (Vec2{-2, 0})) << "no steering once the level is over";
}

TEST_F(PlayerMovementTest, PastTheRoadEndItWalksTheFinishBlocksToThePodiumOnce) {
    int nPodium = 0;
    hub().OnLevelEndPodiumReached.Subscribe(this, [&] { ++nPodium; });
    // Set before the runner exists, because the length of the finish stretch depends on it.
    datas().fRoadFinishPtsBlockLength = 0.5f;  // 20 blocks: 10 units
    PlayerMovementController& m = NewRunner();
    m.transform().SetPosition({1, 0, 300});
    m.OnPlayerReachedRoadEnd(1);
    // The follower is switched off, otherwise it would go on placing the runner on the spline and
    // fight with the steps by transform. The position at that moment is kept as the starting point
    // of the walk.
    EXPECT_FALSE(m.splineFollower->enabled());
    EXPECT_EQ(m.v3RoadEndPosition, (Vec3{1, 0, 300}));

    // Paused, it stands still even though it is called.
    motor().PauseGame();
    // The step itself has to check for the pause. These ten calls must not count towards the
    // distance either.
    Walk(m, 10);
    EXPECT_EQ(m.transform().position(), (Vec3{1, 0, 300}));
    motor().ResumeGame();

    // Steering: inside the band x and y move, outside nothing moves sideways.
    m.Dampening = -1;
    // From x = 1 a step of 2 reaches 3, inside the band, and y moves too. Repeated, it would reach
    // 5, past the limit of 4, so x and y are both dropped and the drag is used up.
    m.remainingDelta = {2, 0.5f};
    Walk(m, 1);
    EXPECT_FLOAT_EQ(m.transform().position().x, 3);
    EXPECT_FLOAT_EQ(m.transform().position().y, 0.5f);
    m.remainingDelta = {2, 0.5f};
    Walk(m, 1);
    EXPECT_FLOAT_EQ(m.transform().position().x, 3);
    EXPECT_FLOAT_EQ(m.transform().position().y, 0.5f);
    EXPECT_EQ(m.remainingDelta, (Vec2{0, 0}));

    // 6 units a second: 10 units take 100 frames.
    Walk(m, 96);
    // The two steering steps moved forward as well, so this is frame 98 and the podium is still
    // ahead. The next four frames pass the hundredth, with room for rounding.
    EXPECT_EQ(nPodium, 0);
    Walk(m, 4);
    EXPECT_EQ(nPodium, 1);
    EXPECT_TRUE(m.bIsPlayerStoppedAtLevelEndLine);
    const Vec3 at = m.transform().position();
    // Further steps neither move the runner nor announce the podium again, even though the
    // distance condition still holds.
    Walk(m, 10);
    EXPECT_EQ(m.transform().position(), at);
    EXPECT_EQ(nPodium, 1);
}

TEST_F(PlayerMovementTest, StoppedAtAnEndLineItStandsAndPullsTheModelBack) {
    game::PlayerController* player = lm().player.Get();
    ASSERT_NE(player, nullptr);
    engine::Object& model = eng->scene().CreateObject("ModelHolder", &player->transform());
    player->trModelHolder = &model.transform();
    // The model being pulled back belongs to the level's player, so the component has to sit on
    // that player too.
    auto& m = *player->object().GetOrAddComponent<PlayerMovementController>();
    m.OnPlayerReachedRoadEnd(1);
    m.OnPlayerStoppedAtLevelEndLine(nullptr, 10);
    const Vec3 at = m.transform().position();
    // Steps are still called while the model moves back, to show that the runner itself stands
    // although the finish walk had begun. At 31 frames the half second of the pull is over.
    for (int i = 0; i < 31; ++i) {
        Frames(1);
        m.TransformMove(kDt);
    }
    EXPECT_EQ(m.transform().position(), at);
    EXPECT_NEAR(model.transform().localPosition().z, -2, 1e-3f);
}

// A junction of our own between point 3 of the main road (z = 150) and point 1 of a bonus
// road, past the scene's own junctions.
class JunctionTest : public PlayerMovementTest {
  protected:
    // Connection 0 is the main road and 1 the bonus road, in the order they are added, and bridges
    // refer to them by these numbers. The bridge is left at its defaults, which have to lead from
    // the one to the other for the crossing test.
    JunctionSwitch& Junction(engine::Spline& bonus) {
        engine::Object& o = eng->scene().CreateObject("Junction");
        node = o.AddComponent<engine::Node>();
        node->AddConnection(*lm().spline, 3);
        node->AddConnection(bonus, 1);
        auto* j = o.AddComponent<JunctionSwitch>();
        j->bridges.push_back({});
        return *j;
    }
    // A runner just before the junction at road speed, at sideways offset x.
    PlayerMovementController& Approach(float x) {
        PlayerMovementController& m = NewRunner();
        engine::SplineFollower& f = *m.splineFollower;
        // One unit before point 3, so at z = 149. At 6 units a second the junction is reached
        // after ten steps, well within the half second the tests run.
        f.SetPercent(lm().spline->Travel(lm().spline->GetPointPercent(3), -1));
        f.SetMotionOffset({x, 0});
        m.OnFirstTouchOccured();
        return m;
    }
    // Takes the last junction off the roads while they still exist, before the base class clears
    // the scene away. The pointer is null if the test made no junction.
    void TearDown() override {
        if (node) node->ClearConnections();
        PlayerMovementTest::TearDown();
    }
    engine::Node* node = nullptr;
};

TEST_F(JunctionTest, TheRunnerTakesABonusRoadOnlyFromItsSideOfTheCentreLine) {
    struct Row {
        int nBonus;
        float x;
        bool bSwitches;
    };
    // The left road needs a negative offset and the right one a positive offset. Exactly on the
    // centre line neither is taken.
    for (Row r : {Row{0, -1, true}, Row{0, 1, false}, Row{0, 0, false}, Row{1, 1, true},
                  Row{1, -1, false}, Row{1, 0, false}}) {
        SCOPED_TRACE(std::to_string(r.nBonus) + " at " + std::to_string(r.x));
        engine::Spline& bonus = *lm().ascBonusRoadSplines[r.nBonus];
        auto* bsc = bonus.object().GetComponent<game::BonusSplineController>();
        // The roads outlive the rows, so a controller added in an earlier one is found again and
        // must not be doubled. Its junctions are replaced, since those of the earlier row are out
        // of use.
        if (!bsc) bsc = bonus.object().AddComponent<game::BonusSplineController>();
        JunctionSwitch& j = Junction(bonus);
        bsc->aJunctions = {&j};
        std::vector<engine::Spline*> switchedTo;
        std::vector<game::BonusSplineController*> passed;
        hub().OnPlayerSwitchedSpline.Subscribe(
            this, [&](game::PlayerController* p, engine::Spline* from, engine::Spline* to) {
                // The event names the level's player even though a runner of the test crossed,
                // because the movement component reports the global instance.
                EXPECT_EQ(p, game::PlayerController::Instance());
                EXPECT_EQ(from, lm().spline);
                switchedTo.push_back(to);
            });
        hub().OnPlayerPassedBonusRoad.Subscribe(
            this, [&](game::BonusSplineController* b) { passed.push_back(b); });

        PlayerMovementController& m = Approach(r.x);
        Run(m, 0.5f);  // 3 units: 2 past the junction
        const Vec3 at = m.transform().position();
        if (r.bSwitches) {
            EXPECT_EQ(m.splineFollower->spline(), &bonus);
            EXPECT_EQ(switchedTo, std::vector<engine::Spline*>{&bonus});
            EXPECT_TRUE(passed.empty());
            // It carries on as far past the junction as it had gone on the main road.
            EXPECT_NEAR(at.z, 152, 0.05f);
            // The sideways offset is carried over, so the runner is as far from the middle of the
            // new road as it was from the old one.
            EXPECT_NEAR(at.x, bonus.GetPointPosition(1).x + r.x, 1e-3f);
        } else {
            EXPECT_EQ(m.splineFollower->spline(), lm().spline);
            EXPECT_TRUE(switchedTo.empty());
            EXPECT_EQ(passed, std::vector<game::BonusSplineController*>{bsc});
            EXPECT_NEAR(at.z, 152, 0.05f);
        }
        EXPECT_FALSE(j.bridges[0].active) << "a bridge is used, or its road left behind, once";

        // A second runner finds the bridge closed.
        PlayerMovementController& again = Approach(r.x);
        Run(again, 0.5f);
        EXPECT_EQ(again.splineFollower->spline(), lm().spline);

        // The handlers refer to vectors that end with this row. Left subscribed, they would write
        // to dead memory when the next row's runner reaches its junction.
        hub().OnPlayerSwitchedSpline.Unsubscribe(this);
        hub().OnPlayerPassedBonusRoad.Unsubscribe(this);
        // The junction object stays in the scene, so it has to be taken off the roads, or the next
        // row would find two junctions at the same point.
        node->ClearConnections();
        eng->scene().Destroy(m.object());
        eng->scene().Destroy(again.object());
        Frames(1);
    }
}

TEST_F(JunctionTest, BridgesThatCannotBeCrossedAreSkipped) {
    struct Row {
        const char* name;
        JunctionSwitch::Bridge bridge;
    };
    using D = JunctionSwitch::Direction;
    // The two numbers pick connections of the node, of which there are two, so only 0 and 1 exist.
    // A bridge also needs two different ends, and its directions must suit the way the runner
    // travels.
    const Row rows[] = {
        {"inactive", {false, 0, 1, D::Forward, D::Forward}},
        {"one end", {true, 1, 1, D::Forward, D::Forward}},
        {"past the connections", {true, 0, 5, D::Forward, D::Forward}},
        {"negative", {true, -1, 0, D::Forward, D::Forward}},
        {"wrong way", {true, 0, 1, D::Forward, D::Backward}},
    };
    engine::Spline& bonus = *lm().ascBonusRoadSplines[0];
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        JunctionSwitch& j = Junction(bonus);
        j.bridges = {r.bridge};
        // At -1 the runner is on the side from which the left road may be taken, so its position
        // is not what keeps it from crossing.
        PlayerMovementController& m = Approach(-1);
        Run(m, 0.5f);
        EXPECT_EQ(m.splineFollower->spline(), lm().spline);
        // A skipped bridge is not used up: those that were active stay so.
        EXPECT_EQ(j.bridges[0].active, r.bridge.active);
        node->ClearConnections();
        eng->scene().Destroy(m.object());
        Frames(1);
    }
}

TEST_F(JunctionTest, SwitchingSetsTheSpeedOfTheNewSpline) {
    PlayerMovementController& m = NewRunner();
    m.OnFirstTouchOccured();
    struct Row {
        engine::Spline* to;
        MovementSpline spline;
        float fSpeed;
    };
    engine::Spline* other = eng->scene().CreateObject("Other").AddComponent<engine::Spline>();
    // One runner goes through the rows in this order. The unknown spline and the null one come
    // after the left road and expect its band and speed of 10. The main road then has to bring
    // both back before the right one is tried.
    for (Row r : {Row{lm().ascBonusRoadSplines[0], MovementSpline::LEFT, 10},
                  Row{other, MovementSpline::LEFT, 10}, Row{nullptr, MovementSpline::LEFT, 10},
                  Row{lm().spline, MovementSpline::MAIN, 6},
                  Row{lm().ascBonusRoadSplines[1], MovementSpline::RIGHT, 10}}) {
        m.OnPlayerSwitchedSpline(nullptr, nullptr, r.to);
        EXPECT_EQ(m.movementSpline, r.spline);
        EXPECT_EQ(m.GetFollowSpeed(), r.fSpeed);
    }
}

}  // namespace
