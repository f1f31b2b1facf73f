/*
 * Checks the level's gates: how laser hits charge an option, what the panel shows, what the runner
 * gets for passing, and how a moving gate sweeps across the road. Most tests boot the game at a
 * chosen level, make a gate from the spawner's prefab, set its option to known numbers and then
 * drive hits, touches and frames by hand. An option's charge comes first, since only a full option
 * of an enabled gate raises the trigger event and gives its effect. The sweep tests play the same
 * gate twice, drawn and headless, and require the headless one to match exactly wherever its place
 * matters. The starting charge and the back-and-forth function are tested on their own without a
 * booted game.
 */
#include "game/level/gate_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/bit_cast.h"
#include "engine/core/layers.h"
#include "engine/haptics/haptics.h"
#include "engine/random/random.h"
#include "engine/render/renderer.h"
#include "engine/render/text_label.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_follower.h"
#include "engine/spline/spline_positioner.h"
#include "engine/ui/widgets.h"
#include "game/level/gate_option_controller.h"
#include "game/level/level_spawner.h"
#include "game/runner/player_controller.h"
#include "game/runner/player_movement_controller.h"
#include "game/scene/gate_assets.h"
#include "support/game_fixture.h"

namespace {

using engine::Color;
using engine::StoreValue;
using game::GateController;
using game::GateOperationType;
using game::GateOptionController;

// Frames run after each boot so that the level stands before a test looks at it or adds gates.
constexpr int kBuildFrames = 4;
constexpr float kFillPerHit = 1.1f;  // fPowerMin + 0.1 x power level 1

// Keeps the options that became full and the gates that were triggered, in the order the events
// arrived, once a test has called CountEvents.
class GateTest : public testsupport::GameFixture {
  protected:
    // The level played is the one after the last finished, so level 2 is reached by storing 1. The
    // ASSERT leaves only this helper, not the test that called it.
    void BootAtLevel(int nLevel, engine::StoreTable stored = {}) {
        stored["Stats_MaxFinishedLevel"] = StoreValue::Int(nLevel - 1);
        Boot(std::move(stored));
        Frames(kBuildFrames);
        ASSERT_EQ(datas().nLevelNumber, nLevel);
    }
    game::LevelSpawner& spawner() { return *lm().levelSpawner; }

    GateController* NewGate(const engine::Prefab& prefab) {
        engine::Object& o = engine::Instantiate(prefab, eng->scene(), lm().trLevelPlatformHolder);
        return o.GetComponent<GateController>();
    }
    // A single gate's option that did not start full, set to a known charge.
    GateOptionController* Charging(float fCapacity, float fFill, int nCoefficient = 4) {
        // A new option may start full by chance, so gates are made until one is still charging.
        // The passed-over gates stay in the scene. After 32 tries it records a failure and gives
        // null, which is why callers check the pointer before going on.
        for (int i = 0; i < 32; ++i) {
            GateController* gate = NewGate(spawner().trGateSinglePrefab);
            GateOptionController* o = gate->listGateOptions.front();
            if (o->IsFulled()) continue;
            gate->SetOperationTypeSingle(GateOperationType::ExtraRange);
            gate->SetCoefficientSingle(nCoefficient);
            // Capacity goes before the fill, so that the fill is measured against the test's
            // capacity and not the random one the option was created with.
            o->SetCapacity(fCapacity);
            o->SetFillAmount(fFill, false);
            return o;
        }
        ADD_FAILURE() << "every option started full";
        return nullptr;
    }
    void Hit(GateOptionController* o) { o->OnLaserHit(TestBeam()); }
    // Counts one option only, since other gates in the level share the same event.
    int FulledCount(GateOptionController* o) {
        int n = 0;
        for (GateOptionController* f : fulled) n += f == o;
        return n;
    }
    // Subscribes to the running game's hub, so it has to come after BootAtLevel.
    void CountEvents() {
        hub().OnGateOptionCapacityFulled.Subscribe(
            this, [this](GateOptionController* o) { fulled.push_back(o); });
        hub().OnGateTriggered.Subscribe(this, [this](GateController* g, GateOptionController* o) {
            triggered.push_back({g, o});
        });
    }
    // Asks the renderer for the colour it would draw, which differs from the option's colState
    // while a flash is running.
    static Color PanelColor(const GateOptionController* o) {
        return o->meshRenderer->EffectiveColor(engine::PropertyToId("_Color"), 0);
    }
    static Color ColorOf(const engine::MeshRenderer* mr) {
        return mr->EffectiveColor(engine::PropertyToId("_Color"), 0);
    }
    // A bare object on the Player layer is enough to pass for the runner; the same kind of object
    // left on its default layer is ignored by the gate.
    engine::Object& Runner() {
        engine::Object& o = eng->scene().CreateObject("RunnerPart");
        o.layer = engine::Layers::NameToLayer("Player");
        return o;
    }

