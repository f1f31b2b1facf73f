/*
 * Checks the laser beam controller inside a booted game: how far it reaches, what it reports and
 * how often, and how its line, sparks and colours are set. The fixture puts one beam beside the
 * road and boxes in front of it, and a test then either calls FixedUpdate at a chosen game time or
 * runs whole frames. Hits come back as names through hub events, or through targets defined here
 * that implement the interface themselves. The fixture leaves the beam off but raises the
 * first-touch flag, so a test that fires has to enable the beam itself.
 */
#include "game/runner/laser_beam_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "game/level/collectible_controller.h"
#include "game/level/gate_option_controller.h"
#include "game/level/level_end_line_item_controller.h"
#include "game/level/level_spawner.h"
#include "game/level/meltable_controller.h"
#include "game/runner/laser_target.h"
#include "support/game_fixture.h"

namespace {

using engine::Color;
using engine::Object;
using engine::Vec3;
using game::LaserBeamController;

// Where nothing of the level stands: beams fire along +z from here.
constexpr Vec3 kOrigin{500, 1, 0};

// A beam of our own far to the side of the road, with the level's hub, tuning and stores.
class LaserBeamTest : public testsupport::GameFixture {
  protected:
    // The game has to be in play before the beam is made, so the assertion ends the test early if
    // four frames did not get it there. Everything below relies on the stores, level manager and
    // hub that Boot sets up.
    void SetUp() override {
        Boot();
        Frames(4);
        ASSERT_TRUE(motor().IsPlaying());
        Object& o = eng->scene().CreateObject("Beam");
        o.transform().SetPosition(kOrigin);
        // The line and glow are never handed to the controller, yet later tests see it draw and
        // colour them: it finds them on its own object. The hit effect and the sparks live on
        // other objects, so they are assigned by hand.
        line = o.AddComponent<engine::LineRenderer>();
        glow = o.AddComponent<engine::ParticleSystem>();
        Object& effect = eng->scene().CreateObject("HitEffect", &o.transform());
        sparkle = effect.AddComponent<engine::ParticleSystem>();
        beam = o.AddComponent<LaserBeamController>();
        beam->HitEffect = &effect;
        spark = eng->scene().CreateObject("Spark").AddComponent<engine::ParticleSystem>();
        beam->apsSparks = {spark};
        Frames(1);  // started: off
        // Without this flag a beam that is switched on still casts its ray and notes a hit, but
        // reports nothing to its targets.
        datas().bIsFirstTouchOccured = true;

        // Each known kind adds its own word to one list, so a test can check which event fired,
        // how many times and in which order. The gate handler also checks that the beam passed
        // along is the one under test.
        hub().OnLaserGateOptionHit.Subscribe(
            this, [this](game::GateOptionController*, LaserBeamController* l) {
                EXPECT_EQ(l, beam);
                hits.push_back("gate");
            });
        hub().OnLaserMeltableHit.Subscribe(this,
                                           [this](game::MeltableController*, LaserBeamController*) {
                                               hits.push_back("meltable");
                                           });
        hub().OnLaserCollectibleHit.Subscribe(
            this, [this](game::CollectibleController*, LaserBeamController*) {
                hits.push_back("collectible");
            });
        hub().OnLaserLevelEndLineItemHit.Subscribe(
            this, [this](game::LevelEndLineItemController*, LaserBeamController*) {
                hits.push_back("item");
            });
    }

    // A box one unit deep whose near face is `z` ahead of the gun.
    template <class T = void>
    Object& Target(const char* layer, float z) {
        // The layer name doubles as the object's name. With T left as void the box carries no
        // target component, which gives an obstacle or a layer without its controller. The centre
        // lies half a unit behind z because the box is one unit deep: z = 4 puts the box from 4 to
        // 5.
        Object& o = eng->scene().CreateObject(layer);
        o.layer = engine::Layers::NameToLayer(layer);
        EXPECT_GE(o.layer, 0) << layer << " is a layer of the game";
        o.transform().SetPosition(kOrigin + Vec3{0, 0, z + 0.5f});
        o.AddComponent<engine::BoxCollider>();
        if constexpr (!std::is_void_v<T>) o.AddComponent<T>();
        return o;
    }
    // One physics step at game time t.
    void StepAt(double t) {
        // Sets the clock by hand and steps the beam alone, so intervals can be tested to a
        // hundredth of a second without running frames.
        eng->time().time = t;
        beam->FixedUpdate();
    }
    // The level in force is the stored level plus the extra, so the extra is set to the
    // difference: for n = 10 over a stored 1 it becomes 9.
    void FireRateLevel(int n) { datas().nExtraFireRate = n - inventory().GetFireRateLevel(); }
    // Returned by reference on purpose: tests clear and refill the table the running level reads
    // its colours from.
    std::vector<game::Color32>& LaserColors() {
        return lm().levelSpawner->aLevelThemes.front().acolLaserColors;
    }

