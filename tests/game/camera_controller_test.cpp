#include "game/runner/camera_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/camera.h"
#include "game/runner/player_controller.h"
#include "support/game_fixture.h"

namespace {

using engine::Vec3;
using game::CameraController;
using game::Stage;

class CameraControllerTest : public testsupport::GameFixture {
  protected:
    void SetUp() override {
        Boot();
        Frames(4);
    }
    CameraController& cam() { return *CameraController::Instance(); }
    engine::Transform& rig() { return cam().transform(); }
    // Degrees the rig looks down from the horizon, read off its forward axis (Euler angles
    // lose precision next to straight down).
    float Tilt() {
        Vec3 f = rig().localRotation() * Vec3::Forward();
        return std::atan2(-f.y, f.z) * engine::kRad2Deg;
    }
    engine::Object& Target(Vec3 at) {
        engine::Object& o = eng->scene().CreateObject("Target");
        o.transform().SetPosition(at);
        return o;
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60)); }
};

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(CameraControllerTest, TheBoardIsSeenStraightDownAndOrthographic) {
    ASSERT_NE(cam().camera, nullptr);
    EXPECT_EQ(cam().camera, engine::Camera::main());
    EXPECT_TRUE(cam().camera->orthographic());
    EXPECT_EQ(cam().camera->orthographicSize, 10);
    EXPECT_NEAR(Tilt(), 90, 1e-3);
    EXPECT_FALSE(cam().bFollowingPlayer);
    EXPECT_EQ(cam().stage, Stage::Merge);
}

TEST_F(CameraControllerTest, EachStageFramesItsViewAndMergeLeavesTheRigWhereItIs) {
    struct Row {
        Stage stage;
        bool bOrtho;
        float fFromTilt, fTilt;
        Vec3 v3Offset;  // once the stage's second has passed
        bool bFollowing;
    };
    const Vec3 offsetDefault = cam().v3StartOffsetDefault;
    for (Row r : {Row{Stage::PreRun, false, 90, 65, {0, 14.5f, -8}, true},
                  Row{Stage::LevelRun, false, 65, 38.5f, {0, 13.5f, -12}, true},
                  Row{Stage::Merge, true, 90, 90, offsetDefault, false}}) {
        SCOPED_TRACE(std::string(game::ToString(r.stage)));
        Vec3 before = rig().localPosition();
        lm().SetStage(r.stage, true);
        EXPECT_NEAR(Tilt(), r.fFromTilt, 1e-2) << "the tilt starts from its own angle at once";
        if (r.stage == Stage::Merge) {
            EXPECT_EQ(rig().localPosition(), before);
        }
        Seconds(1.1f);
        EXPECT_NEAR(Tilt(), r.fTilt, 1e-2);
        EXPECT_EQ(cam().camera->orthographic(), r.bOrtho);
        EXPECT_EQ(cam().v3StartOffset, r.v3Offset);
        EXPECT_EQ(cam().bFollowingPlayer, r.bFollowing);
        if (r.bOrtho) {
            EXPECT_EQ(cam().camera->orthographicSize, 10);
        }
    }
}

TEST_F(CameraControllerTest, TheRunFollowsTheLevelsPlayer) {
    lm().SetStage(Stage::LevelRun, true);
    EXPECT_EQ(cam().goPlayer.Get(), &game::PlayerController::Instance()->object());
}

TEST_F(CameraControllerTest, DuringThePreRunTheCameraKeepsToTheRoadsCentreLine) {
    lm().SetStage(Stage::PreRun, true);
    cam().SetPlayer(&Target({3, 0, 20}), false);
    Seconds(4);
    // Behind and above the battery by the offset, but on x = 0 whatever its x.
    ExpectNear(rig().position(), {0, 14.5f, 12}, 1e-2f);
}

TEST_F(CameraControllerTest, AtTheRoadsEndTheCameraComesCloserAndStaysCentred) {
    lm().SetStage(Stage::LevelRun, true);
    engine::Object& runner = Target({2, 0, 100});
    cam().SetPlayer(&runner, false);
    Seconds(4);
    EXPECT_NEAR(rig().position().x, 2, 1e-2) << "the run follows the runner sideways";

    hub().PlayerReachedRoadEnd(1.0);
    runner.transform().SetPosition({-3, 0, 110});
    Seconds(4);
    ExpectNear(rig().position(), {0, 13.5f + 2, 110 - 12 - 5.5f}, 1e-2f);
    EXPECT_NEAR(Tilt(), 30.5f, 1e-2);
}

TEST_F(CameraControllerTest, ATargetSetWithAResetPutsTheRigBackAndAGoneTargetCountsAsNone) {
    lm().SetStage(Stage::PreRun, true);
    engine::Object& battery = Target({0, 0, 30});
    cam().SetPlayer(&battery, true);
    EXPECT_EQ(rig().localPosition(), (Vec3{0, 14.5f, 2}));
    EXPECT_FALSE(cam().bFollowingPlayer);
    Seconds(1);
    EXPECT_EQ(rig().localPosition(), (Vec3{0, 14.5f, 2})) << "no following until the next stage";

    cam().SetFollowingPlayer(true);
    eng->scene().Destroy(battery);
    cam().SetPlayer(&battery, false);
    EXPECT_EQ(cam().goPlayer.Get(), nullptr);
    Frames(2);

    // A followed target that goes away just stops the following.
    engine::Object& next = Target({0, 0, 40});
    cam().SetPlayer(&next, false);
    Frames(2);
    eng->scene().Destroy(next);
    Frames(2);
    Vec3 still = rig().position();
    Frames(10);
    EXPECT_EQ(rig().position(), still);
}

TEST_F(CameraControllerTest, GameEventsSetTheFlagsAndANewGameStartsOver) {
    lm().SetStage(Stage::LevelRun, true);
    hub().PlayerReachedRoadEnd(1.0);
    cam().OnFirstTouchOccured();
    EXPECT_TRUE(cam().bRunStarted);
    motor().FinishGame(true);
    EXPECT_FALSE(cam().bFollowingPlayer);

    motor().StartGameInstantly(false);
    EXPECT_FALSE(cam().bRunStarted);
    EXPECT_FALSE(cam().bIsPlayerReachedRoadEnd);
    EXPECT_TRUE(cam().camera->orthographic());
    EXPECT_NEAR(Tilt(), 90, 1e-3);
    Frames(5);
    EXPECT_EQ(cam().stage, Stage::Merge);
    EXPECT_EQ(rig().localPosition(), (Vec3{0, 14.5f, 2})) << "the new player resets the rig";
}

}  // namespace