    std::vector<GateOptionController*> fulled;
    std::vector<std::pair<GateController*, GateOptionController*>> triggered;
};

// Colours that went through HSV and back pick up small rounding errors, so they are compared with
// a tolerance. Colours set directly are compared exactly elsewhere.
void ExpectColorNear(Color a, Color b) {
    EXPECT_NEAR(a.r, b.r, 1e-4f);
    EXPECT_NEAR(a.g, b.g, 1e-4f);
    EXPECT_NEAR(a.b, b.b, 1e-4f);
    EXPECT_NEAR(a.a, b.a, 1e-4f);
}

// ---- Charge model --------------------------------------------------------------------------

TEST_F(GateTest, HitsAddTheFillAmountCappedAtTheCapacityAndFullRunsOnce) {
    BootAtLevel(2);
    CountEvents();
    GateOptionController* o = Charging(5, 2.5f);
    ASSERT_NE(o, nullptr);
    Hit(o);
    EXPECT_FLOAT_EQ(o->GetFillAmount(), 2.5f + kFillPerHit);
    Hit(o);
    // Two hits bring 2.5 to 4.7, still short of 5.
    EXPECT_FALSE(o->IsFulled());
    EXPECT_EQ(FulledCount(o), 0);
    Hit(o);  // 5.8 capped at 5
    EXPECT_FLOAT_EQ(o->GetFillAmount(), 5);
    EXPECT_TRUE(o->IsFulled());
    EXPECT_EQ(FulledCount(o), 1);
    EXPECT_EQ(o->GetCoefficient(), 4) << "the filling hit charges, it does not count up";

    // Every other way of filling it again leaves the full step behind.
    o->SetFillAmount(7, true);
    o->IncreaseFillAmount(3, true);
    // Lowers the capacity below the current fill, another way an option could seem to become full
    // a second time.
    o->SetCapacity(2);
    o->SetFillAmount(2, true);
    Hit(o);
    EXPECT_EQ(FulledCount(o), 1);
}

// Raising 3 by 10 stops at the capacity of 4, but SetFillAmount does not cap, so 6 stays 6. The
// percentage is limited separately: 6 of 4 would be 1.5 and reads 1.
TEST_F(GateTest, IncreaseFillAmountOnAFullOptionChangesNothing) {
    BootAtLevel(2);
    GateOptionController* o = Charging(4, 3);
    ASSERT_NE(o, nullptr);
    o->IncreaseFillAmount(10, false);
    EXPECT_FLOAT_EQ(o->GetFillAmount(), 4) << "capped";
    o->SetFillAmount(6, false);
    o->IncreaseFillAmount(1, true);
    EXPECT_FLOAT_EQ(o->GetFillAmount(), 6);
    EXPECT_FLOAT_EQ(o->GetFillPercent(), 1);
}

// One hit on a full option takes the amount from nBefore to nAfter; strShown is the text expected
// then, with a plus sign for amounts above zero only.
struct FullHitCase {
    int nBefore;
    int nAfter;
    const char* strShown;
    bool bPositiveColour;
};

TEST_F(GateTest, HitsOnAFullOptionRaiseItsAmountAndItsColourFollowsTheSign) {
    BootAtLevel(2);
    const FullHitCase cases[] = {
        {-2, -1, "-1", false},
        {-1, 0, "0", false},  // zero shows no sign and counts as negative
        {0, 1, "+1", true},
        {6, 7, "+7", true},
    };
    for (const FullHitCase& c : cases) {
        SCOPED_TRACE(c.nBefore);
        GateOptionController* o = Charging(3, 3, c.nBefore);
        ASSERT_NE(o, nullptr);
        o->SetFillAmount(3, true);
        ASSERT_TRUE(o->IsFulled());
        Hit(o);
        EXPECT_EQ(o->GetCoefficient(), c.nAfter);
        EXPECT_EQ(o->textCoefficient->text, c.strShown);
        // The hit went into the amount, so the charge stays at the capacity.
        EXPECT_FLOAT_EQ(o->GetFillAmount(), 3);
        EXPECT_EQ(o->colState, c.bPositiveColour ? lm().colGatePositive : lm().colGateNegative);
    }
}

TEST_F(GateTest, PanelHeaderAndFrameTakeTheStateColours) {
    BootAtLevel(2);
    GateOptionController* o = Charging(10, 1, 5);
    ASSERT_NE(o, nullptr);
    // An option that is not full shows the discharged colour even though its amount, +5, is
    // positive; the sign counts only once it is full.
    EXPECT_EQ(PanelColor(o), lm().colGateDischarged);
    o->SetFillAmount(10, true);
    EXPECT_EQ(PanelColor(o), lm().colGatePositive);
    engine::Hsv hsv = engine::RgbToHsv(lm().colGatePositive);
    // The header is the panel's colour at three quarters of its brightness, with hue and
    // saturation kept.
    hsv.v *= 0.75f;
    ExpectColorNear(ColorOf(o->meshRenderer_Header), engine::HsvToRgb(hsv, true));
    EXPECT_EQ(ColorOf(o->meshRenderer_Frame), GateOptionController::kFrameColor);
    EXPECT_EQ(o->textHeader->text, "RANGE");
    EXPECT_EQ(o->textCoefficient->text, "+5");
    EXPECT_FALSE(o->spriteRenderer->object().activeSelf()) << "the amount takes the icon's place";
    EXPECT_FALSE(o->goIndicatorsCanvas->transform().localScale() == engine::Vec3::Zero());
    // 80 frames are about 1.3 seconds. The check above shows the display was still open right
    // after the filling.
    Frames(80);  // the charge display folds away after its delay
    EXPECT_EQ(o->goIndicatorsCanvas->transform().localScale(), engine::Vec3::Zero());
}

TEST_F(GateTest, HeadersByOperation) {
    BootAtLevel(2);
    struct Row {
        GateOperationType ot;
        const char* strHeader;
        bool bAmountShown;
    };
    // The two laser modes have no amount to show, so they keep the icon, centred; the other three
    // show the amount, enlarged, in its place.
    const Row rows[] = {{GateOperationType::ExtraRange, "RANGE", true},
                        {GateOperationType::ExtraFireRate, "FIRE RATE", true},
                        {GateOperationType::ExtraPower, "LASER POWER", true},
                        {GateOperationType::DoubleShot, "DOUBLE LASERS", false},
                        {GateOperationType::SpreadShot, "SPREAD LASERS", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.strHeader);
        GateController* gate = NewGate(spawner().trGateSinglePrefab);
        gate->SetOperationTypeSingle(r.ot);
        gate->SetCoefficientSingle(3);
        GateOptionController* o = gate->listGateOptions.front();
        EXPECT_EQ(o->textHeader->text, r.strHeader);
        EXPECT_EQ(o->textCoefficient->object().activeSelf(), r.bAmountShown);
        EXPECT_EQ(o->spriteRenderer->object().activeSelf(), !r.bAmountShown);
        if (!r.bAmountShown) {
            EXPECT_EQ(o->spriteRenderer->transform().localPosition().x, 0) << "icon centred";
        } else {
            EXPECT_EQ(o->textCoefficient->transform().localScale(),
                      (engine::Vec3{1.5f, 1.5f, 1.5f}));
            EXPECT_EQ(o->textCoefficient->transform().localPosition().y, 1.75f);
        }
    }
}

// ---- Hit feedback --------------------------------------------------------------------------

TEST_F(GateTest, RapidHitsFlashFromAndBackToTheStateColourWithoutDrifting) {
    BootAtLevel(2);
    // With 1.1 a hit and room for 1000, none of the hits below can fill the option and change the
    // state colour under the flash.
    GateOptionController* o = Charging(1000, 1);
    ASSERT_NE(o, nullptr);
    const Color state = lm().colGateDischarged;
    const Color flash = GateOptionController::FlashColorOf(state);
    // If the two colours were equal, the checks below would pass without any flash.
    ASSERT_NE(flash, state);

    Hit(o);
    Frames(15);  // 0.25 s: at the flash colour, turning back
    ExpectColorNear(PanelColor(o), flash);
    // Hits landing mid-flash, each while the panel stands somewhere between the two colours.
    for (int i = 0; i < 6; ++i) {
        // Four frames are about 0.07 s, shorter than the quarter second a flash takes to reach its
        // colour, so each hit interrupts the flash before it.
        Frames(4);
        Hit(o);
    }
    Frames(40);
    // Compared exactly: a flash that took the panel's current colour as its starting point would
    // end a little off the state colour after each interrupted hit.
    EXPECT_EQ(PanelColor(o), state) << "a flash ends on the state colour, however often hit";
    EXPECT_EQ(o->colState, state);

    // A hit that fills it flashes around the new state colour.
    o->SetCapacity(o->GetFillAmount() + 0.5f);
    // Half a unit is missing and a hit adds 1.1, so this one fills the option and changes its
    // state colour in the same call that starts the flash.
    Hit(o);
    ASSERT_TRUE(o->IsFulled());
    Frames(40);
    EXPECT_EQ(PanelColor(o), lm().colGatePositive);
}

// The flash is the state colour at a quarter of its saturation. Black has no saturation to lower
// and would flash as black, so it turns to a mid grey of value 0.5 instead.
TEST_F(GateTest, FlashColourKeepsHueAndValueOrLightensBlack) {
    const Color c{0.2f, 0.8f, 0.3f, 1};
    engine::Hsv hsv = engine::RgbToHsv(c);
    ExpectColorNear(GateOptionController::FlashColorOf(c),
                    engine::HsvToRgb({hsv.h, hsv.s * 0.25f, hsv.v}, true));
    ExpectColorNear(GateOptionController::FlashColorOf(Color::Black()),
                    engine::HsvToRgb({0, 0, 0.5f}, true));
}

TEST_F(GateTest, BuildingALevelPlaysNoPulseEvenWithOptionsThatStartFull) {
    for (int nLevel : {1, 5, 12}) {
        SCOPED_TRACE(nLevel);
        BootAtLevel(nLevel);
        std::vector<GateOptionController*> options;
        lm().trLevelPlatformHolder->object().GetComponentsInChildren(options);
        int nFull = 0;
        for (GateOptionController* o : options) nFull += o->IsFulled();
        // Without an option built full the test would prove nothing, as there would have been no
        // filling that could pulse.
        ASSERT_GT(nFull, 0) << "the level should hold an option built full";
        Frames(30);
        EXPECT_EQ(engine::Haptics().playedCount(), 0);
    }
}

TEST_F(GateTest, ChargingAnOptionFullStillPulses) {
    BootAtLevel(2);
    GateOptionController* o = Charging(2, 1);
    ASSERT_NE(o, nullptr);
    Frames(10);
    const int64_t before = engine::Haptics().playedCount();
    // 1 plus 1.1 passes the capacity of 2, so this single hit both strikes and fills.
    Hit(o);
    ASSERT_TRUE(o->IsFulled());
    EXPECT_EQ(engine::Haptics().playedCount() - before, 2) << "one light for the hit, one strong";
}

TEST_F(GateTest, SeveralHitsWithinATenthOfASecondGiveOneLightPulse) {
    BootAtLevel(2);
    GateOptionController* o = Charging(1000, 1);
    ASSERT_NE(o, nullptr);
    // Differences are taken from here, so pulses from booting or setting up do not count.
    const int64_t before = engine::Haptics().playedCount();
    Hit(o);
    Hit(o);
    Frames(3);
    // This hit comes 3 frames, or 0.05 s, after the first one's pulse and gives none. The next
    // comes after 7 frames, about 0.117 s, which is past the limit of 0.1 s.
    Hit(o);
    EXPECT_EQ(engine::Haptics().playedCount() - before, 1);
    Frames(4);  // past 0.1 s since the pulse
    Hit(o);
    EXPECT_EQ(engine::Haptics().playedCount() - before, 2);
}

TEST_F(GateTest, SliderReachesAFullChargeWithinATenthOfASecond) {
    BootAtLevel(2);
    GateOptionController* o = Charging(8, 5.9f);
    ASSERT_NE(o, nullptr);
    // Lets the display settle from the set-up, so that only the hit moves the slider.
    Frames(70);
    Hit(o);  // 7 of 8
    Frames(60);
    EXPECT_NEAR(o->sliderChargeLevel->value(), 0.875f, 1e-5f);
    EXPECT_EQ(o->textChargePercent->text, "87.5%");
    // 7 plus 1.1 is capped at 8. Six frames later the slider must stand at exactly 1, not merely
    // near it.
    Hit(o);
    ASSERT_TRUE(o->IsFulled());
    Frames(6);  // 0.1 s
    EXPECT_EQ(o->sliderChargeLevel->value(), 1);
    EXPECT_EQ(o->textChargePercent->text, "100.0%");
}

// Half a charge gives 0.675, while the middle between 1 and 0.25 would be 0.625, so the dissolve
// is not a straight line between its end values. Charges beyond full stay at 0.25.
TEST_F(GateTest, RustDissolvesWithTheCharge) {
    BootAtLevel(2);
    GateOptionController* o = Charging(10, 0);
    ASSERT_NE(o, nullptr);
    EXPECT_FLOAT_EQ(o->DissolveFor(0), 1);
    EXPECT_FLOAT_EQ(o->DissolveFor(0.5f), 0.675f);
    EXPECT_FLOAT_EQ(o->DissolveFor(1), 0.25f) << "at the lower bound it shows 0.25";
    EXPECT_FLOAT_EQ(o->DissolveFor(7), 0.25f);
    // 9.9 plus 1.1 passes the capacity of 10, so the hit fills the option and the rust must end at
    // the full value.
    o->SetFillAmount(9.9f, false);
    Hit(o);
    Frames(70);
    EXPECT_FLOAT_EQ(
        o->meshRenderer_FrameRustLayer->EffectiveFloat(engine::PropertyToId("_DissolvePower"), 0),
        0.25f);
}

// ---- Creation -------------------------------------------------------------------------------

struct FractionBand {
    int nLevel, nPower, nFireRate;
    float lo, hi;
    int nDraws;  // values the choice takes from the generator
};

TEST(GateChargeFractionTest, StartingChargeIsDrawnFromTheLevelsBand) {
    // Levels 0 and -3 share the band of level 5. From level 8 the upgrades count: if either power
    // or fire rate is still 9, the band is 0.75 to 0.85; with both at 10 it widens to 0.25 to
    // 0.87. Those rows take two values from the generator, the others one.
    const FractionBand bands[] = {
        {1, 1, 1, 0.77f, 0.95f, 1},  {2, 1, 1, 0.75f, 0.90f, 1},   {3, 1, 1, 0.75f, 0.85f, 1},
        {4, 1, 1, 0.75f, 0.80f, 1},  {5, 1, 1, 0.70f, 0.85f, 1},   {0, 1, 1, 0.70f, 0.85f, 1},
        {-3, 1, 1, 0.70f, 0.85f, 1}, {6, 1, 1, 0.70f, 0.80f, 1},   {7, 1, 1, 0.70f, 0.75f, 1},
        {8, 9, 30, 0.75f, 0.85f, 2}, {12, 30, 9, 0.75f, 0.85f, 2}, {8, 10, 10, 0.25f, 0.87f, 2},
    };
    for (const FractionBand& b : bands) {
        SCOPED_TRACE(b.nLevel);
        for (int seed = 1; seed <= 40; ++seed) {
            engine::Random::InitState(seed);
            float f = game::DrawStartingChargeFraction(b.nLevel, b.nPower, b.nFireRate);
            EXPECT_GE(f, b.lo);
            EXPECT_LE(f, b.hi);
            // A second generator with the same seed is moved on by the expected number of draws.
            // If both then give the same next value, the choice took exactly that many. One draw
            // more or fewer would shift the random values of whatever comes after it.
            engine::RandomGenerator g;
            g.InitState(seed);
            for (int i = 0; i < b.nDraws; ++i) g.Value();
            EXPECT_EQ(engine::Random::value(), g.Value()) << "draws taken";
        }
    }
}

TEST_F(GateTest, NewOptionsStartPartlyChargedOrFullAndHintOnlyOnLevelOne) {
    for (int nLevel : {1, 2}) {
        SCOPED_TRACE(nLevel);
        BootAtLevel(nLevel);
        bool sawFull = false, sawCharging = false;
        // Full or charging is decided by chance, so 24 gates are made to meet both kinds, and the
        // check after the loop fails if one of them did not turn up.
        for (int i = 0; i < 24; ++i) {
            GateOptionController* o = NewGate(spawner().trGateSinglePrefab)->listGateOptions[0];
            EXPECT_EQ(o->gate->listGateOptions.front(), o);
            EXPECT_EQ(o->goOnboardingText->activeSelf(), nLevel < 2);
            const float rust = o->meshRenderer_FrameRustLayer->EffectiveFloat(
                engine::PropertyToId("_DissolvePower"), 0);
            if (o->IsFulled()) {
                sawFull = true;
                // An option that starts full is given a charge of 1 out of 1, not a drawn
                // capacity.
                EXPECT_EQ(o->GetCapacity(), 1);
                EXPECT_EQ(o->GetFillAmount(), 1);
                EXPECT_EQ(rust, 0.25f);
            } else {
                sawCharging = true;
                const float cap = o->GetCapacity();
                // Casting to int and back changes nothing only for whole numbers, so capacities
                // are whole, from 5 to 24.
                EXPECT_EQ(cap, static_cast<float>(static_cast<int>(cap)));
                EXPECT_GE(cap, 5);
                EXPECT_LE(cap, 24);
                // The percentage comes from a division of floats, so the band's edges get a
                // millionth of slack.
                EXPECT_GE(o->GetFillPercent(), nLevel == 1 ? 0.77f - 1e-6f : 0.75f - 1e-6f);
                EXPECT_LE(o->GetFillPercent(), nLevel == 1 ? 0.95f + 1e-6f : 0.90f + 1e-6f);
                EXPECT_FLOAT_EQ(rust, o->DissolveFor(o->GetFillPercent()));
            }
        }
        EXPECT_TRUE(sawFull && sawCharging);
        // Ends this level's game before the next one boots. The test framework calls TearDown
        // again after the test, so it has to bear a second call.
        TearDown();
    }
}

// ---- The runner passing ---------------------------------------------------------------------

TEST_F(GateTest, OnlyAFullOptionOfAnEnabledGateLetsTheRunnerThroughOnce) {
    BootAtLevel(2);
    CountEvents();
    GateOptionController* o = Charging(5, 1);
    ASSERT_NE(o, nullptr);
    GateController* gate = o->gate;
    engine::Object& runner = Runner();
    engine::Object& stranger = eng->scene().CreateObject("NotTheRunner");

    // The three calls up to the stranger's each miss one condition: the gate is not enabled, the
    // option is not full, or the visitor is not on the runner's layer. None of them may use up the
    // gate.
    o->OnTriggerEnter(runner);
    EXPECT_TRUE(triggered.empty()) << "the gate is shut until the run's first touch";
    gate->SetEnabled(true);
    o->OnTriggerEnter(runner);
    EXPECT_TRUE(triggered.empty()) << "an option that is not full gives nothing";
    EXPECT_TRUE(gate->IsEnabled());

    o->SetFillAmount(5, true);
    o->OnTriggerEnter(stranger);
    EXPECT_TRUE(triggered.empty());
    o->OnTriggerEnter(runner);
    // The first touch disabled the gate, so a second collider of the same runner finds it shut and
    // the effect is not given twice.
    o->OnTriggerEnter(runner);  // the runner's next collider
    ASSERT_EQ(triggered.size(), 1u);
    EXPECT_EQ(triggered[0].first, gate);
    EXPECT_EQ(triggered[0].second, o);
    EXPECT_FALSE(gate->IsEnabled());

    // 70 frames are about 1.2 seconds, enough for the sinking, the stretch and the fade to white
    // to finish.
    Frames(70);  // the option sinks out of sight
    EXPECT_FLOAT_EQ(o->transform().localPosition().y, -25);
    EXPECT_FLOAT_EQ(o->transform().localScale().y, 1.25f);
    ExpectColorNear(PanelColor(o), {1, 1, 1, 0.8f});
}

TEST_F(GateTest, TakingOneOptionOfATwinGateClosesTheOther) {
    BootAtLevel(2);
    CountEvents();
    GateController* gate = NewGate(game::MakeGateTwinPrefab());
    ASSERT_EQ(gate->listGateOptions.size(), 2u);
    EXPECT_EQ(gate->GetType(), game::GateType::Twin);
    gate->SetOperationTypeTwin(GateOperationType::ExtraPower, GateOperationType::DoubleShot);
    gate->SetCoefficientTwin(3, 1);
    EXPECT_EQ(gate->listGateOptions[1]->GetOperationType(), GateOperationType::DoubleShot);
    for (GateOptionController* o : gate->listGateOptions) {
        o->SetCapacity(1);
        o->SetFillAmount(1, true);
    }
    gate->SetEnabled(true);
    engine::Object& runner = Runner();
    // The second option is taken first, so a gate that simply favoured the front of its list would
    // be caught. Both are full, so only the gate's shutting can stop the other.
    gate->listGateOptions[1]->OnTriggerEnter(runner);
    gate->listGateOptions[0]->OnTriggerEnter(runner);
    ASSERT_EQ(triggered.size(), 1u);
    EXPECT_EQ(triggered[0].second, gate->listGateOptions[1]);
}

// The run's extras and the double-laser mode expected after passing a gate of this operation and
// amount.
struct EffectCase {
    GateOperationType ot;
    int nCoefficient;
    int nRange, nFireRate, nPower;
    bool bDouble;
};

TEST_F(GateTest, PassingAGateGivesTheRunItsEffect) {
    BootAtLevel(2);
    auto* player = game::PlayerController::Instance();
    ASSERT_NE(player, nullptr);
    const EffectCase cases[] = {
        {GateOperationType::ExtraRange, 5, 5, 0, 0, false},
        {GateOperationType::ExtraFireRate, -3, 0, -3, 0, false},
        {GateOperationType::ExtraPower, 1, 0, 0, 1, false},
        {GateOperationType::DoubleShot, 1, 0, 0, 0, true},
        {GateOperationType::SpreadShot, 4, 0, 0, 0, false},
    };
    engine::Object& runner = Runner();
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ot));
        // The extras add up over a run, so they and the shooting mode are put back before each
        // row; otherwise one row's effect would show in the next.
        datas().nExtraRange = datas().nExtraFireRate = datas().nExtraPower = 0;
        player->SetShootingMode(game::ShootingMode::SINGLE);
        GateController* gate = NewGate(spawner().trGateSinglePrefab);
        gate->SetOperationTypeSingle(c.ot);
        gate->SetCoefficientSingle(c.nCoefficient);
        GateOptionController* o = gate->listGateOptions.front();
        o->SetCapacity(1);
        o->SetFillAmount(1, true);
        gate->SetEnabled(true);
        o->OnTriggerEnter(runner);
        // A negative amount is passed on as it is: the fire rate row ends at -3. The spread row
        // leaves all three extras and the double mode untouched.
        EXPECT_EQ(datas().nExtraRange, c.nRange);
        EXPECT_EQ(datas().nExtraFireRate, c.nFireRate);
        EXPECT_EQ(datas().nExtraPower, c.nPower);
        EXPECT_EQ(player->GetShootingMode() == game::ShootingMode::DOUBLE, c.bDouble);
    }
}

