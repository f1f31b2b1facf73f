/*
 * Exercises the runner's characters in two settings. One fixture boots the game scene and builds
 * sub characters from their prefab, checking guns, hand collider, rope point, layers and dropped
 * pointers. The other builds a bare hierarchy in an empty scene and drives the animation
 * controllers. Both depend on stepped frames: a pointer drop or an animation trigger shows its
 * effect after later frames, so several tests check once before stepping and again after.
 */
#include "game/runner/sub_character_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/layers.h"
#include "engine/core/prefab.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "game/core/level_controller.h"
#include "game/core/level_manager.h"
#include "game/runner/character_animations_controller.h"
#include "game/runner/laser_beam_controller.h"
#include "game/runner/laser_pointer_controller.h"
#include "game/runner/player_controller.h"
#include "game/runner/player_interaction_controller.h"
#include "game/scene/runner_assets.h"
#include "support/game_fixture.h"
#include "support/log_capture.h"

namespace {

using engine::Vec3;
using game::LaserPointerController;
using game::PlayerAnimationsController;
using game::SubCharacterController;

// The tolerance applies to each axis separately, not to the distance between the points.
void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Four frames run before each test body, so the level manager and the player are looked up in a
// scene that has already been stepping.
class SubCharacterTest : public testsupport::GameFixture {
  protected:
    void SetUp() override {
        Boot();
        Frames(4);
    }
    // The position is set after instantiation, so the prefab is already built when it moves. The
    // object lives in the engine's scene, and callers get a plain reference that they must not
    // delete.
    SubCharacterController& MakeSub(Vec3 at = {}) {
        engine::Object& o = engine::Instantiate(game::MakeSubCharacterPrefab(), eng->scene());
        o.transform().SetPosition(at);
        return *o.GetComponent<SubCharacterController>();
    }
    std::vector<LaserPointerController*> Pointers(SubCharacterController& s) {
        std::vector<LaserPointerController*> out;
        s.object().GetComponentsInChildren(out, true);
        return out;
    }
};

TEST_F(SubCharacterTest, ItFindsEveryGunAndTheLeftHandsColliderWhenMade) {
    SubCharacterController& s = MakeSub();
    EXPECT_EQ(s.aLaserBeams.size(), 2u) << "one gun in each hand";
    ASSERT_NE(s.ccHandColliderLeft, nullptr);
    EXPECT_EQ(s.ccHandColliderLeft->object().name, "LeftHand")
        << "the hand's, not a pointer's capsule";
    EXPECT_NE(s.GetRopeConnectionPoint(), nullptr);
}

TEST_F(SubCharacterTest, ItSwitchesAndPowersEveryGunEvenInAHiddenHand) {
    SubCharacterController& s = MakeSub();
    Frames(2);
    // The left hand is put away, as in single shooting.
    s.aLaserBeams.front()->object().transform().parent()->parent()->object().SetActive(false);
    // The gun list was filled when the character was made, so hiding the front gun's grandparent
    // does not remove it. Both calls must still reach that gun, ready for when its hand is shown
    // again.
    s.Toggle(true);
    s.SetInitialPowerLevels(9);
    for (game::LaserBeamController* beam : s.aLaserBeams) {
        EXPECT_TRUE(beam->IsEnabled());
        EXPECT_EQ(beam->GetInitialPowerLevel(), 9);
    }
    EXPECT_TRUE(s.IsToggledOn());
    s.Toggle(false);
    // IsEnabled reports the beam's own switch, not whether its object is active: the front beam
    // read true above while its hand was hidden.
    for (game::LaserBeamController* beam : s.aLaserBeams) EXPECT_FALSE(beam->IsEnabled());
}

TEST_F(SubCharacterTest, TheLeftHandColliderTogglesAndABareSubCharacterIgnoresIt) {
    SubCharacterController& s = MakeSub();
    s.ToggleLeftHandCollider(false);
    EXPECT_FALSE(s.ccHandColliderLeft->enabled());
    s.ToggleLeftHandCollider(true);
    EXPECT_TRUE(s.ccHandColliderLeft->enabled());

    // With no children there is no collider, gun or rope point to find, so each call below has to
    // cope with a null pointer or an empty list.
    engine::Object& bare = eng->scene().CreateObject("Bare");
    auto* b = bare.AddComponent<SubCharacterController>();
    EXPECT_EQ(b->ccHandColliderLeft, nullptr);
    EXPECT_TRUE(b->aLaserBeams.empty());
    b->ToggleLeftHandCollider(true);
    b->Toggle(true);
    b->BreakRopeConnection();  // no rope point: nothing to leave behind
    EXPECT_EQ(b->GetRopeConnectionPoint(), nullptr);
}

TEST_F(SubCharacterTest, BreakingTheRopeLeavesItsPointWhereItStands) {
    SubCharacterController& s = MakeSub({2, 0, 30});
    engine::Transform* point = s.GetRopeConnectionPoint();
    // The world position is taken before the break, because changing the parent could otherwise
    // move the point without notice.
    const Vec3 at = point->position();
    s.BreakRopeConnection();
    EXPECT_EQ(point->parent(), lm().trLevelDestructiblesHolder);
    ExpectNear(point->position(), at);
    // Moving the character proves the point is detached: as a child it would have shifted by (-2,
    // 5, 20) along with it.
    s.transform().SetPosition({0, 5, 50});
    ExpectNear(point->position(), at);
}

TEST_F(SubCharacterTest, LeavingTheRunnerTakesItOffThePlayerLayer) {
    SubCharacterController& s = MakeSub();
    const int player = engine::Layers::NameToLayer("Player");
    // Without this precondition the layer checks at the end would pass even if the hand had never
    // been on the player layer.
    ASSERT_EQ(s.ccHandColliderLeft->object().layer, player);
    s.LeaveRunner();
    // Switching the collider back on after leaving must not return the hand to the player layer.
    s.ToggleLeftHandCollider(true);
    EXPECT_NE(s.object().layer, player);
    EXPECT_NE(s.ccHandColliderLeft->object().layer, player);
}

TEST_F(SubCharacterTest, PointersDropAFewTenthsAfterTheStopAndFallToTheGround) {
    SubCharacterController& s = MakeSub({1, 1, 40});
    // Collected before the drop, since a released pointer moves to the platform holder and a later
    // search of the character's children would miss it.
    std::vector<LaserPointerController*> pointers = Pointers(s);
    ASSERT_EQ(pointers.size(), 2u);
    for (LaserPointerController* p : pointers) {
        ASSERT_NE(p->col, nullptr);
        EXPECT_FALSE(p->col->enabled()) << "held pointers do not collide";
        EXPECT_EQ(p->rb, nullptr);
    }
    // Single shooting: the left hand is put away and its pointer stays.
    LaserPointerController* hidden = pointers.front();
    LaserPointerController* shown = pointers.back();
    hidden->transform().parent()->object().SetActive(false);

    // The stop starts the delay. At 60 frames a second, 18 frames are 0.3 s and the pointer is
    // still held; 6 more make 0.4 s and it is free, so the release falls between the two.
    hub().PlayerStoppedAtLevelEndLine(nullptr, 10);
    Frames(18);  // 0.3 s
    EXPECT_NE(shown->transform().parent(), lm().trLevelPlatformHolder);
    Frames(6);
    EXPECT_EQ(shown->transform().parent(), lm().trLevelPlatformHolder);
    // The body appears with the release: it was null while the pointer was held, and now gravity
    // carries the pointer down.
    ASSERT_NE(shown->rb, nullptr);
    EXPECT_TRUE(shown->rb->useGravity);
    EXPECT_TRUE(shown->col->enabled());
    EXPECT_NE(hidden->transform().parent(), lm().trLevelPlatformHolder);
    // One more second is enough to finish the fall, and the pointer must rest at the ground height
    // rather than pass through it.
    Frames(60);
    EXPECT_NEAR(shown->transform().position().y, LaserPointerController::kGroundHeight, 1e-3f);
}

TEST_F(SubCharacterTest, APointerWithoutACollierGetsOneSwitchedOff) {
    engine::Object& o = eng->scene().CreateObject("Pointer");
    auto* p = o.AddComponent<LaserPointerController>();
    ASSERT_NE(p->col, nullptr);
    // The controller must add the capsule to its own object and keep that same one, not a copy or
    // another object's.
    EXPECT_EQ(o.GetComponent<engine::CapsuleCollider>(), p->col);
    EXPECT_FALSE(p->col->enabled());
}

TEST_F(SubCharacterTest, TheInteractionControllerKnowsItsLayersAndItsRunner) {
    auto* player = game::PlayerController::Instance();
    ASSERT_NE(player, nullptr);
    game::PlayerInteractionController* ic = player->interactionController;
    ASSERT_NE(ic, nullptr);
    EXPECT_EQ(ic->player, player);
    EXPECT_EQ(ic->nLayerCollectible, engine::Layers::NameToLayer("Collectible"));
    EXPECT_EQ(ic->nLayerArmyGate, engine::Layers::NameToLayer("ArmyGate"));
    EXPECT_EQ(ic->nLayerPowerGate, engine::Layers::NameToLayer("PowerGate"));
    EXPECT_EQ(ic->nLayerBallista, engine::Layers::NameToLayer("Ballista"));
    for (int layer :
         {ic->nLayerCollectible, ic->nLayerArmyGate, ic->nLayerPowerGate, ic->nLayerBallista}) {
        // Checked before the shift, because shifting by a negative layer number is undefined.
        // Layer 8, for example, would be tested with the bit 1 << 8 = 256.
        ASSERT_GE(layer, 0);
        EXPECT_NE(ic->lmInteractables & (engine::LayerMask{1} << layer), 0u);
    }
    EXPECT_EQ(ic->lmInteractables & engine::Layers::GetMask("Player"), 0u);
}

// The animation controllers on a bare scene: a character with its animator on a child.
class AnimationsTest : public testing::Test {
  protected:
    // The scene's builder does nothing, so the objects in a test are the ones it creates itself.
    void SetUp() override {
        eng.RegisterScene("t", [](engine::Scene&) {});
        eng.LoadScene("t");
    }
    // The hero stays inactive while its child, animator and controller are put together, and is
    // activated last, so the controller starts with a complete hierarchy.
    template <class T = PlayerAnimationsController>
    T& Character(bool bWithAnimator = true) {
        engine::Object& o = eng.scene().CreateObject("Hero");
        o.SetActive(false);
        engine::Object& model = eng.scene().CreateObject("Model", &o.transform());
        if (bWithAnimator) animator = model.AddComponent<engine::Animator>();
        T* c = o.AddComponent<T>();
        o.SetActive(true);
        return *c;
    }
    // Reads the animator of the latest character built with one. It must not be called after
    // building only a character without an animator, as the pointer is then null.
    std::vector<std::string> Fired() const { return animator->recentTriggers(); }