    // The scene owns all of these; the fixture only keeps pointers to them, which are valid while
    // their objects live.
    engine::LineRenderer* line = nullptr;
    engine::ParticleSystem* glow = nullptr;
    engine::ParticleSystem* sparkle = nullptr;
    engine::ParticleSystem* spark = nullptr;
    LaserBeamController* beam = nullptr;
    std::vector<std::string> hits;
};

TEST_F(LaserBeamTest, RangeGrowsWithTheRangeLevelUpToItsMost) {
    struct Row {
        int nExtraRange;
        float fRange;
    };
    // The range is 10 plus 0.25 for each level, stored and extra together, held at 40. With a
    // stored level of 1, an extra 3 gives 10 + 4 * 0.25 = 11 and an extra 119 gives exactly 40. An
    // extra of -5 counts as level 1, not as a shorter beam.
    for (Row r : {Row{-5, 10.25f}, Row{0, 10.25f}, Row{3, 11}, Row{119, 40}, Row{500, 40}}) {
        SCOPED_TRACE(r.nExtraRange);
        datas().nExtraRange = r.nExtraRange;
        EXPECT_FLOAT_EQ(beam->CalculateRange(), r.fRange);
    }
    // A most range below zero wins over everything else and comes out as 0, not as a negative
    // length.
    lm().levelMetaData.fRangeMax = -1;
    EXPECT_EQ(beam->CalculateRange(), 0) << "a ray is never cast backwards";
}

TEST_F(LaserBeamTest, RangeFollowsEachOfItsInputsBetweenTwoReads) {
    // Each row changes one thing the range is worked out from, after a read that could be
    // kept; the next read must see it.
    const std::string key = "RangeLevel";
    struct Row {
        const char* what;
        std::function<void()> change;
        float fRange;
    };
    // The rows build on one another, so their order matters. After the store is emptied the level
    // is back at 1; the extra 4 then makes 5 levels, a least range of 20 gives 20 + 1.25, and one
    // unit per level gives 25. The last row shows that a range once held at 0 recovers when the
    // limit is raised.
    const Row rows[] = {
        {"bought", [&] { inventory().SetLevel(game::Upgrade::Range, 5); }, 11.25f},
        {"stored by hand", [&] { store().SetInt(key, 9); }, 12.25f},
        {"the key deleted", [&] { store().DeleteKey(key); }, 10.25f},
        {"stored again", [&] { store().SetInt(key, 9); }, 12.25f},
        {"the store emptied", [&] { store().DeleteAll(); }, 10.25f},
        {"extra range", [&] { datas().nExtraRange = 4; }, 11.25f},
        {"least range", [&] { lm().levelMetaData.fRangeMin = 20; }, 21.25f},
        {"per level", [&] { lm().levelMetaData.fRangeIncreasePerRangeLevel = 1; }, 25},
        {"most range", [&] { lm().levelMetaData.fRangeMax = 22; }, 22},
        {"no range at all", [&] { lm().levelMetaData.fRangeMax = -0.0f; }, 0},
        {"some again", [&] { lm().levelMetaData.fRangeMax = 40; }, 25},
    };
    datas().nExtraRange = 0;
    // Writing the level gives the first read a known start, 10.25, and puts the key in place
    // before the rows change or delete it.
    store().SetInt(key, 1);
    ASSERT_FLOAT_EQ(beam->CalculateRange(), 10.25f);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.change();
        EXPECT_FLOAT_EQ(beam->CalculateRange(), row.fRange);
        EXPECT_FLOAT_EQ(beam->CalculateRange(), row.fRange) << "read again, unchanged";
    }
}