// ---- Gate lifecycle and movement ------------------------------------------------------------

TEST_F(GateTest, GateOpensAtTheFirstTouchAndShutsForANewGame) {
    BootAtLevel(2);
    GateController* gate = NewGate(spawner().trGateSinglePrefab);
    EXPECT_FALSE(gate->IsEnabled());
    EXPECT_GE(gate->fMovementSpeed, 1.5f);
    EXPECT_LE(gate->fMovementSpeed, 3.0f);
    // The events are raised by hand, which tests the gate's own handlers without playing through a
    // whole run.
    hub().OnFirstTouchOccured.Raise();
    EXPECT_TRUE(gate->IsEnabled());
    // A scale of one half makes the reset visible; a new gate may already stand at full size.
    gate->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    hub().OnLevelSpawned.Raise();
    EXPECT_EQ(gate->transform().localScale(), engine::Vec3::One());
    motor().OnPrepareNewGame.Raise(false);
    EXPECT_FALSE(gate->IsEnabled());
}

TEST(GatePingPongTest, RisesThenFalls) {
    // The function repeats every 2 and turns back at 1: 1.5 gives 2 - 1.5 = 0.5, and 3.25 wraps to
    // 1.25, which gives 0.75.
    const std::pair<float, float> rows[] = {{0, 0},       {0.25f, 0.25f}, {1, 1},
                                            {1.5f, 0.5f}, {2, 0},         {3.25f, 0.75f}};
    for (auto [t, p] : rows) EXPECT_FLOAT_EQ(GateController::PingPong01(t), p) << t;
}

