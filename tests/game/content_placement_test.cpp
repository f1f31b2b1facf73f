// What the spawner places on the main road and beyond its end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "engine/random/random.h"
#include "engine/render/renderer.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_follower.h"
#include "engine/spline/spline_positioner.h"
#include "game/level/gate_controller.h"
#include "game/level/gate_option_controller.h"
#include "game/level/level_end_line_controller.h"
#include "game/level/level_end_line_item_controller.h"
#include "game/level/level_spawner.h"
#include "game/runner/player_controller.h"
#include "support/game_fixture.h"

namespace {

using engine::StoreValue;
using game::GateController;
using game::GateOperationType;
using game::LevelEndLineItemController;

// Frames run after a boot or a PrepareLevel before a test reads the scene; tests that call the
// spawner directly look at the result without waiting.
constexpr int kBuildFrames = 4;
constexpr float kRoadLength = 350;  // the scene's main spline: 7 spans of 50

// Boots the scene at a chosen level, then reads back what stands under trLevelPlatformHolder. Most
// tests clear the booted road first and call the spawner themselves with a known seed, so the
// booted content does not mix with theirs.
class ContentPlacementTest : public testsupport::GameFixture {
  protected:
    // The level is reached through the store: nLevel 4 is stored as three finished levels,
    // overwriting any value the caller gave for that key. The two asserts pin the level number and
    // the road length that the tests' arithmetic relies on. gtest's ASSERT macros need a void
    // function, so this returns nothing.
    void BootAtLevel(int nLevel, engine::StoreTable stored = {}) {
        stored["Stats_MaxFinishedLevel"] = StoreValue::Int(nLevel - 1);
        Boot(std::move(stored));
        Frames(kBuildFrames);
        ASSERT_EQ(datas().nLevelNumber, nLevel);
        ASSERT_FLOAT_EQ(RoadLength(), kRoadLength);
    }
    game::LevelSpawner& spawner() { return *lm().levelSpawner; }
    float RoadLength() { return static_cast<float>(lm().spline->CalculateLength()); }
    // The follower's clipFrom is a fraction of the spline, so multiplying by the length turns it
    // into a distance along the road.
    float PreRunFinishLine() {
        auto* follower =
            game::PlayerController::Instance()->object().GetComponent<engine::SplineFollower>();
        return static_cast<float>(follower->clipFrom()) * RoadLength();
    }
    // Destroyed objects can still be listed under the holder while their removal is pending.
    // Skipping them lets a test call ClearContent and count again in the same frame. The result
    // keeps the holder's child order, which Fingerprint and the line tests depend on.
    std::vector<engine::Object*> Live(engine::Transform* holder) {
        std::vector<engine::Object*> out;
        for (engine::Transform* t : holder->children())
            if (!t->object().IsDestroyPending()) out.push_back(&t->object());
        return out;
    }
    static bool IsContent(engine::Object& o) {
        return o.GetComponent<GateController>() || o.GetComponent<LevelEndLineItemController>();
    }
    // Live hands back its own vector, so destroying objects does not disturb the list being
    // walked. Level-end lines are left standing.
    void ClearContent() {
        for (engine::Object* o : Live(lm().trLevelPlatformHolder))
            if (IsContent(*o)) eng->scene().Destroy(*o);
    }
    std::vector<engine::Object*> Content() {
        std::vector<engine::Object*> out;
        for (engine::Object* o : Live(lm().trLevelPlatformHolder))
            if (IsContent(*o)) out.push_back(o);
        return out;
    }
    // Includes the tail line, which lm().listLevelEndLines does not hold, so the two counts differ
    // by one after a full build.
    std::vector<game::LevelEndLineController*> Lines() {
        std::vector<game::LevelEndLineController*> out;
        for (engine::Object* o : Live(lm().trLevelPlatformHolder))
            if (auto* l = o->GetComponent<game::LevelEndLineController>()) out.push_back(l);
        return out;
    }
};

// ---- A compact fingerprint of the road ------------------------------------------------------

char OperationLetter(GateOperationType ot) {
    switch (ot) {
        case GateOperationType::ExtraRange:
            return 'R';
        case GateOperationType::ExtraFireRate:
            return 'F';
        case GateOperationType::ExtraPower:
            return 'P';
        case GateOperationType::DoubleShot:
            return 'D';
        case GateOperationType::SpreadShot:
            return 'S';
    }
    // Replay never produces 'S' or '?', so a spread-shot gate or an unlisted operation on the road
    // fails the comparison.
    return '?';
}

// "z:x:G<op><amount>c<capacity>" for a gate, "z:x:B<template>" for a bonus block.
std::string Entry(float z, float x, const std::string& kind) {
    // %g keeps six significant digits and drops trailing zeros, so 55.0f prints as "55" and -2.75f
    // as "-2.75". The space added after each entry is why the pinned strings end in one.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g:%g:", static_cast<double>(z), static_cast<double>(x));
    return buf + kind + " ";
}

// Shared by Fingerprint and Replay so both sides format alike: ExtraRange, -7, 16 gives "GR-7c16".
// The callers add the "m" of a moving gate.
std::string GateKind(GateOperationType ot, int nCoefficient, int nCapacity) {
    return std::string("G") + OperationLetter(ot) + std::to_string(nCoefficient) + "c" +
           std::to_string(nCapacity);
}

// Entries follow the order of the vector, without sorting, so a road with the right pieces in the
// wrong order does not match.
std::string Fingerprint(const std::vector<engine::Object*>& content) {
    std::string out;
    for (engine::Object* o : content) {
        auto* pos = o->GetComponent<engine::SplinePositioner>();
        const float z = o->transform().position().z;
        // 999 marks an object without a positioner; no lane or gate offset in Replay has that
        // value, so the comparison fails visibly.
        const float x = pos ? pos->motionOffset().x : 999;
        if (auto* gate = o->GetComponent<GateController>()) {
            const game::GateOptionController* opt = gate->listGateOptions.front();
            out += Entry(z, x,
                         GateKind(opt->GetOperationType(), opt->GetCoefficient(),
                                  static_cast<int>(opt->GetCapacity())) +
                             (gate->IsMoving() ? "m" : ""));
        } else {
            const std::string& n = o->name;
            // Any name other than the small and medium ones reads as B2.
            out += Entry(z, x, n == "BonusItemSmall" ? "B0" : n == "BonusItemMedium" ? "B1" : "B2");
        }
    }
    return out;
}

// The road as the rules say it: every draw, in order, from a generator of our own.
std::string Replay(int nLevel, float fLength, float s0, float fStep) {
    // A separate generator with the same seed leaves the global engine::Random untouched. Draws
    // whose results are thrown away must stay, since dropping or moving one shifts all the values
    // after it.
    engine::RandomGenerator g;
    g.InitState(nLevel);
    g.Value();  // jump-up ramps count
    g.Value();  // speed-up triggers count
    const float kLanes[] = {-2.75f, 0, 2.75f};
    std::string out;
    // The last 8 units stay empty. With a length of 350, a start of 55 and a step of 20, s runs
    // from 55 to 335, which is 15 steps; 355 is past the limit of 342.
    for (float s = s0; s < fLength - 8; s += fStep) {
        // Drawn before the level is looked at, so level 1 uses up this value too although it has
        // no bonus blocks.
        const float r = g.Value();
        if (nLevel >= 2 && r <= 0.25f) {
            // The step is lost rather than turned into a gate, and only r has been drawn for it.
            // On a road of 350 the limit is 336, so a block at 335 still fits.
            if (s / fLength > 0.96f) continue;
            const float r2 = g.Value();
            const int first = g.Range(0, 3);  // the shuffle's first swap picks the lane
            // The shuffle's second swap cannot change the lane already picked, but its draw
            // counts.
            g.Range(1, 3);
            // Below 0.25 the template is 0 with no further draw; otherwise one more draw picks
            // among all three, so 0 can come up either way.
            const int t = r2 < 0.25f ? 0 : g.Range(0, 3);
            out += Entry(s, kLanes[first], "B" + std::to_string(t));
            continue;
        }
        g.Range(1.5f, 3.0f);  // the gate's sweep time, when it wakes
        int nCapacity = g.RangeInclusive(5, 24);
        if (nLevel >= 8) g.Value();
        g.Value();                             // starting charge fraction
        // The capacity drawn above is replaced, not skipped, so the number of draws is the same in
        // both cases.
        if (g.Value() >= 0.5f) nCapacity = 1;  // starts full
        // Drawn before the operation is known, so a double shot uses up this value as well without
        // needing it.
        const bool bPositive = g.Value() > 0.5f;
        const float r2 = g.Value();
        GateOperationType ot = GateOperationType::DoubleShot;
        int c = 1;
        // A double shot keeps the amount 1 and draws no coefficient. With r2 at 0.95, level 4
        // gives a double shot while level 3 falls through to ExtraRange.
        if (!(nLevel >= 4 && r2 >= 0.9f)) {
            ot = r2 >= 0.6f   ? GateOperationType::ExtraRange
                 : r2 >= 0.3f ? GateOperationType::ExtraFireRate
                              : GateOperationType::ExtraPower;
            // The second range reaches up to 1 and a 0 becomes 1, so a gate that is not bPositive
            // can still show +1.
            c = bPositive ? g.RangeInclusive(3, 10) : g.RangeInclusive(-10, 1);
            if (c == 0) c = 1;
        }
        const bool bMoving = g.Value() <= 0.5f;
        // Only a moving gate draws a delay, so the position in the sequence for the next step
        // depends on bMoving.
        if (bMoving) g.Range(0.0f, 1.5f);  // its start delay
        out += Entry(s, bMoving ? -2.5f : 0, GateKind(ot, c, nCapacity) + (bMoving ? "m" : ""));
    }
    return out;
}

// The written-out string guards what Replay alone cannot: if the generator's sequence changed,
// Replay and the spawner would shift together and still agree.
struct PinnedRoad {
    int nLevel;
    const char* strRoad;  // Replay(nLevel, 350, 55, 20)
};

class RoadFingerprintTest : public ContentPlacementTest,
                            public testing::WithParamInterface<PinnedRoad> {};

TEST_P(RoadFingerprintTest, TheRoadFollowsTheDrawsInTheirOrder) {
    const PinnedRoad p = GetParam();
    BootAtLevel(p.nLevel);
    // The boot has already built a road, so it is cleared and the seed set again before the
    // spawner runs on its own. The spawner adds its first offset to the 40 passed in, giving the
    // 55 that Replay starts from.
    ClearContent();
    engine::Random::InitState(p.nLevel);
    spawner().CreateCollectiblesAndObstacles(40, false);  // placements from 55 on
    const std::string expected = Replay(p.nLevel, kRoadLength, 55, 20);
    EXPECT_EQ(expected, p.strRoad) << "the rules replayed by hand";
    EXPECT_EQ(Fingerprint(Content()), expected);
}

// Level 1 shows a road of gates only; level 4 brings in double shots and bonus blocks, such as
// "155:-2.75:B2", template 2 in the left-hand offset. A deliberate change to the rules needs
// Replay and both strings updated.
INSTANTIATE_TEST_SUITE_P(
    Levels, RoadFingerprintTest,
    testing::Values(
        PinnedRoad{1,
                   "55:-2.5:GF8c19m 75:-2.5:GR-7c16m 95:-2.5:GR-2c1m 115:0:GF-6c1 "
                   "135:-2.5:GF9c1m 155:0:GR6c1 175:0:GR-5c22 195:-2.5:GP7c10m 215:0:GR-3c1 "
                   "235:-2.5:GP-6c12m 255:-2.5:GP9c1m 275:-2.5:GR10c1m 295:0:GP1c1 "
                   "315:-2.5:GF-3c22m 335:0:GR8c1 "},
        PinnedRoad{4,
                   "55:-2.5:GR7c1m 75:0:GR7c1 95:0:GD1c1 115:-2.5:GD1c1m 135:-2.5:GR-10c1m "
                   "155:-2.75:B2 175:-2.5:GR-4c1m 195:0:B1 215:-2.5:GR-3c10m 235:-2.5:GP-1c1m "
                   "255:-2.5:GF-5c12m 275:-2.5:GR-8c1m 295:-2.5:GR7c13m 315:-2.5:GF3c1m "
                   "335:0:B1 "}));

// ---- The whole build ------------------------------------------------------------------------

TEST_F(ContentPlacementTest, LevelOneHasOnlyGatesEveryStepFromThePreRunFinishLine) {
    BootAtLevel(1);
    // Here the start comes from the player's own follower rather than a fixed 40, so this checks
    // the distance the real build uses.
    const float s0 = datas().fFirstChunkForwardOffset + PreRunFinishLine();
    std::vector<engine::Object*> content = Content();
    ASSERT_FALSE(content.empty());
    int k = 0;
    for (engine::Object* o : content) {
        SCOPED_TRACE(k);
        auto* gate = o->GetComponent<GateController>();
        ASSERT_NE(gate, nullptr);
        EXPECT_EQ(gate->GetType(), game::GateType::Single);
        EXPECT_NE(gate->listGateOptions.front()->GetOperationType(), GateOperationType::DoubleShot);
        EXPECT_NEAR(o->transform().position().z, s0 + 20.0f * static_cast<float>(k), 1e-3f);
        ++k;
    }
    // Together the two bounds fix the gate count: the last gate lies before the limit, and one
    // more step would reach or pass it.
    EXPECT_LT(s0 + 20.0f * static_cast<float>(k - 1), kRoadLength - 8);
    EXPECT_GE(s0 + 20.0f * static_cast<float>(k), kRoadLength - 8);
    EXPECT_TRUE(datas().nJumpUpRampsCountInLevel == 1 || datas().nJumpUpRampsCountInLevel == 2);
}

TEST_F(ContentPlacementTest, BonusBlocksFromLevelTwoOnAreRunItemsInALane) {
    BootAtLevel(2);
    ClearContent();
    // A long stretch, so both kinds come up.
    int nBonus = 0;
    // The passes are not cleared in between, so their content piles up. With the offset of 15 and
    // step of 20 behind the pinned roads, a pass starting at -200 tries 27 distances, from -185 to
    // 335.
    for (int seed = 1; seed <= 6; ++seed) {
        engine::Random::InitState(seed);
        spawner().CreateCollectiblesAndObstacles(-200, false);
    }
    for (engine::Object* o : Content()) {
        auto* item = o->GetComponent<LevelEndLineItemController>();
        if (!item) continue;
        ++nBonus;
        EXPECT_TRUE(item->IsLevelRunItem());
        const float x = o->GetComponent<engine::SplinePositioner>()->motionOffset().x;
        EXPECT_TRUE(x == -2.75f || x == 0 || x == 2.75f) << x;
        EXPECT_LE(o->transform().position().z, 0.96f * kRoadLength);
    }
    EXPECT_GT(nBonus, 0);
}

TEST_F(ContentPlacementTest, ABonusStepPastTheLastStretchPlacesNothingAndDrawsNothing) {
    BootAtLevel(3);
    ClearContent();
    engine::Random::InitState(77);
    // 0.97 of the road is 339.5, beyond the 336 limit for bonus blocks.
    EXPECT_EQ(spawner().CreateLevelRunBonusItem(0, 0.97f * kRoadLength, kRoadLength, 0, false),
              nullptr);
    engine::RandomGenerator g;
    g.InitState(77);
    // The global generator's next value equals the first value of a fresh one with the same seed
    // only if the call drew nothing. Replay relies on this when it skips such a step.
    EXPECT_EQ(engine::Random::value(), g.Value());
    EXPECT_TRUE(Content().empty());
}

TEST_F(ContentPlacementTest, TheSameLevelGetsTheSameRoad) {
    BootAtLevel(4);
    const std::string first = Fingerprint(Content());
    // The test sets no seed itself, so the match shows that the level build does. Content left
    // over from the first build would also lengthen the string and fail.
    lm().PrepareLevel();
    Frames(kBuildFrames);
    EXPECT_EQ(Fingerprint(Content()), first);
}

// ---- Tuning that cannot work ----------------------------------------------------------------

TEST_F(ContentPlacementTest, ASpawnStepThatNeverArrivesFallsBackOrStops) {
    BootAtLevel(1);
    const float bad[] = {0, -20, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity()};
    for (float fStep : bad) {
        SCOPED_TRACE(fStep);
        ClearContent();
        lm().levelMetaData.fSpawnStepLength = fStep;
        // Emptied for each step so that the count below covers one call; a warning repeated per
        // placement would fail.
        log.lines.clear();
        engine::Random::InitState(1);
        spawner().CreateCollectiblesAndObstacles(40, false);
        EXPECT_EQ(Fingerprint(Content()), Replay(1, kRoadLength, 55, 20));
        int nNamed = 0;
        for (const std::string& l : log.lines)
            nNamed += l.find("LevelSpawner</color>: fSpawnStepLength = ") != std::string::npos &&
                      l.find("cannot be used; using 20") != std::string::npos;
        EXPECT_EQ(nNamed, 1) << "one line names the step";
    }
    // A step too small to move the distance on places one gate and stops.
    ClearContent();
    // Positive and finite, so it is not replaced by 20. Floats near 55 lie about 0.000004 apart,
    // so adding this leaves the distance at 55.
    lm().levelMetaData.fSpawnStepLength = 1e-30f;
    spawner().CreateCollectiblesAndObstacles(40, false);
    EXPECT_EQ(Content().size(), 1u);
}

TEST_F(ContentPlacementTest, NoRoomOrNoTemplatesPlacesNothing) {
    BootAtLevel(2);
    ClearContent();
    // With the first offset added, the start is already beyond the road's end, so no step fits.
    spawner().CreateCollectiblesAndObstacles(kRoadLength, false);  // pre-run past the road
    spawner().CreateCollectiblesAndObstacles(std::numeric_limits<float>::quiet_NaN(), false);
    EXPECT_TRUE(Content().empty());
    spawner().trGateSinglePrefab = nullptr;
    spawner().atrLevelRunBonusItems.clear();
    spawner().CreateCollectiblesAndObstacles(40, false);
    EXPECT_TRUE(Content().empty());
    // The direct calls must cope with missing templates too, not just the loop that normally makes
    // them.
    EXPECT_EQ(spawner().CreateGate(0, 100, 0, 0, game::GateType::Single, false, false), nullptr);
    EXPECT_EQ(spawner().CreateLevelRunBonusItem(0, 100, 0, 0, false), nullptr);
}

// ---- Level-end lines ------------------------------------------------------------------------

struct LinesCase {
    int nPowerLevel;  // stored
    // Counts the numbered lines; the tail line comes on top, so 0 still leaves one line standing.
    int nBlocks;
    // The stored power level, but at least 2: 3 gives 3 and 7 gives 7, while 1, 0 and -4 all give
    // 2.
    int nFirstDamage;
};

class LevelEndLinesTest : public ContentPlacementTest,
                          public testing::WithParamInterface<LinesCase> {};

TEST_P(LevelEndLinesTest, LinesRiseByFiveFromThePowerLevelWithATailLineLast) {
    const LinesCase c = GetParam();
    BootAtLevel(3, {{"PowerLevel", StoreValue::Int(c.nPowerLevel)}});
    // Set after the boot, which has already built its lines, so PrepareLevel has to run again for
    // the new count to show.
    lm().levelMetaData.nRoadFinishPtsBlocksCount = c.nBlocks;
    lm().PrepareLevel();
    Frames(kBuildFrames);

    const float z0 = kRoadLength;  // the last control point
    std::vector<game::LevelEndLineController*> lines = Lines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(c.nBlocks + 1));
    ASSERT_EQ(lm().listLevelEndLines.size(), static_cast<size_t>(c.nBlocks));
    for (int i = 0; i <= c.nBlocks; ++i) {
        SCOPED_TRACE(i);
        game::LevelEndLineController* line = lines[static_cast<size_t>(i)];
        // Lines stand 10 apart from the road's end: 350, 360, 370 and so on, with the tail one
        // step after the last numbered line.
        EXPECT_FLOAT_EQ(line->transform().position().z, z0 + 10.0f * static_cast<float>(i));
        if (i == c.nBlocks) {
            EXPECT_EQ(line->object().name, "LevelEnd_Line_Last");
            for (LevelEndLineItemController* item : line->listLineItems)
                EXPECT_FALSE(item->object().activeSelf());
            EXPECT_EQ(line->fDamageLevel, 2) << "keeps its default";
            continue;
        }
        EXPECT_EQ(line->object().name, "LevelEnd_Line" + std::to_string(i + 1));
        EXPECT_EQ(lm().listLevelEndLines[static_cast<size_t>(i)].Get(), line);
        // For a power level of 3 and three blocks the lines carry 3, 8 and 13.
        EXPECT_EQ(line->GetDamageLevel(), c.nFirstDamage + 5 * i);
    }
}