TEST_F(LaserBeamTest, HitsOnOneTargetComeOncePerHitInterval) {
    Target<game::LevelEndLineItemController>("LevelEndLineItem", 5);
    beam->SetEnabled(true);
    struct Row {
        int nFireRateLevel;
        float fInterval;
    };
    double t = 64;
    // The interval is 1 second less 0.05 for each fire rate level, and never under 0.1: level 10
    // gives 0.5, level 17 gives 0.15, and levels 18 and 40 both rest on the floor.
    for (Row r : {Row{1, 0.95f}, Row{10, 0.5f}, Row{17, 0.15f}, Row{18, 0.1f}, Row{40, 0.1f}}) {
        SCOPED_TRACE(r.nFireRateLevel);
        FireRateLevel(r.nFireRateLevel);
        ASSERT_NEAR(lm().CalculateLevelEndLineItemValueHitInterval(), r.fInterval, 1e-6f);
        // Two seconds is more than twice the longest interval here, so the first step of a row is
        // never held back by the last hit of the row before.
        t += 2;
        hits.clear();
        StepAt(t);
        // The steps stand 0.01 s either side of the interval's end. At level 10 and t = 68 they
        // fall at 68, 68.49, 68.51 and 68.52: the second is too early, the third hits, and the
        // fourth is too early again because the third restarted the wait.
        StepAt(t + r.fInterval - 0.01);
        EXPECT_EQ(hits.size(), 1u);
        StepAt(t + r.fInterval + 0.01);
        EXPECT_EQ(hits.size(), 2u);
        StepAt(t + r.fInterval + 0.02);
        EXPECT_EQ(hits.size(), 2u);
        // The stored time is that of the hit that counted, not of the refused step 0.01 s later.
        // The clock is a float, hence the cast before an exact comparison.
        EXPECT_EQ(beam->fLevelEndLineItemValueLastHitTime,
                  static_cast<float>(t + r.fInterval + 0.01));
    }
}

TEST_F(LaserBeamTest, EachKindOfTargetIsTimedOnItsOwn) {
    FireRateLevel(10);  // 0.5 s
    beam->SetEnabled(true);
    struct Kind {
        const char* layer;
        Object* target;
    };
    std::vector<Kind> kinds = {
        {"Meltable", &Target<game::MeltableController>("Meltable", 3)},
        {"Collectible", &Target<game::CollectibleController>("Collectible", 3)},
        {"Gate", &Target<game::GateOptionController>("Gate", 3)},
        {"LevelEndLineItem", &Target<game::LevelEndLineItemController>("LevelEndLineItem", 3)},
    };
    // All four boxes stand in the same place, so only one may be active at a time or the nearest
    // would hide the others.
    for (Kind& k : kinds) k.target->SetActive(false);
    // One after the other within a tenth of a second: none waits for another's interval.
    auto stepEach = [&](double t, double dt) {
        for (Kind& k : kinds) {
            k.target->SetActive(true);
            StepAt(t);
            k.target->SetActive(false);
            t += dt;
        }
    };
    stepEach(80, 0.02);
    EXPECT_EQ(hits, (std::vector<std::string>{"meltable", "collectible", "gate", "item"}));
    // And each again once its own interval is over, not before.
    hits.clear();
    // First hits fell between 80 and 80.06, so at 80.3 at most 0.3 s of the 0.5 s has passed for
    // any kind. At 80.6 even the last of them has waited 0.54 s.
    stepEach(80.3, 0);
    EXPECT_TRUE(hits.empty());
    stepEach(80.6, 0);
    EXPECT_EQ(hits.size(), 4u);
}