// A sweep's place comes from it, so it must be what the plain modulo gives, to the bit: at the
// edges of the float range, at noughts of either sign, at the times a sweep passes through
// frame by frame, and across the whole range of finite floats.
TEST(GatePingPongTest, IsThePlainModuloToTheBit) {
    // fmod keeps the sign of its input, so negatives are lifted by 2: -2.5 leaves -0.5, becomes
    // 1.5 and gives 0.5. For -1e-10 the sum rounds to exactly 2, which gives 0. A negative nought
    // is not below 0 and comes back as a negative nought.
    auto plain = [](float t) {
        float m = std::fmod(t, 2.0f);
        if (m < 0) m += 2.0f;
        return m <= 1.0f ? m : 2.0f - m;
    };
    // Compares bits because == would take 0.0 and -0.0 for equal.
    auto same = [&](float t) { return engine::SameBits(GateController::PingPong01(t), plain(t)); };
    const float edges[] = {0.0f,
                           -0.0f,
                           std::numeric_limits<float>::denorm_min(),
                           -std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::min(),
                           std::nextafter(1.0f, 0.0f),
                           1,
                           std::nextafter(1.0f, 2.0f),
                           std::nextafter(2.0f, 0.0f),
                           2,
                           -2,
                           -1e-10f,
                           -2.5f,
                           8388609.0f,  // odd, past the last float with a fraction
                           16777216.0f,
                           std::numeric_limits<float>::max(),
                           -std::numeric_limits<float>::max()};
    for (float t : edges) EXPECT_TRUE(same(t)) << t;
    for (float fSeconds : {1.5f, 2.0f, 2.37f, 3.0f}) {
        float t = 0;
        int wrong = 0;
        // Time is added up frame by frame, so the inputs carry the rounding that such a sum
        // gathers. 100000 frames are nearly 28 minutes.
        for (int frame = 0; frame < 100000; ++frame, t += 1.0f / 60) wrong += !same(t / fSeconds);
        EXPECT_EQ(wrong, 0) << fSeconds;
    }
    int wrong = 0;
    // Steps through the bit patterns of all 32-bit floats, testing about a million of them. The
    // counter has 64 bits because a 32-bit one would wrap round before passing the end and loop
    // for good.
    for (uint64_t bits = 0; bits <= 0xffffffffu; bits += 4093) {
        const float t = engine::BitCast<float>(static_cast<uint32_t>(bits));
        // Infinities and NaN are left out; the modulo gives NaN for them, whose bits are not part
        // of the promise.
        if (std::isfinite(t)) wrong += !same(t);
    }
    EXPECT_EQ(wrong, 0);
}