    // Declared before the engine, so it is constructed first and destroyed last, and captures
    // through the engine's whole life.
    testsupport::LogCapture log;
    engine::Engine eng;
    engine::Animator* animator = nullptr;
};

TEST_F(AnimationsTest, InitStartsRunningOnTheSpotAndAppliesAfterTheFrame) {
    PlayerAnimationsController& c = Character();
    EXPECT_EQ(c.animator, animator);
    c.Init(nullptr);
    EXPECT_TRUE(c.IsInitialized());
    EXPECT_TRUE(Fired().empty()) << "applied after every other step of the frame";
    // Comparing the whole list also fixes the order, trigger before initialized, and rules out any
    // other line so far.
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "<color='yellow'>TriggerAnimation: </color>Running_Idle",
                             "<color='yellow'>Character (anim) initialized: </color>Hero"}));
    eng.Frame(1.0f / 60);
    EXPECT_EQ(Fired(), std::vector<std::string>{"Running_Idle"});
    EXPECT_TRUE(log.Has("<color='yellow'>ApplyAnimation: </color>Running_Idle"));
    EXPECT_TRUE(c.bIsAnimUpdated);
}

// A trigger call just stores a key, and the frame's end applies it if it is new. With Run, Sad and
// Happy in one frame, each replaces the one before and Happy alone fires; the empty second frame
// adds nothing.
TEST_F(AnimationsTest, EachFrameFiresItsLastNewKeyOnce) {
    struct Row {
        const char* name;
        // One list for each of two frames; an empty list is a frame without calls.
        std::vector<std::string> keysPerFrame[2];
        std::vector<std::string> fired;
    };
    const Row rows[] = {
        {"the same key twice sets it once", {{"Idle"}, {"Idle"}}, {"Idle"}},
        {"only a frame's last key fires", {{"Run", "Sad", "Happy"}, {}}, {"Happy"}},
        {"an empty key is never stored", {{""}, {"Run", ""}}, {"Run"}},
        {"a new key each frame", {{"Run"}, {"Land"}}, {"Run", "Land"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PlayerAnimationsController& c = Character();
        for (const auto& keys : r.keysPerFrame) {
            for (const std::string& k : keys) c.TriggerAnimation(k);
            eng.Frame(1.0f / 60);
        }
        EXPECT_EQ(Fired(), r.fired);
        EXPECT_EQ(c.strCurrentAnimKey, r.fired.back());
        // The old hero is destroyed and a frame run before the next row, so rows do not share a
        // character.
        eng.scene().Destroy(c.object());
        eng.Frame(1.0f / 60);
    }
}

TEST_F(AnimationsTest, TheLevelsEndPicksThePlayersPose) {
    using Call = std::function<void(PlayerAnimationsController&)>;
    struct Row {
        const char* name;
        Call call;
        const char* key;
    };
    const Row rows[] = {
        {"completed", [](PlayerAnimationsController& c) { c.OnLevelCompleted(); }, "Idle"},
        {"failed", [](PlayerAnimationsController& c) { c.OnLevelFailed(); }, "Die"},
        {"first touch", [](PlayerAnimationsController& c) { c.OnFirstTouchOccured(); }, "Run"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PlayerAnimationsController& c = Character();
        // Init stores Running_Idle, but the call in the same frame replaces it before anything is
        // applied, so the row's key is the one trigger that fires.
        c.Init(nullptr);
        r.call(c);
        eng.Frame(1.0f / 60);
        EXPECT_EQ(Fired(), std::vector<std::string>{r.key});
        EXPECT_TRUE(c.IsInitialized()) << "the player's ending keeps it initialised";
        eng.scene().Destroy(c.object());
        eng.Frame(1.0f / 60);
    }
}

TEST_F(AnimationsTest, TheBaseControllerOnlyLeavesItsInitialisedStateAtTheEnd) {
    auto& c = Character<game::CharacterAnimationsController>();
    c.SetInitialized(true);
    c.Init(nullptr);
    EXPECT_EQ(c.strCurrentAnimKey, "") << "the base Init triggers nothing";
    c.OnLevelCompleted();
    EXPECT_FALSE(c.IsInitialized());
    // Set again because completing has just cleared it; otherwise the failure check would pass
    // without the failure doing anything.
    c.SetInitialized(true);
    c.OnLevelFailed();
    EXPECT_FALSE(c.IsInitialized());
    eng.Frame(1.0f / 60);
    EXPECT_TRUE(Fired().empty());
}

TEST_F(AnimationsTest, WithoutAnAnimatorItSaysSoAndTriggersNothing) {
    PlayerAnimationsController& c = Character(false);
    EXPECT_TRUE(log.Has("Player animator could not be found!"));
    c.Init(nullptr);
    c.TriggerAnimation("Run");
    eng.Frame(1.0f / 60);
    // Init would normally store Running_Idle, so an empty key shows that the missing animator
    // stops a trigger before it is stored, not just before it is applied.
    EXPECT_EQ(c.strCurrentAnimKey, "");
    EXPECT_FALSE(log.Has("<color='yellow'>TriggerAnimation: </color>Run"));
}

}  // namespace