TEST_F(LaserBeamTest, OnlyTargetsOfTheirOwnKindAndLayerAreReported) {
    beam->SetEnabled(true);
    struct Row {
        const char* name;
        bool bFirstTouch;
        bool bEnabled;
        bool bHitExists;
        size_t nHits;
    };
    Object& gate = Target<game::GateOptionController>("Gate", 6);
    // The two rows differ in what the beam still does. Before the first touch the ray is cast and
    // the hit noted, but nobody is told; switched off, not even the hit is noted.
    for (Row r : {Row{"before the first touch", false, true, true, 0},
                  Row{"switched off", true, false, false, 0}}) {
        SCOPED_TRACE(r.name);
        datas().bIsFirstTouchOccured = r.bFirstTouch;
        beam->SetEnabled(r.bEnabled);
        // Cleared by hand so that a true value afterwards can only come from this step, not from
        // the row before.
        beam->bIsHitExists = false;
        hits.clear();
        StepAt(200);
        EXPECT_EQ(beam->bIsHitExists, r.bHitExists);
        EXPECT_EQ(hits.size(), r.nHits);
    }
    datas().bIsFirstTouchOccured = true;
    beam->SetEnabled(true);

    // A layer without its component, a component on the wrong layer, and something else in
    // front of a gate: each stops the beam and nothing is reported.
    gate.SetActive(false);
    // One box has the gate's layer but no gate component, the other a gate component on the
    // collectible layer. A report needs both to agree.
    Object& bare = Target("Gate", 4);
    Object& misplaced = Target<game::GateOptionController>("Collectible", 4);
    misplaced.SetActive(false);
    double t = 300;
    for (Object* front : {&bare, &misplaced}) {
        front->SetActive(true);
        hits.clear();
        // Each step is two seconds after the last, beyond the 0.95 s of a level 1 fire rate, so an
        // empty list means the target was refused and not that its clock was still running.
        StepAt(t += 2);
        EXPECT_TRUE(beam->bIsHitExists);
        EXPECT_TRUE(hits.empty());
        front->SetActive(false);
    }
    gate.SetActive(true);
    Object& shield = Target("Obstacle", 2);
    // The gate's face is at 6 and the obstacle's at 2. The hit point shows that the ray ended at
    // the obstacle, and once that is gone the same gate is reported.
    StepAt(t += 2);
    EXPECT_TRUE(hits.empty());
    EXPECT_NEAR(beam->hit.point.z, kOrigin.z + 2, 1e-4f);
    shield.SetActive(false);
    StepAt(t += 2);
    EXPECT_EQ(hits, std::vector<std::string>{"gate"});

    // Out of reach is no hit at all.
    gate.transform().SetPosition(kOrigin + Vec3{0, 0, 30});
    hits.clear();
    // The gate's centre is now 30 ahead, far past the 10.25 the beam reaches at this level, so the
    // hit flag goes back to false as well.
    StepAt(t += 2);
    EXPECT_FALSE(beam->bIsHitExists);
    EXPECT_TRUE(hits.empty());
}

// A kind of target the beam has never heard of: only the interface joins them.
class Signpost : public engine::Component, public game::LaserTarget {
  public:
    // Each answer differs from what the level would give, so a test can tell that the beam asked
    // the target: a layer none of the known kinds uses in these tests, a borrowed clock and a
    // fixed interval of 1.5 s.
    int LaserLayer() const override { return game::PhysicsLayer::kObstacle; }
    game::LaserHitClock LaserClock() const override { return game::LaserHitClock::Meltable; }
    float LaserHitInterval(const game::LevelManager&) const override { return 1.5f; }
    void OnLaserHit(LaserBeamController& laserBeam) override { beams.push_back(&laserBeam); }
    std::vector<LaserBeamController*> beams;
};

TEST_F(LaserBeamTest, ANewKindOfTargetIsHitThroughItsInterfaceOnItsOwnTerms) {
    beam->SetEnabled(true);
    Object& post = Target<Signpost>("Obstacle", 4);
    auto* s = post.GetComponent<Signpost>();
    StepAt(400);
    EXPECT_EQ(s->beams, std::vector<LaserBeamController*>{beam});
    EXPECT_TRUE(hits.empty()) << "no hub event of the known kinds";
    EXPECT_EQ(beam->fMeltableLastHitTime, 400.0f) << "the clock it asked for";
    StepAt(401.4);
    EXPECT_EQ(s->beams.size(), 1u) << "its own interval, not the level's";
    // Exactly 1.5 s after the hit at 400 counts as over: the interval includes its end. Both times
    // are exact in a float, so rounding plays no part.
    StepAt(401.5);
    EXPECT_EQ(s->beams.size(), 2u);

    // It shares the meltable clock: a meltable right after waits out that clock too.
    post.SetActive(false);
    Object& block = Target<game::MeltableController>("Meltable", 4);
    // Only 0.1 s after the signpost's hit at 401.5, and the meltable has never been hit itself. It
    // is refused because the last hit time belongs to the clock, not to the target.
    StepAt(401.6);
    EXPECT_TRUE(hits.empty());
    block.SetActive(false);

    // Off its layer, or switched off, it hears nothing and still stops the beam.
    post.SetActive(true);
    struct Row {
        const char* name;
        int layer;
        bool bEnabled;
    };
    double t = 500;
    // In the first row the object moves to a layer its component does not answer for; in the
    // second the layer is right but the component is off. The collider remains in both, so the
    // beam still ends at 4.
    for (Row r : {Row{"on another layer", game::PhysicsLayer::kMeltable, true},
                  Row{"switched off", game::PhysicsLayer::kObstacle, false}}) {
        SCOPED_TRACE(r.name);
        post.layer = r.layer;
        s->SetEnabled(r.bEnabled);
        s->beams.clear();
        StepAt(t += 10);
        EXPECT_TRUE(beam->bIsHitExists);
        EXPECT_NEAR(beam->hit.point.z, kOrigin.z + 4, 1e-4f);
        EXPECT_TRUE(s->beams.empty());
    }
}