// A pause holds a sweeping gate where it stands and it sweeps on after the resume; a game
// that stops playing any other way ends the sweep for good.
TEST_F(GateTest, AMovingGateSweepsWhilePlayingHoldsWhilePausedAndStopsForGoodOtherwise) {
    BootAtLevel(2);
    const float fLength = static_cast<float>(lm().spline->CalculateLength());
    struct Case {
        const char* name;
        std::function<void()> stop, comeBack;  // none: it plays on
        bool sweepsAfter;
    };
    const Case cases[] = {
        {"playing", {}, {}, true},
        {"paused", [this] { motor().PauseGame(); }, [this] { motor().ResumeGame(); }, true},
        {"not playing", [this] { motor().SetState(game::GameState::FINISHED_WAITING_USER_ACTION); },
         [this] { motor().SetState(game::GameState::PLAYING); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GateController* gate =
            spawner().CreateGate(0, 100, fLength, 0, game::GateType::Single, false, false);
        ASSERT_NE(gate, nullptr);
        // Clears what creating the gate logged, so that the one line left is SetMoving's own.
        log.lines.clear();
        gate->SetMoving(true);
        EXPECT_EQ(log.lines, std::vector<std::string>{"GateSingle Move() - bIsMoving: True"});
        auto* pos = gate->object().GetComponent<engine::SplinePositioner>();
        // The gate is put at one side at once, before its start delay has passed, and outside the
        // 2.25 it sweeps between afterwards.
        EXPECT_EQ(pos->motionOffset(), (engine::Vec2{-2.5f, 0}));
        // Swept from both sides within 8 s: one sweep takes at most 3 s each way.
        const auto sweeps = [&] {
            // Starting values outside the sweep, so the first frame replaces both.
            float lo = 10, hi = -10;
            // Eight seconds hold a full way there and back, which takes at most six, wherever in
            // the sweep the count begins.
            for (int i = 0; i < 60 * 8; ++i) {
                Frames(1);
                lo = std::min(lo, pos->motionOffset().x);
                hi = std::max(hi, pos->motionOffset().x);
            }
            EXPECT_GE(lo, -2.25f);
            EXPECT_LE(hi, 2.25f);
            return lo < -2.2f && hi > 2.2f;
        };
        if (!c.stop) {
            Frames(91);  // past the longest start delay
            EXPECT_TRUE(sweeps());
        } else {
            Frames(120);  // sweeping
            c.stop();
            // Read with no frame in between, so it is the place at the very moment of stopping.
            const engine::Vec2 held = pos->motionOffset();
            Frames(60 * 8);
            EXPECT_EQ(pos->motionOffset(), held);
            c.comeBack();
            // After a pause the sweep goes on; after another state the return to PLAYING must not
            // revive it, and the offset must still equal the held one.
            EXPECT_EQ(sweeps(), c.sweepsAfter);
            if (!c.sweepsAfter) {
                EXPECT_EQ(pos->motionOffset(), held) << "the sweep ended for good";
            }
        }
        gate->SetMoving(false);
        EXPECT_EQ(log.lines.back(), "GateSingle Move() - bIsMoving: False");
    }
}

// Headless, nothing meets a gate before the run, so its sweep there is kept unplaced; when
// the run begins, when it is put away, when its sweep ends or when a listing asks, it stands
// exactly where a run that draws every frame has it, and in the run it sweeps placed, frame
// for frame alike.
// Where a gate's sweep holds it: its offset and the pose it is placed at.
struct GatePose {
    engine::Vec2 offset;
    engine::Vec3 position;
    engine::Quat rotation;
    // Exact comparison of each part with no tolerance, since the headless run must land just where
    // the drawn one does.
    bool operator==(const GatePose&) const = default;
};

TEST_F(GateTest, AnUnseenSweepTakesTheDrawnRunsPlaceWhenItNextMatters) {
    struct Case {
        const char* name;
        // Done twice in each run, half a second apart, so each question has to stand being
        // repeated, such as putting away a gate that is already inactive.
        std::function<void(GateController&)> ask;
    };
    const Case cases[] = {
        {"the run begins", [this](GateController&) { lm().SetStage(game::Stage::LevelRun); }},
        {"put away", [](GateController& g) { g.object().SetActive(false); }},
        {"the game stops playing",
         [this](GateController&) {
             motor().SetState(game::GameState::FINISHED_WAITING_USER_ACTION);
             Frames(1);
         }},
        {"a listing asks",
         [](GateController& g) {
             g.object().GetComponent<engine::SplinePositioner>()->PlaceNow();
         }},
        {"its sweep is stopped",
         [this](GateController& g) {
             g.SetMoving(false);
             Frames(1);
         }},
        {"a pause comes and goes, then a listing asks",
         [this](GateController& g) {
             motor().PauseGame();
             Frames(20);
             motor().ResumeGame();
             Frames(5);
             g.object().GetComponent<engine::SplinePositioner>()->PlaceNow();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Just before the question, at it, and at it again half a second on.
        std::vector<GatePose> poses[2];
        // The flag also picks the list: poses[1] holds the drawn run and poses[0] the headless
        // one.
        for (bool bDrawn : {true, false}) {
            // Set before the boot, so that the whole game, from its first frame, runs in the
            // chosen way.
            drawn = bDrawn;
            BootAtLevel(2);
            const float fLength = static_cast<float>(lm().spline->CalculateLength());
            GateController* gate =
                spawner().CreateGate(0, 100, fLength, 0, game::GateType::Single, false, false);
            ASSERT_NE(gate, nullptr);
            gate->SetMoving(true);
            auto* pos = gate->object().GetComponent<engine::SplinePositioner>();
            const engine::Transform& tr = gate->transform();
            auto pose = [&] { return GatePose{pos->motionOffset(), tr.position(), tr.rotation()}; };
            // The pose right after SetMoving is the mark for both checks below: an unplaced gate
            // still has this position while its offset has moved on.
            const GatePose set = pose();
            // 150 frames are 2.5 seconds, and the stage must still be Merge, because the run's
            // beginning is one of the questions asked below.
            Frames(150);  // past the longest start delay, sweeping
            ASSERT_EQ(lm().stage, game::Stage::Merge);
            poses[bDrawn].push_back(pose());
            c.ask(*gate);
            poses[bDrawn].push_back(pose());
            Frames(30);
            c.ask(*gate);
            poses[bDrawn].push_back(pose());
            if (bDrawn) {
                EXPECT_FALSE(poses[1][0].position == set.position) << "drawn, it sweeps placed";
            } else {
                EXPECT_EQ(poses[0][0].position, set.position) << "unseen: not placed";
                EXPECT_FALSE(poses[0][0].offset == set.offset) << "but it kept count";
            }
        }
        // Offsets agree even before the question, so the sweep is counted alike in both runs and
        // only the placing is put off.
        EXPECT_EQ(poses[0][0].offset, poses[1][0].offset);
        // The full pose is compared only from the question on. Beforehand the headless gate has
        // not been moved to where its offset says.
        EXPECT_TRUE(poses[0][1] == poses[1][1]);
        EXPECT_TRUE(poses[0][2] == poses[1][2]);
    }
}

// In the run, headless, a gate sweeps placed only while the runner is near enough for it, its
// lasers or a steering finger to meet it. Farther off it keeps count unplaced, and as soon as
// the runner comes near it stands where a run that draws every frame has it, to the bit.
TEST_F(GateTest, InTheRunAGateFarFromTheRunnerSweepsUnplacedUntilTheRunnerNears) {
    // The distance at which a gate must stand in its true place when the longest laser range is
    // 40. It has to exceed both that range with some margin and the steering look-ahead.
    const float fReach = GateController::MeetRange(40);
    EXPECT_GT(fReach, 40 + 10.0f) << "the lasers' range with room for the gate's size";
    EXPECT_GT(fReach, GateController::kSteerLookAhead);
    struct Case {
        const char* name;
        float fAhead;     // the gate's distance ahead of the runner along the road
        float fRangeMax;  // the level's longest laser range
        bool bPlaced;
    };
    // Distances are built from fReach, so the rows stay on their side of the limit if it changes.
    // The two last rows put the gate beyond the reach for 40 but raise the laser range, which
    // brings it back within reach.
    const Case cases[] = {
        {"beside the runner", 0, 40, true},
        {"within the lasers' range", 35, 40, true},
        {"just inside the meet range", fReach - 1, 40, true},
        {"beyond it ahead", fReach + 5, 40, false},
        {"beyond it behind", -(fReach + 5), 40, false},
        {"within a longer laser range", fReach + 5, 80, true},
        {"under an endless laser range", fReach + 100, INFINITY, true},
    };
    constexpr float kRunnerAt = 150;  // along the road
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GatePose> poses[2];
        for (bool bDrawn : {true, false}) {
            drawn = bDrawn;
            BootAtLevel(2);
            // Replaces the level's own range after the boot and before the gate exists, so the
            // gate is judged by the row's value from its first frame.
            lm().levelMetaData.fRangeMax = c.fRangeMax;
            engine::Spline& road = *lm().spline;
            const float fLength = static_cast<float>(road.CalculateLength());
            // The farthest gate stands fReach + 100 beyond the runner; 110 keeps it on the road
            // with 10 to spare.
            ASSERT_GT(fLength, kRunnerAt + fReach + 110);
            engine::SplineFollower& runner = *lm().player->movementController->splineFollower;
            // Moves the runner to a distance along the road by turning it into a fraction of the
            // length, then into the follower's own percent.
            auto runTo = [&](float fAt) { runner.SetPercent(runner.ClipPercent(fAt / fLength)); };
            runTo(kRunnerAt);
            GateController* gate = spawner().CreateGate(0, kRunnerAt + c.fAhead, fLength, 0,
                                                        game::GateType::Single, false, false);
            ASSERT_NE(gate, nullptr);
            gate->SetMoving(true);
            lm().SetStage(game::Stage::LevelRun);
            auto* pos = gate->object().GetComponent<engine::SplinePositioner>();
            const engine::Transform& tr = gate->transform();
            auto pose = [&] { return GatePose{pos->motionOffset(), tr.position(), tr.rotation()}; };
            const GatePose set = pose();
            Frames(100);  // past the longest start delay, sweeping
            for (int i = 0; i < 30; ++i) {
                Frames(1);
                poses[bDrawn].push_back(pose());
                // Only a headless gate out of reach goes on to the checks below; in the other runs
                // the gate is placed and does move.
                if (bDrawn || c.bPlaced) continue;
                EXPECT_EQ(poses[bDrawn].back().position, set.position) << "unplaced";
                EXPECT_FALSE(poses[bDrawn].back().offset == set.offset) << "but it kept count";
            }
            // The runner comes up to the gate.
            runTo(kRunnerAt + c.fAhead - 10);
            // A single frame after the runner has come within 10 of the gate must be enough to
            // place it.
            Frames(1);
            poses[bDrawn].push_back(pose());
        }
        // Both lists should hold 31 poses, 30 from afar and one after the approach; the
        // comparisons index both by the length of the first.
        ASSERT_EQ(poses[0].size(), poses[1].size());
        if (c.bPlaced) {
            EXPECT_TRUE(poses[0] == poses[1]) << "frame for frame as the drawn run";
        } else {
            // A gate that was out of reach must match in the last pose only. The first pose must
            // differ, or the gate was placed although nothing could meet it.
            EXPECT_TRUE(poses[0].back() == poses[1].back()) << "placed once the runner nears";
            EXPECT_FALSE(poses[0].front() == poses[1].front()) << "unplaced while far";
        }
        // The offsets agree on each recorded frame, near or far, so skipping the placing loses
        // none of the sweep's progress.
        for (size_t i = 0; i < poses[0].size(); ++i)
            EXPECT_EQ(poses[0][i].offset, poses[1][i].offset) << "frame " << i;
    }
}

}  // namespace