INSTANTIATE_TEST_SUITE_P(Powers, LevelEndLinesTest,
                         testing::Values(LinesCase{1, 20, 2}, LinesCase{3, 3, 3},
                                         LinesCase{0, 2, 2}, LinesCase{-4, 1, 2},
                                         LinesCase{7, 0, 7}));

TEST_F(ContentPlacementTest, LineColoursAreDrawnFromTheFirstThemeAndNoThemeStopsTheLines) {
    BootAtLevel(5);
    auto clearLines = [&] {
        for (game::LevelEndLineController* l : Lines()) eng->scene().Destroy(l->object());
        // Destroying the objects does not shorten this list, and the size checks below need it to
        // start empty.
        lm().listLevelEndLines.clear();
    };
    clearLines();
    lm().levelMetaData.nRoadFinishPtsBlocksCount = 4;
    engine::Random::InitState(9);
    spawner().CreateRoadFinishMultipliers(false);
    // A reference into aLevelThemes, valid only until the themes are cleared further down; it is
    // not used after that.
    const auto& table = spawner().aLevelThemes.front().acolLevelEndMultiplierColors;
    ASSERT_FALSE(table.empty());
    engine::RandomGenerator g;
    g.InitState(9);
    ASSERT_EQ(lm().listLevelEndLines.size(), 4u);
    for (const engine::Handle<game::LevelEndLineController>& line : lm().listLevelEndLines) {
        ASSERT_TRUE(line);
        // One draw per line in list order, with the upper bound excluded, so the index stays
        // inside the table.
        const engine::Color want =
            table[static_cast<size_t>(g.Range(0, static_cast<int>(table.size())))].ToColor();
        ASSERT_FALSE(line->listLineItems.empty());
        const LevelEndLineItemController* item = line->listLineItems.front();
        EXPECT_EQ(item->mr->EffectiveColor(engine::PropertyToId("_Color"), 0), want);
    }
    EXPECT_EQ(engine::Random::value(), g.Value()) << "the tail line draws no colour";

    clearLines();
    // The block count is still 4, so one line in both counts means the build stopped early and
    // made no tail line either.
    spawner().aLevelThemes.clear();
    spawner().CreateRoadFinishMultipliers(false);
    EXPECT_EQ(lm().listLevelEndLines.size(), 1u) << "the first line stays, then the lines stop";
    EXPECT_EQ(Lines().size(), 1u);
}

}  // namespace