// A target for whichever layer it is given.
class LayerPost : public engine::Component, public game::LaserTarget {
  public:
    int LaserLayer() const override { return layer; }
    game::LaserHitClock LaserClock() const override { return game::LaserHitClock::Meltable; }
    float LaserHitInterval(const game::LevelManager&) const override { return 1; }
    void OnLaserHit(LaserBeamController&) override { ++nHits; }
    // A plain field, so that two of these on one object can claim different layers.
    int layer = 0;
    int nHits = 0;
};

TEST_F(LaserBeamTest, OfSeveralTargetsOnOneObjectOnlyThatOfItsLayerHearsTheHit) {
    beam->SetEnabled(true);
    Object& o = Target("Obstacle", 4);
    // The search for a target has to pass over components that do not implement the interface, and
    // this one comes first in the object's list.
    o.AddComponent<engine::ParticleSystem>();  // not a target, ahead of them
    auto* first = o.AddComponent<LayerPost>();
    first->layer = game::PhysicsLayer::kObstacle;
    auto* second = o.AddComponent<LayerPost>();
    second->layer = game::PhysicsLayer::kMeltable;
    struct Row {
        const char* name;
        int layer;
        bool bFirstOn, bSecondOn;
        int nFirst, nSecond;
    };
    double t = 600;
    // The object's layer picks the target whatever the order of the components. If the one picked
    // is disabled the hit is lost: it does not go to the other, even when that one is on. The last
    // row repeats the first to show that the earlier changes leave nothing behind.
    for (Row r :
         {Row{"the first's layer", game::PhysicsLayer::kObstacle, true, true, 1, 0},
          Row{"the second's layer", game::PhysicsLayer::kMeltable, true, true, 0, 1},
          Row{"the second's, it off", game::PhysicsLayer::kMeltable, true, false, 0, 0},
          Row{"the second's, the first off", game::PhysicsLayer::kMeltable, false, true, 0, 1},
          Row{"the first's, it off", game::PhysicsLayer::kObstacle, false, true, 0, 0},
          Row{"neither's", game::PhysicsLayer::kCollectible, true, true, 0, 0},
          Row{"the first's again", game::PhysicsLayer::kObstacle, true, true, 1, 0}}) {
        SCOPED_TRACE(r.name);
        o.layer = r.layer;
        first->SetEnabled(r.bFirstOn);
        second->SetEnabled(r.bSecondOn);
        first->nHits = second->nHits = 0;
        // Both posts use the same clock with a 1 s interval, so steps 10 s apart keep one row's
        // hit from silencing the next.
        StepAt(t += 10);
        EXPECT_TRUE(beam->bIsHitExists);
        EXPECT_EQ(first->nHits, r.nFirst);
        EXPECT_EQ(second->nHits, r.nSecond);
    }
}

// The beam as a front end that draws sees it; its texture repeats are set only there.
class DrawnLaserBeamTest : public LaserBeamTest {
  protected:
    void SetUp() override {
        // This has to be set before the base set-up, because that is where Boot starts the game.
        drawn = true;
        LaserBeamTest::SetUp();
    }
};

