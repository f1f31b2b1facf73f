/*
 * Checks the lines of blocks at the end of a level: laser hits charge a block until it is full,
 * then it melts, pays and lets the runner through, while an unfilled one ends the run. The fixture
 * makes lines from the scene's own template beside the road, fixes the charge of a hit at 2.5 and
 * collects the hub's events for filled blocks and stops. Tests call the hit and trigger handlers
 * directly or let physics find the blocks. Blocks take part only once enabled, which the first
 * touch does for those that exist by then; later ones are enabled by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/prefab.h"
#include "engine/haptics/haptics.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/deformers.h"
#include "engine/render/renderer.h"
#include "engine/render/text_label.h"
#include "game/level/level_end_line_controller.h"
#include "game/level/level_end_line_item_controller.h"
#include "game/level/level_spawner.h"
#include "game/scene/end_line_assets.h"
#include "game/util/pooling_manager.h"
#include "support/game_fixture.h"

namespace {

using engine::Color;
using engine::Object;
using engine::Vec3;
using game::LevelEndLineController;
using game::LevelEndLineItemController;

// Compared member by member, so a test can match the whole list of stops against the line and
// level it expects.
struct Stop {
    LevelEndLineController* line;
    int nDamageLevel;
    bool operator==(const Stop&) const = default;
};

// Lines made from the scene's template far to the side of the road, where nothing of the
// level reaches them; the hub and the stores are the real ones.
class LevelEndLineTest : public testsupport::GameFixture {
  protected:
    void SetUp() override {
        Boot();
        Frames(4);
        ASSERT_TRUE(motor().IsPlaying());
        // 2.5 per hit whatever the power level.
        lm().levelMetaData.fPowerMin = 2.5f;
        lm().levelMetaData.fPowerIncreasePerPowerLevel = 0;
        // Both lists only ever grow during a test; one that checks several cases clears them
        // itself or expects them to stay empty.
        hub().OnLevelEndLineItemCapacityFulled.Subscribe(
            this, [this](LevelEndLineItemController* i) { fulled.push_back(i); });
        hub().OnPlayerStoppedAtLevelEndLine.Subscribe(this,
                                                      [this](LevelEndLineController* l, int n) {
                                                          stops.push_back({l, n});
                                                      });
        inventory().SetMoneyAmount(100);
        runner = &eng->scene().CreateObject("Runner");
        // Blocks tell a runner by its layer. This object has no collider, so it touches nothing
        // until a test passes it to a trigger handler or gives it a body.
        runner->layer = engine::Layers::NameToLayer("Player");
    }

    LevelEndLineController& NewLine(int nDamageLevel) {
        Object& o = engine::Instantiate(lm().levelSpawner->trLevelEndMultiplierPrefab, eng->scene(),
                                        lm().trLevelPlatformHolder);
        // Each line stands 10 units behind the one before, so several can exist in one test
        // without a ray or body meeting the wrong one.
        o.transform().SetPosition({300, 0, 40 + 10 * static_cast<float>(lines++)});
        auto* line = o.GetComponent<LevelEndLineController>();
        EXPECT_NE(line, nullptr);
        line->SetDamageLevel(nDamageLevel);
        return *line;
    }
    void FirstTouch() { datas().OnFirstTouchOccured(); }
    // Skips the ray and its hit interval: every call is one hit on this block, even several within
    // one frame.
    void Hit(LevelEndLineItemController* item) { item->OnLaserHit(TestBeam()); }
    double Money() { return inventory().GetMoneyAmount(); }
    int Pulses(float amplitude) {
        int n = 0;
        // Amplitudes are compared exactly, so this only finds pulses sent with the very values of
        // the two constants below the fixture.
        for (const auto& e : eng->haptics().recent())
            if (e.frame >= pulsesFrom && e.amplitude == amplitude) ++n;
        return n;
    }
    // Counting starts with the next frame, which leaves out pulses already sent in this one.
    // Callers have to run a frame before the hits they want counted.
    void CountPulsesFromNow() { pulsesFrom = eng->time().frameCount + 1; }
    static Color ColorOf(const engine::Renderer* r, int slot = 0) {
        // Reads the colour the renderer ends up with, including one set on the renderer and not on
        // its material.
        return r->EffectiveColor(engine::PropertyToId("_Color"), slot);
    }

    std::vector<LevelEndLineItemController*> fulled;
    std::vector<Stop> stops;
    Object* runner = nullptr;
    int lines = 0;
    int64_t pulsesFrom = 0;
};

constexpr float kLight = 0.8f, kStrong = 1.0f;

TEST_F(LevelEndLineTest, EveryBlockOfALineCarriesItsDamageLevel) {
    for (int n : {2, 7, 12, 1003}) {
        SCOPED_TRACE(n);
        LevelEndLineController& line = NewLine(n);
        ASSERT_EQ(line.listLineItems.size(), 3u);
        EXPECT_EQ(line.listLineItems[0]->object().name, "LevelEndItem1");
        EXPECT_EQ(line.listLineItems[2]->object().name, "LevelEndItem3");
        // The damage level becomes the capacity of the line and of each block, and the label shows
        // it as a whole number. No block is enabled yet, because there has been no first touch.
        EXPECT_EQ(line.GetCapacity(), static_cast<float>(n));
        for (LevelEndLineItemController* item : line.listLineItems) {
            EXPECT_EQ(item->GetCapacity(), static_cast<float>(n));
            ASSERT_NE(item->tmpLabel, nullptr);
            EXPECT_EQ(item->tmpLabel->text, std::to_string(n));
            EXPECT_FALSE(item->IsFulled());
            EXPECT_FALSE(item->IsEnabled());
        }
    }
}

// The templates hand their controllers the parts they built; those must be the ones a search of
// the children finds, or hits would melt, wave and label some other block's model.
TEST_F(LevelEndLineTest, TemplatesWireEachBlockToItsOwnParts) {
    auto expectOwnParts = [](LevelEndLineItemController& item) {
        Object& o = item.object();
        // The searches include inactive children, so a part that starts hidden is still found and
        // compared.
        EXPECT_EQ(item.tmpLabel, o.GetComponentInChildren<engine::TextLabel>(true));
        EXPECT_EQ(item.meltDeformer, o.GetComponentInChildren<engine::MeltDeformer>(true));
        EXPECT_EQ(item.waveDeformer, o.GetComponentInChildren<engine::WaveDeformer>(true));
        EXPECT_EQ(item.elasticDeformer, o.GetComponentInChildren<engine::ElasticDeformer>(true));
        for (const void* part :
             {static_cast<const void*>(item.tmpLabel), static_cast<const void*>(item.meltDeformer),
              static_cast<const void*>(item.waveDeformer),
              static_cast<const void*>(item.elasticDeformer)})
            EXPECT_NE(part, nullptr);
        EXPECT_TRUE(item.tmpLabel->transform().IsChildOf(item.transform()));
        EXPECT_TRUE(item.meltDeformer->transform().IsChildOf(item.transform()));
    };
    LevelEndLineController& line = NewLine(7);
    std::vector<LevelEndLineItemController*> found;
    line.object().GetComponentsInChildren(found, true);
    // Compares order as well as content: other tests pick blocks by index, and the highscore
    // marker uses the first one.
    EXPECT_EQ(line.listLineItems, found);
    for (LevelEndLineItemController* item : line.listLineItems) {
        SCOPED_TRACE(item->object().name);
        expectOwnParts(*item);
    }
    // The bonus block comes from a prefab of its own, so its wiring is checked separately from the
    // line's.
    Object& bonus = engine::Instantiate(game::MakeLevelEndItemPrefab(), eng->scene(),
                                        lm().trLevelPlatformHolder);
    auto* item = bonus.GetComponent<LevelEndLineItemController>();
    ASSERT_NE(item, nullptr);
    SCOPED_TRACE("bonus block");
    expectOwnParts(*item);
}

// A line built by hand, with no blocks handed over, still finds those under it.
TEST_F(LevelEndLineTest, ALineWithoutHandedBlocksTakesItsChildren) {
    Object& o = eng->scene().CreateObject("HandMadeLine", lm().trLevelPlatformHolder);
    o.transform().SetPosition({300, 0, 200});
    std::vector<LevelEndLineItemController*> made;
    for (int i = 0; i < 2; ++i) {
        Object& block =
            engine::Instantiate(game::MakeLevelEndItemPrefab(), eng->scene(), &o.transform());
        made.push_back(block.GetComponent<LevelEndLineItemController>());
    }
    // Added after the blocks on purpose: the list is already filled when this call returns, so
    // children made later would not be in it.
    auto* line = o.AddComponent<LevelEndLineController>();
    EXPECT_EQ(line->listLineItems, made);
    line->SetDamageLevel(5);
    for (LevelEndLineItemController* item : made) EXPECT_EQ(item->tmpLabel->text, "5");
}

TEST_F(LevelEndLineTest, ColourTintsTheBlocksAndAPalerPlatform) {
    LevelEndLineController& line = NewLine(7);
    line.SetColor({1, 0.2f, 0.2f, 1});
    for (LevelEndLineItemController* item : line.listLineItems)
        EXPECT_EQ(ColorOf(item->mr), (Color{1, 0.2f, 0.2f, 1}));
    ASSERT_NE(line.mrPlatform, nullptr);
    // Saturation 0.8 halved: same hue and value.
    Color pale = ColorOf(line.mrPlatform);
    // The colour has a value of 1 and a saturation of 0.8. At 0.4 the two lower channels become 1
    // - 0.4 = 0.6, while red stays at 1.
    EXPECT_NEAR(pale.r, 1.0f, 1e-5f);
    EXPECT_NEAR(pale.g, 0.6f, 1e-5f);
    EXPECT_NEAR(pale.b, 0.6f, 1e-5f);
}

TEST_F(LevelEndLineTest, ABlockChargesHitByHitThenMeltsPaysAndOpens) {
    LevelEndLineItemController* item = NewLine(7).listLineItems[1];
    FirstTouch();
    const double fStart = Money();

    // Damage level 7 at 2.5 a hit: the third hit fills it, capped at 7.
    struct Step {
        float fFill;
        bool bFull;
    };
    for (Step s : {Step{2.5f, false}, Step{5, false}, Step{7, true}}) {
        SCOPED_TRACE(s.fFill);
        Hit(item);
        EXPECT_EQ(item->GetFillAmount(), s.fFill);
        EXPECT_EQ(item->IsFulled(), s.bFull);
        EXPECT_EQ(fulled.size(), s.bFull ? 1u : 0u);
        // The fill share drives everything that follows. At 5 of 7 it is about 0.714, so the block
        // stands at 1 - 0.9 * 0.714 = 0.357 of its height; when full it is at a tenth.
        const float t = s.fFill / 7;
        const float fScaleY = 1 - 0.9f * t;
        EXPECT_FLOAT_EQ(item->transform().localScale().y, fScaleY);
        // The trigger's own size grows as the block is squashed: at a scale of 0.357 it has to be
        // 14 to stay 5 units tall in the world.
        EXPECT_FLOAT_EQ(item->bc->size->y * fScaleY, 5) << "the trigger stays 5 units tall";
        EXPECT_FLOAT_EQ(item->meltDeformer->factor, t);
        // Both colliders stay on until the block is full and go off in the same call, while the
        // wave starts only then.
        EXPECT_EQ(item->mc->enabled(), !s.bFull);
        EXPECT_EQ(item->bc->enabled(), !s.bFull);
        EXPECT_EQ(item->waveDeformer->update, s.bFull);
    }
    EXPECT_EQ(fulled, (std::vector<LevelEndLineItemController*>{item}));
    // The pay is 50 for the block times 1.25 at income level 1, which is 62.5.
    EXPECT_EQ(Money(), fStart + 62.5f);
}

TEST_F(LevelEndLineTest, ABlockMeltsAndPaysOnceWhicheverPathFillsIt) {
    struct Row {
        const char* name;
        std::function<void(LevelEndLineItemController*)> fill;
    };
    // Each row reaches full in a different way and then pushes on. In the last one the capacity
    // rises to 12 and the block is filled a second time, which must neither announce nor pay it
    // again.
    const std::vector<Row> rows = {
        {"hits past full",
         [this](auto* i) {
             for (int k = 0; k < 6; ++k) Hit(i);
         }},
        {"fill set to capacity twice",
         [](auto* i) {
             i->SetFillAmount(7);
             i->SetFillAmount(7);
         }},
        {"increase after full",
         [](auto* i) {
             i->SetFillAmount(7);
             i->IncreaseFillAmount(3);
         }},
        {"fill set past capacity, then hit",
         [this](auto* i) {
             i->SetFillAmount(20);
             Hit(i);
         }},
        {"full, capacity raised, filled again",
         [](auto* i) {
             i->SetFillAmount(7);
             i->IncreaseCapacity(5);
             i->IncreaseFillAmount(5);
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        LevelEndLineItemController* item = NewLine(7).listLineItems[0];
        // The first touch never comes in this test, so the block is enabled by hand to let the
        // hits count.
        item->SetEnabled(true);
        fulled.clear();
        const double fStart = Money();
        r.fill(item);
        EXPECT_EQ(fulled.size(), 1u);
        EXPECT_EQ(Money(), fStart + 62.5f);
    }
}

TEST_F(LevelEndLineTest, AFilledBlockPaysByTheIncomeLevel) {
    struct Row {
        int nIncomeLevel;
        float fMultiplier;
        int nPerItem;
        float fPaid;
    };
    // The pay is the money for each block times the multiplier times the income level, with levels
    // below 1 counted as 1. Level 3 pays 50 * 1.25 * 3 = 187.5, level 0 or -4 pays 62.5, and the
    // last row pays 10 * 2 * 2 = 40.
    for (Row r : {Row{1, 1.25f, 50, 62.5f}, Row{3, 1.25f, 50, 187.5f}, Row{0, 1.25f, 50, 62.5f},
                  Row{-4, 1.25f, 50, 62.5f}, Row{2, 2, 10, 40}}) {
        SCOPED_TRACE(r.nIncomeLevel);
        inventory().SetIncomeLevel(r.nIncomeLevel);
        lm().levelMetaData.fIncomeUpgradeLevelEarningMultiplier = r.fMultiplier;
        lm().levelMetaData.nMoneyEarningPerLevelEndItem = r.nPerItem;
        const double fStart = Money();
        NewLine(7).listLineItems[2]->SetFillAmount(7);
        EXPECT_EQ(Money(), fStart + r.fPaid);
    }
}

TEST_F(LevelEndLineTest, LaserHitsChargeOnlyTheirBlockFromTheFirstTouchWithThrottledPulses) {
    LevelEndLineController& line = NewLine(7);
    LevelEndLineItemController* item = line.listLineItems[0];
    // Enough time for the pulse throttle to be open, so what follows depends on the first touch
    // and not on the clock.
    Frames(10);  // past 0.1 s of game time
    Hit(item);
    EXPECT_EQ(item->GetFillAmount(), 0) << "no charge before the run's first touch";

    FirstTouch();
    CountPulsesFromNow();
    Frames(1);
    // Two hits in the same frame: both charge the block, 2.5 + 2.5, but only the first gives a
    // pulse.
    Hit(item);
    Hit(item);
    EXPECT_EQ(item->GetFillAmount(), 5);
    EXPECT_EQ(line.listLineItems[1]->GetFillAmount(), 0);
    EXPECT_EQ(Pulses(kLight), 1) << "hits within 0.1 s give one light pulse";

    // Seven frames at 60 a second are about 0.117 s, just past the 0.1 s the throttle holds.
    Frames(7);
    Hit(item);  // fills it: strong pulses from the melt-down, one light from the hit
    EXPECT_EQ(Pulses(kLight), 2);
    EXPECT_EQ(Pulses(kStrong), 2);

    // A filled block takes nothing more; the hit still buzzes lightly.
    const double fMoney = Money();
    Frames(7);
    Hit(item);
    // The fill stays at 7 and no money is added. The pulse counts are running totals, so one more
    // light pulse and the same two strong ones mean that the melt-down did not start again.
    EXPECT_EQ(item->GetFillAmount(), 7);
    EXPECT_EQ(Money(), fMoney);
    EXPECT_EQ(Pulses(kLight), 3);
    EXPECT_EQ(Pulses(kStrong), 2);
    EXPECT_EQ(fulled.size(), 1u);
}

TEST_F(LevelEndLineTest, ShotsLandingAfterThePodiumChargeButNoLongerBuzz) {
    LevelEndLineController& line = NewLine(7);
    LevelEndLineItemController* item = line.listLineItems[0];
    FirstTouch();
    Frames(10);
    // Reaching the podium silences the pulses alone. The frames before it rule out the throttle as
    // the cause of the silence.
    hub().LevelEndPodiumReached();
    CountPulsesFromNow();
    Frames(1);
    Hit(item);
    EXPECT_EQ(item->GetFillAmount(), 2.5f) << "the block still charges";
    EXPECT_EQ(Pulses(kLight), 0);

    // The next level's blocks buzz again.
    motor().ExitGame(true);
    Frames(4);
    LevelEndLineItemController* next = NewLine(7).listLineItems[0];
    FirstTouch();
    Frames(10);
    CountPulsesFromNow();
    Frames(1);
    Hit(next);
    EXPECT_EQ(Pulses(kLight), 1);
}

TEST_F(LevelEndLineTest, TouchingAnUnfilledBlockStopsTheRunAndMayStoreTheHighscore) {
    struct Row {
        int nHighscore, nDamageLevel, nStoredAfter;
        bool bMarker;
    };
    // The three cases are a better level, an equal one and a worse one. The stored highscores go
    // up from row to row because the store keeps the best: after the first row it holds 7, which
    // the second row needs. Only a level at or above the highscore shows the marker.
    for (Row r : {Row{5, 7, 7, true}, Row{7, 7, 7, true}, Row{9, 7, 9, false}}) {
        SCOPED_TRACE(std::to_string(r.nHighscore) + " vs " + std::to_string(r.nDamageLevel));
        // A stop completes the level: let the last row's finish play out, then play anew.
        if (hub().isLevelEnded) {
            Frames(300);
            motor().StartGameInstantly(false);
            Frames(4);
        }
        ASSERT_TRUE(motor().IsPlaying());
        stats().UpdateIfHighscore(r.nHighscore);
        ASSERT_EQ(stats().GetHighscore(), r.nHighscore);
        // Hides a marker left by the row before, so that a visible one comes from this row.
        lm().HideHighscoreIndicator();
        stops.clear();

        LevelEndLineController& line = NewLine(r.nDamageLevel);
        // A new line at exactly the highscore already shows the marker when it is made. Hiding it
        // again leaves the stop as the only thing that can bring it back.
        if (r.nHighscore == r.nDamageLevel) lm().HideHighscoreIndicator();
        FirstTouch();
        LevelEndLineItemController* item = line.listLineItems[2];
        // The runner's colliders meet both of the block's and the next block's.
        item->OnTriggerEnter(*runner);
        item->OnTriggerEnter(*runner);
        line.listLineItems[1]->OnTriggerEnter(*runner);

        // Three touches on two blocks give a single stop, reported with the line and its level.
        EXPECT_EQ(stops, (std::vector<Stop>{{&line, r.nDamageLevel}}));
        EXPECT_EQ(stats().GetHighscore(), r.nStoredAfter);
        ASSERT_NE(lm().trHighscoreIndicator, nullptr);
        EXPECT_EQ(lm().trHighscoreIndicator->object().activeSelf(), r.bMarker);
        if (r.bMarker) {
            // The marker needs time to reach its place, so its position is read after 70 frames.
            // It then lies level with the block that was touched, here the third, at a fixed x of
            // -4.75.
            Frames(70);
            const Vec3 p = item->transform().position();
            const Vec3 at = lm().trHighscoreIndicator->position();
            EXPECT_FLOAT_EQ(at.x, -4.75f);
            EXPECT_FLOAT_EQ(at.y, p.y);
            EXPECT_FLOAT_EQ(at.z, p.z);
        }
    }
}

TEST_F(LevelEndLineTest, ABonusBlockOnTheRunPaysWhenFilledAndNeverStopsTheRunner) {
    Object& o = engine::Instantiate(game::MakeLevelEndItemPrefab(), eng->scene(),
                                    lm().trLevelPlatformHolder);
    o.transform().SetPosition({300, 0, 20});
    auto* item = o.GetComponent<LevelEndLineItemController>();
    ASSERT_NE(item, nullptr);
    // Marks the block as part of the run, which makes touching it harmless even while it is empty
    // and the run has had its first touch.
    item->SetLevelRunItem(true);
    FirstTouch();
    item->OnTriggerEnter(*runner);
    EXPECT_TRUE(stops.empty());

    const double fStart = Money();
    // One hit is enough: 2.5 exceeds the capacity of 2. The label still shows the capacity, and
    // the pay is the same as for a block of a line.
    Hit(item);  // capacity 2, 2.5 a hit
    EXPECT_TRUE(item->IsFulled());
    EXPECT_EQ(item->tmpLabel->text, "2");
    EXPECT_EQ(Money(), fStart + 62.5f);
    EXPECT_EQ(fulled, (std::vector<LevelEndLineItemController*>{item}));
}

TEST_F(LevelEndLineTest, OnlyAnEnabledUnfilledLineBlockStopsARunnerWhilePlaying) {
    engine::Object& other = eng->scene().CreateObject("NotTheRunner");
    struct Row {
        const char* name;
        std::function<void(LevelEndLineItemController*)> prepare;
        engine::Object* toucher;
    };
    // Each row takes away one of the conditions for a stop and leaves the others in place. The
    // paused row has to be last, since nothing sets the game playing again and every row after it
    // would pass for that reason alone.
    const std::vector<Row> rows = {
        {"a run item", [](auto* i) { i->SetLevelRunItem(true); }, runner},
        {"a filled block", [](auto* i) { i->SetFillAmount(7); }, runner},
        {"before the first touch", [](auto* i) { i->SetEnabled(false); }, runner},
        {"something not on the runner's layer", [](auto*) {}, &other},
        {"while paused", [this](auto*) { motor().SetState(game::GameState::PAUSED); }, runner},
    };
    FirstTouch();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        LevelEndLineItemController* item = NewLine(7).listLineItems[0];
        // These blocks are made after the first touch, so they have to be enabled by hand before
        // the row prepares them.
        item->SetEnabled(true);
        r.prepare(item);
        item->OnTriggerEnter(*r.toucher);
        EXPECT_TRUE(stops.empty());
    }
}

TEST_F(LevelEndLineTest, TheRunnersBodyStopsAtAnUnfilledBlockAndPassesAFilledOne) {
    // A body like the runner's: on its layer, a trigger with a rigid body.
    auto* body = runner->AddComponent<engine::CapsuleCollider>();
    body->isTrigger = true;
    body->center = {0, 1, 0};
    runner->AddComponent<engine::Rigidbody>();
    // Parked far away before the lines are made, so that the first contact is the one the test
    // sets up.
    runner->transform().SetPosition({0, 0, -100});
    LevelEndLineController& open = NewLine(7);
    LevelEndLineController& closed = NewLine(12);
    FirstTouch();
    open.listLineItems[1]->SetFillAmount(7);

    runner->transform().SetPosition(open.listLineItems[1]->transform().position());
    // Here the engine finds the contacts itself. The filled block has its colliders off, so
    // standing right in it does not stop the run.
    Frames(3);
    EXPECT_TRUE(stops.empty());

    runner->transform().SetPosition(closed.listLineItems[1]->transform().position());
    Frames(3);
    // The level of 12 tells the two lines apart, so a late stop from the first one would not
    // match.
    EXPECT_EQ(stops, (std::vector<Stop>{{&closed, 12}}));
}

TEST_F(LevelEndLineTest, ALaserAtGunHeightMeetsABlockUntilItHasMeltedDown) {
    LevelEndLineItemController* item = NewLine(7).listLineItems[1];
    const Vec3 at = item->transform().position();
    auto meets = [&] {
        engine::RaycastHit hit;
        // The ray starts 10 units before the block at a height of 1.5 and is 20 long. The mask
        // leaves out all other layers, and the component check makes sure that it met this very
        // block and not a neighbour.
        const bool b =
            engine::Physics::Raycast(eng->scene(), {at + Vec3{0, 1.5f, -10}, Vec3::Forward()}, 20,
                                     engine::Layers::GetMask("LevelEndLineItem"), hit);
        return b && hit.collider->object().GetComponent<LevelEndLineItemController>() == item;
    };
    for (float fFill : {0.0f, 3.5f, 6.3f}) {
        SCOPED_TRACE(fFill);
        // At 6.3 of 7 the scale is 1 - 0.9 * 0.9 = 0.19, which would leave the block below the ray
        // if its trigger shrank along with it.
        item->SetFillAmount(fFill);  // squashed to a fifth at 6.3: the trigger still stands
        EXPECT_TRUE(meets());
    }
    item->SetFillAmount(7);
    EXPECT_FALSE(meets());
}

TEST_F(LevelEndLineTest, TheMoneyModelLeavesAtTheFirstTouchAndPopsWhenFilled) {
    LevelEndLineItemController* item = NewLine(7).listLineItems[0];
    engine::Transform* model = item->trPriceModel;
    ASSERT_NE(model, nullptr);
    const Vec3 at = model->position();
    FirstTouch();
    // The model moves to a holder of the level but keeps its place in the world. Under the block
    // it would be squashed with it, and vanish with it if the block were hidden.
    EXPECT_EQ(model->parent(), lm().trLevelDestructiblesHolder);
    EXPECT_EQ(model->position(), at);

    item->SetFillAmount(3.5f);
    EXPECT_EQ(model->lossyScale(), Vec3::One()) << "it no longer squashes with the block";

    const int nSplash = engine::Layers::NameToLayer("VFX_Money_Splash");
    auto splashes = [&] {
        std::vector<Vec3> out;
        // The pool holds handles that may point to nothing, and released objects stay in it
        // inactive, so both are skipped and only splashes in use are counted.
        for (const auto& h : game::PoolingManager::Instance()->listPooledObjects)
            if (Object* o = h.Get(); o && o->layer == nSplash && o->activeSelf())
                out.push_back(o->transform().position());
        return out;
    };
    item->SetFillAmount(7);
    // At 60 frames a second this is just short of 0.5 s, so the rise is still under way and no
    // splash may show yet.
    Frames(29);
    EXPECT_TRUE(splashes().empty());
    Frames(2);  // 0.5 s: up at 3.5, the splash a unit above it
    EXPECT_FLOAT_EQ(model->localPosition().y, 3.5f);
    ASSERT_EQ(splashes().size(), 1u);
    EXPECT_EQ(splashes().front(), (model->position() + Vec3{0, 1, 0}));
    EXPECT_TRUE(model->object().activeSelf());
    // This makes 47 frames in all, just past the 0.75 s after which the model has shrunk to
    // nothing and is switched off.
    Frames(16);  // 0.25 s more
    EXPECT_FALSE(model->object().activeSelf());
    EXPECT_EQ(model->localScale(), Vec3::Zero());
}

TEST_F(LevelEndLineTest, AnEmptyPoolStillLetsTheMoneyModelVanishAndPay) {
    auto* pool = game::PoolingManager::Instance();
    // With neither templates nor pooled objects left, no splash can be handed out. The model's
    // animation has to end all the same.
    pool->listObjectsToPool.clear();
    pool->ReleaseAllPooledObjects();
    pool->listPooledObjects.clear();
    LevelEndLineItemController* item = NewLine(7).listLineItems[0];
    FirstTouch();
    const double fStart = Money();
    item->SetFillAmount(7);
    // Past the 0.75 s the model takes to rise and vanish.
    Frames(50);
    EXPECT_FALSE(item->trPriceModel->object().activeSelf());
    EXPECT_EQ(Money(), fStart + 62.5f);
}

TEST_F(LevelEndLineTest, ALineAtTheHighscoreShowsTheMarkerAtItsFirstBlock) {
    stats().UpdateIfHighscore(12);
    lm().HideHighscoreIndicator();
    // A line below the highscore leaves the marker hidden; only the one whose level equals it
    // brings the marker out, without any touch or hit. Making the line does not change the stored
    // highscore.
    NewLine(7);
    EXPECT_FALSE(lm().trHighscoreIndicator->object().activeSelf());
    LevelEndLineController& line = NewLine(12);
    EXPECT_TRUE(lm().trHighscoreIndicator->object().activeSelf());
    Frames(70);
    const Vec3 p = line.listLineItems[0]->transform().position();
    EXPECT_EQ(lm().trHighscoreIndicator->position(), (Vec3{-4.75f, p.y, p.z}));
    EXPECT_EQ(stats().GetHighscore(), 12);
}

TEST_F(LevelEndLineTest, AHiddenLinesBlocksStayOutOfTheRun) {
    LevelEndLineController& line = NewLine(7);
    // Hidden before the first touch, so the blocks miss being enabled by it and later hits do not
    // charge them.
    line.ToggleLinesItems(false);
    FirstTouch();
    for (LevelEndLineItemController* item : line.listLineItems) {
        EXPECT_FALSE(item->object().activeSelf());
        EXPECT_FALSE(item->IsEnabled());
        Hit(item);
        EXPECT_EQ(item->GetFillAmount(), 0);
    }
    line.ToggleLinesItems(true);
    EXPECT_TRUE(line.listLineItems[0]->object().activeSelf());
    // Showing the blocks again brings back the objects, but the wave still waits for the block to
    // be filled.
    EXPECT_FALSE(line.listLineItems[0]->waveDeformer->update);
}

}  // namespace