// Headless, the beam still reaches what it meets, but leaves the line's textures and the
// sparks as they are, and its line until the world listing asks for it.
TEST_F(LaserBeamTest, HeadlessTheBeamLeavesItsTexturesSparksAndLineAlone) {
    beam->MainTextureLength = 2;
    beam->SetEnabled(true);
    const engine::Vec2 before = line->material(0)->GetTextureScale("_MainTex");
    const Vec3 sparksAt = beam->HitEffect->transform().position();
    // Taken after the beam is switched on and before the frames, so an equal value afterwards
    // proves that five frames of firing did not move the line.
    const Vec3 lineEnd = line->GetPosition(1);
    Frames(5);
    EXPECT_EQ(line->GetPosition(1), lineEnd) << "nobody asked";
    beam->PlaceLineNow();
    EXPECT_NEAR(line->GetPosition(1).z, kOrigin.z + 10.25f, 1e-4f);
    // The repeats are still worked out when the line is placed, 10.25 long times 2, but the
    // material's scale below stays as it was.
    EXPECT_NEAR(beam->Length.x, 20.5f, 1e-4f);
    EXPECT_EQ(line->material(0)->GetTextureScale("_MainTex"), before);

    Target<game::GateOptionController>("Gate", 4);
    Frames(3);
    EXPECT_TRUE(beam->bIsHitExists);
    beam->PlaceLineNow();
    EXPECT_NEAR(line->GetPosition(1).z, kOrigin.z + 4, 1e-4f);
    // The beam does meet the gate and its line ends there, yet the hit effect neither moves to the
    // surface nor starts playing.
    EXPECT_EQ(beam->HitEffect->transform().position(), sparksAt);
    EXPECT_FALSE(sparkle->isPlaying());
}

// A line placed when asked is the one the last frame would have placed, whatever changed
// between that frame and the asking; a listed run places it in every frame.
TEST_F(LaserBeamTest, ALineAskedForIsTheOneTheLastFrameWouldHavePlaced) {
    struct Row {
        const char* what;
        bool bFiring;                                     // through the frames
        float fTargetZ;                                   // 0: nothing to meet
        std::function<void(LaserBeamController&)> after;  // between the last frame and asking
        Vec3 end;                                         // the line's far point
    };
    // The last two rows change the beam between the frame and the request. Switched on late, the
    // line still has no length; with 500 extra levels the range would be 40, yet the line ends at
    // the 10.25 that held in the frame.
    const Row rows[] = {
        {"off", false, 0, nullptr, kOrigin},
        {"into nothing", true, 0, nullptr, kOrigin + Vec3{0, 0, 10.25f}},
        {"at a gate", true, 4, nullptr, kOrigin + Vec3{0, 0, 4}},
        {"switched on after the frame", false, 0,
         [](LaserBeamController& b) { b.SetEnabled(true); }, kOrigin},
        {"ranged further after the frame", true, 0,
         [this](LaserBeamController&) { datas().nExtraRange = 500; }, kOrigin + Vec3{0, 0, 10.25f}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A row without a target distance gets no box at all, so the beam runs out to its range.
        Object* target =
            r.fTargetZ > 0 ? &Target<game::GateOptionController>("Gate", r.fTargetZ) : nullptr;
        datas().nExtraRange = 0;
        beam->SetEnabled(r.bFiring);
        // Points the beam would never choose, so a line that was not placed cannot pass for one
        // that was.
        line->SetPositions(std::vector<Vec3>{Vec3{-1, -1, -1}, Vec3{-1, -1, -1}});
        Frames(3);
        if (r.after) r.after(*beam);
        beam->PlaceLineNow();
        EXPECT_EQ(line->GetPosition(0), kOrigin);
        EXPECT_NEAR(line->GetPosition(1).z, r.end.z, 1e-4f);
        EXPECT_EQ(line->GetPosition(1).x, r.end.x);
        // Asked again, it stays: the line is placed once per frame at most.
        line->SetPosition(1, Vec3{-2, -2, -2});
        beam->PlaceLineNow();
        EXPECT_EQ(line->GetPosition(1), (Vec3{-2, -2, -2}));
        // The beam goes off and the gate is removed before the next row, which may expect nothing
        // in front of the gun.
        beam->SetEnabled(false);
        if (target) eng->scene().Destroy(*target);
        Frames(1);
    }
}

// Where a script lists the world, the line is placed in every frame, as where it is drawn.
class ListedLaserBeamTest : public LaserBeamTest {
  protected:
    void SetUp() override {
        // Raised before the base set-up so that the beam is made and started with listing already
        // on.
        LaserBeamController::bLinesListed = true;
        LaserBeamTest::SetUp();
    }
    void TearDown() override {
        // The flag is static and outlives the fixture. Left raised, it would make the headless
        // tests that run later in the same process place their lines in every frame.
        LaserBeamController::bLinesListed = false;
        LaserBeamTest::TearDown();
    }
};

TEST_F(ListedLaserBeamTest, TheLineIsPlacedInEveryFrame) {
    beam->SetEnabled(true);
    Frames(3);
    EXPECT_NEAR(line->GetPosition(1).z, kOrigin.z + 10.25f, 1e-4f);
    // The game stops: the line stays where the last frame in play left it.
    motor().PauseGame();
    // The beam moves 3 units while the game is paused. Neither the two frames nor the explicit
    // request may follow it, so the line's near end stays at the old origin.
    beam->transform().SetPosition(kOrigin + Vec3{0, 0, 3});
    Frames(2);
    beam->PlaceLineNow();
    EXPECT_EQ(line->GetPosition(0), kOrigin);
}

TEST_F(DrawnLaserBeamTest, TheBeamIsDrawnToWhatItMeetsOrToItsRange) {
    beam->MainTextureLength = 2;
    beam->NoiseTextureLength = 0.5f;
    beam->HitOffset = 0.25f;
    // Off: no length at all.
    Frames(2);
    EXPECT_EQ(line->GetPosition(0), kOrigin);
    EXPECT_EQ(line->GetPosition(1), kOrigin);

    beam->SetEnabled(true);
    Frames(3);
    EXPECT_TRUE(line->enabled());
    EXPECT_FALSE(beam->bIsHitExists);
    EXPECT_NEAR(line->GetPosition(1).z, kOrigin.z + 10.25f, 1e-4f);
    // Repeats are the line's length times the texture length: 10.25 * 2 = 20.5 for the main
    // texture and 10.25 * 0.5 = 5.125 for the noise. The y component stays 1.
    EXPECT_NEAR(beam->Length.x, 20.5f, 1e-4f);
    EXPECT_NEAR(beam->Length.z, 5.125f, 1e-4f);
    EXPECT_EQ(beam->Length.y, 1);
    EXPECT_FALSE(sparkle->isPlaying());
    Frames(2);  // the next physics step takes the repeats onto the line's textures
    const engine::Material* mat = line->material(0);
    EXPECT_NEAR(mat->GetTextureScale("_MainTex").x, 20.5f, 1e-4f);
    EXPECT_NEAR(mat->GetTextureScale("_Noise").x, 5.125f, 1e-4f);

    Target<game::GateOptionController>("Gate", 4);
    Frames(3);
    EXPECT_TRUE(beam->bIsHitExists);
    EXPECT_NEAR(line->GetPosition(1).z, kOrigin.z + 4, 1e-4f);
    // The shorter line scales the repeats with it: 4 * 2 = 8.
    EXPECT_NEAR(beam->Length.x, 8, 1e-4f);
    const Vec3 effectAt = beam->HitEffect->transform().position();
    // The effect sits at 4 - 0.25 = 3.75, set back by HitOffset along the surface normal.
    EXPECT_NEAR(effectAt.z, kOrigin.z + 3.75f, 1e-4f) << "off the surface towards the gun";
    const Vec3 facing = beam->HitEffect->transform().forward();
    EXPECT_NEAR(facing.z, -1, 1e-4f) << "along the surface normal";
    EXPECT_TRUE(glow->isPlaying());
    EXPECT_TRUE(sparkle->isPlaying());

    beam->SetEnabled(false);
    // Checked without running a frame: switching the beam off stops both effects at once.
    EXPECT_FALSE(glow->isPlaying());
    EXPECT_FALSE(sparkle->isPlaying());
}

TEST_F(LaserBeamTest, ColourAndWidthFollowThePowerLevel) {
    std::vector<game::Color32>& table = LaserColors();
    table.clear();
    // No two entries are alike, so picking a neighbouring one would show. The steps of 20 keep
    // every channel within a byte: entry 11 is 220 red and 30 green.
    for (int i = 0; i < 12; ++i)
        table.push_back(
            {static_cast<uint8_t>(20 * i), static_cast<uint8_t>(250 - 20 * i), 128, 255});
    auto entry = [&](int i) { return table[static_cast<size_t>(i)].ToColor(); };
    struct Row {
        int nInitial;  // stored power level 1 on top
        int nEntry;    // -1: beyond the table, any entry
        float fWidth;
    };
    // The power in force is the initial level plus 1. Every 25 points move one entry on: 25 gives
    // entry 1 and 250 gives entry 10. The width is 0.25 + 0.75 * power / 500, so 250 gives 0.625,
    // and it stops growing at 1 from 500 on. A power of 300 would ask for entry 12 of a table that
    // ends at 11.
    for (Row r : {Row{0, 0, 0.25f + 0.75f / 500}, Row{24, 1, 0.2875f}, Row{249, 10, 0.625f},
                  Row{299, -1, 0.7f}, Row{499, -1, 1}, Row{999, -1, 1}}) {
        SCOPED_TRACE(r.nInitial);
        beam->SetInitialPowerLevel(r.nInitial);
        EXPECT_EQ(beam->GetAdditivePowerLevel(), r.nInitial + 1);
        const Color col = line->style.startColor();
        if (r.nEntry >= 0) {
            EXPECT_EQ(col, entry(r.nEntry));
        } else {
            EXPECT_TRUE(std::any_of(table.begin(), table.end(),
                                    [&](game::Color32 c) { return c.ToColor() == col; }));
        }
        EXPECT_EQ(line->style.endColor(), col);
        EXPECT_NEAR(line->style.widthMultiplier, r.fWidth, 1e-5f);
        EXPECT_EQ(glow->main.startColor, col);
        EXPECT_EQ(sparkle->main.startColor, col);
        // The sparks take the beam's hue and brightness but only 0.7 of its saturation, so the
        // comparison is made in HSV.
        const engine::Hsv h = engine::RgbToHsv(col), s = engine::RgbToHsv(spark->main.startColor);
        EXPECT_NEAR(s.h, h.h, 1e-4f);
        EXPECT_NEAR(s.s, 0.7f * h.s, 1e-4f);
        EXPECT_NEAR(s.v, h.v, 1e-4f);
    }

    // A gate's extra power and a bought power level recolour at once.
    beam->SetInitialPowerLevel(0);
    // The extra has to be set before the event, which makes the beam read the power again. The
    // same holds for the second event, where 74 + 1 = 75 gives entry 3.
    datas().nExtraPower = 49;  // 50: entry 2
    hub().ExtraPowerIncreased();
    EXPECT_EQ(line->style.startColor(), entry(2));
    datas().nExtraPower = 74;
    hub().PowerLevelUpgraded(2, 200);
    EXPECT_EQ(line->style.startColor(), entry(3));
}

TEST_F(LaserBeamTest, APowerStepThatCannotDivideFallsBackToItsDefault) {
    std::vector<game::Color32>& table = LaserColors();
    table.assign(12, {0, 0, 0, 255});
    // Only entry 10 is white. A power of 250 with the default step of 25 lands on it, so a white
    // line shows that the default was used.
    table[10] = {255, 255, 255, 255};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float bad : {0.0f, -25.0f, nan}) {
        SCOPED_TRACE(bad);
        lm().levelMetaData.fLaserBeamColorLevelUpdatePowerAmount = bad;
        // Cleared for each value so that the count below covers this pass alone: one warning for
        // one change of level.
        log.Clear();
        beam->SetInitialPowerLevel(249);
        EXPECT_EQ(line->style.startColor(), Color::White());
        EXPECT_NEAR(line->style.widthMultiplier, 0.625f, 1e-5f);
        EXPECT_EQ(log.Count("<color='orange'>LaserBeamController</color>: "
                            "fLaserBeamColorLevelUpdatePowerAmount = " +
                            engine::FormatFloat(bad) + " cannot be used; using 25"),
                  1u);
    }
    // 0.25 + 0.75 * 100 / 500 = 0.4, even with 0 as the second argument.
    EXPECT_NEAR(LaserBeamController::WidthMultiplier(100, 0), 0.4f, 1e-5f);
    table.clear();
    beam->SetInitialPowerLevel(5);  // no colours: white, and no crash
    EXPECT_EQ(line->style.startColor(), Color::White());
}

TEST_F(LaserBeamTest, TheStageAndTheEndLineSwitchTheBeamOff) {
    beam->SetEnabled(true);
    // The run stage leaves the beam on, while the merge stage disables the component. The end line
    // goes further and deactivates the whole object, which is why the last check looks at the
    // object and not at the component.
    hub().ChangeStage(game::Stage::LevelRun);
    EXPECT_TRUE(beam->IsEnabled());
    hub().ChangeStage(game::Stage::Merge);
    EXPECT_FALSE(beam->IsEnabled());

    beam->SetEnabled(true);
    hub().PlayerStoppedAtLevelEndLine(nullptr, 15);
    EXPECT_FALSE(beam->object().activeSelf());
}

}  // namespace
