/*
 * Boots the game at a chosen level and checks what LevelSpawner puts into the scene: block rows,
 * ropes, road, player, theme and the merge board restored from the store. Many expected values
 * come from replaying the build's seeded draws on a separate generator, so the order and number of
 * draws are part of what is tested. A build is spread over frames, so a boot or rebuild is
 * followed by a few frames before anything is read. Tests that change themes, templates or columns
 * do it after booting and then rebuild.
 */
#include "game/level/level_spawner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/random/random.h"
#include "engine/render/render_settings.h"
#include "engine/rope/rope.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_follower.h"
#include "engine/spline/spline_positioner.h"
#include "game/level/level_end_podium_controller.h"
#include "game/level/pre_run_obstacle.h"
#include "game/merge/grid_manager.h"
#include "game/merge/mergeable_controller.h"
#include "game/merge/mergeable_so.h"
#include "game/runner/camera_controller.h"
#include "game/runner/player_controller.h"
#include "game/runner/sub_character_controller.h"
#include "support/game_fixture.h"

namespace {

using engine::StoreValue;
using engine::Vec3;
using game::LevelSpawner;
using game::LevelTheme;
using game::PreRunObstacle;

// The level is announced on the fourth frame after the boot frame starts it.
constexpr int kBuildFrames = 4;

class LevelSpawnerTest : public testsupport::GameFixture {
  protected:
    // The level is chosen through the store: the highest finished level is saved as one less, so
    // level 3 is stored as 2. This replaces an entry of the same key in the table passed in. The
    // table is taken by value, which lets a test boot several times from one table.
    void BootAtLevel(int nLevel, engine::StoreTable stored = {}) {
        stored["Stats_MaxFinishedLevel"] = StoreValue::Int(nLevel - 1);
        Boot(std::move(stored));
        Frames(kBuildFrames);
        ASSERT_EQ(datas().nLevelNumber, nLevel);
    }
    // Builds the current level again, as a rematch does.
    void Rebuild() {
        lm().PrepareLevel();
        Frames(kBuildFrames);
    }
    LevelSpawner& spawner() { return *lm().levelSpawner; }
    const game::GridMetaSO& meta() { return spawner().gridMeta; }
    // Across is the pitch between neighbouring columns and Along the pitch between rows, each the
    // size of a cell plus the gap after it.
    float Across() { return meta().fWidth + meta().fHorizontalOffset; }
    float Along() { return meta().fHeight + meta().fVerticalOffset; }
    // The same as the start offset plus five times Along(): the first row stands five row pitches
    // past the offset.
    float FirstRowZ() {
        return meta().nPreRunRoadStartOffset + 5 * meta().fHeight + 5 * meta().fVerticalOffset;
    }
    // Integer division drops an incomplete row, so the row count test checks the remainder
    // separately.
    int Rows() {
        return static_cast<int>(spawner().listPreRunObstacles.size()) / meta().nStartColumns;
    }
    // Pieces of the previous level can still hang under the holder with the same name while they
    // wait to be destroyed. Skipping them makes the result the piece of the current build, or null
    // when there is none.
    engine::Object* Child(engine::Transform* holder, const std::string& name) {
        for (engine::Transform* t : holder->children())
            if (t->object().name == name && !t->object().IsDestroyPending()) return &t->object();
        return nullptr;
    }
};

// The draws the level build makes before the pre-run rows, replayed on a generator of our own.
struct ThemeDraws {
    // The first three are indices into the theme list and into the chosen theme's colours; rows is
    // a count.
    int theme = 0, sky = 0, ground = 0, rows = 0;
};
// Takes the generator by reference and leaves it just after the row draw, so a caller can go on
// drawing the blocks from the same sequence. The order of the calls must match the build, because
// each draw moves the state on for the ones after it.
ThemeDraws Replay(engine::RandomGenerator& g, const std::vector<LevelTheme>& themes, int nLevel,
                  int m) {
    // The level number is the seed, which is why a level comes out the same each time.
    g.InitState(nLevel);
    ThemeDraws d;
    d.theme = g.Range(0, static_cast<int>(themes.size()));
    const LevelTheme& t = themes[static_cast<size_t>(d.theme)];
    d.sky = g.Range(0, static_cast<int>(t.acolSkyboxColors.size()));
    // Level 1 overrides the result but still makes the draw. Leaving the draw out would shift the
    // ground and row draws by one.
    if (nLevel == 1) d.sky = 0;
    d.ground = g.Range(0, static_cast<int>(t.acolGroundColors.size()));
    // The upper bound of Range is exclusive, so the added 1 makes 2m reachable: m = 3 gives 3 to 6
    // rows.
    d.rows = g.Range(m, 2 * m + 1);
    return d;
}
// For callers that need the results but no further draws; the generator is dropped afterwards.
ThemeDraws Replay(const std::vector<LevelTheme>& themes, int nLevel, int m) {
    engine::RandomGenerator g;
    return Replay(g, themes, nLevel, m);
}

struct RowBand {
    int nLevel;
    int m;  // rows are drawn from m to 2m inclusive
};

class PreRunRowsTest : public LevelSpawnerTest, public testing::WithParamInterface<RowBand> {};

TEST_P(PreRunRowsTest, RowCountIsDrawnFromTheLevelsBandAfterTheThemeDraws) {
    const RowBand band = GetParam();
    BootAtLevel(band.nLevel);
    // The themes are read from the booted scene, since the lengths of their lists set the ranges
    // of the draws.
    ThemeDraws expected = Replay(spawner().aLevelThemes, band.nLevel, band.m);
    EXPECT_EQ(Rows(), expected.rows);
    EXPECT_GE(Rows(), band.m);
    EXPECT_LE(Rows(), 2 * band.m);
    // A remainder would mean a row with missing blocks, which Rows() would hide.
    EXPECT_EQ(spawner().listPreRunObstacles.size() % static_cast<size_t>(meta().nStartColumns), 0u);
}

// The levels sit on both sides of each change of band: 4 still uses 3 while 5 uses 6, 9 and 10
// part 6 from 10, and 14 and 15 part 10 from 14. Level numbers of zero and below fall into the
// lowest band.
INSTANTIATE_TEST_SUITE_P(Bands, PreRunRowsTest,
                         testing::Values(RowBand{1, 3}, RowBand{4, 3}, RowBand{5, 6}, RowBand{9, 6},
                                         RowBand{10, 10}, RowBand{14, 10}, RowBand{15, 14},
                                         RowBand{40, 14}, RowBand{0, 3}, RowBand{-4, 3}));

TEST_F(LevelSpawnerTest, BlocksStandInColumnsAtAlternatingHeightsWithRopesAndTheBoardBeyond) {
    for (int nColumns : {5, 4}) {
        SCOPED_TRACE(nColumns);
        BootAtLevel(3);
        // The column count belongs to the loaded scene, so it is changed after booting and takes
        // effect with the next build.
        if (nColumns != meta().nStartColumns) {
            spawner().gridMeta.nStartColumns = nColumns;
            Rebuild();
        }
        const int rows = Rows();
        // The halving is done in integers, so 5 / 2 and 4 / 2 both give 2. Five columns then span
        // -2 to +2 pitches around the middle, but four span -2 to +1 and are not centred.
        const float x0 = -static_cast<float>(nColumns / 2) * Across();
        EXPECT_FLOAT_EQ(x0, -2 * Across()) << "both 5 and 4 columns start two pitches left";
        ASSERT_EQ(spawner().listPreRunObstacles.size(), static_cast<size_t>(rows * nColumns));
        for (int k = 0; k < rows * nColumns; ++k) {
            const PreRunObstacle* block = spawner().listPreRunObstacles[static_cast<size_t>(k)];
            // The list is filled row by row: with five columns, block 7 is row 1, column 2.
            int i = k / nColumns, j = k % nColumns;
            Vec3 p = block->transform().position();
            EXPECT_FLOAT_EQ(p.x, x0 + static_cast<float>(j) * Across()) << k;
            EXPECT_FLOAT_EQ(p.y, j % 2 == 0 ? 0.11f : 0.09f) << k;
            EXPECT_FLOAT_EQ(p.z, FirstRowZ() + static_cast<float>(i) * Along()) << k;
            EXPECT_EQ(block->transform().parent(), lm().trLevelDestructiblesHolder);
            EXPECT_EQ(block->GetLevel(), 1) << "an empty board allows only level-1 blocks";
        }

        // The last row has index rows - 1, so this is one pitch beyond it.
        const float ropeZ = FirstRowZ() + static_cast<float>(rows) * Along();
        ASSERT_EQ(spawner().listRopeConnectionPoints.size(), static_cast<size_t>(nColumns));
        ASSERT_EQ(spawner().listRopes.size(), static_cast<size_t>(nColumns));
        for (int j = 0; j < nColumns; ++j) {
            engine::Object* point = spawner().listRopeConnectionPoints[static_cast<size_t>(j)];
            EXPECT_EQ(point->name, "RopeConnectionPoint-" + std::to_string(j));
            EXPECT_EQ(point->transform().position(),
                      (Vec3{x0 + static_cast<float>(j) * Across(), 0, ropeZ}));
            EXPECT_EQ(point->transform().localScale(), (Vec3{0.4f, 0.4f, 0.4f}));
            engine::Rope* rope = spawner().listRopes[static_cast<size_t>(j)];
            ASSERT_NE(rope, nullptr);
            EXPECT_EQ(rope->transform().parent(), &point->transform());
            EXPECT_EQ(rope->start().target(), &point->transform());
            // The runner ties the other end to its sub-character of the column.
            EXPECT_EQ(rope->end().target(), game::PlayerController::Instance()
                                                ->listSubCharacters.at(static_cast<size_t>(j))
                                                ->GetRopeConnectionPoint());
        }
        // (rows + 3) row pitches, over ten.
        EXPECT_FLOAT_EQ(spawner().trPCB->localScale().z,
                        static_cast<float>(rows + 3) * Along() / 10);
        // Each pass boots a new game, so this one is shut down first. The framework calls TearDown
        // once more after the test body, which means it has to cope with a game that is already
        // gone.
        TearDown();
    }
}

TEST_F(LevelSpawnerTest, PlayerStartsHalfTheEndOffsetBeforeThePreRunFinishLine) {
    BootAtLevel(6);
    // The finish line lies the end offset past the last row, whose index is Rows() - 1. Half that
    // offset back from the line puts the player midway between the last row and the line.
    const float finish =
        FirstRowZ() + static_cast<float>(Rows() - 1) * Along() + meta().nPreRunRoadEndOffset;
    auto* player = game::PlayerController::Instance();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(lm().player, player);
    EXPECT_EQ(player->transform().parent(), lm().trLevelPlayerHolder);
    EXPECT_FLOAT_EQ(player->transform().localPosition().z,
                    finish - 0.5f * meta().nPreRunRoadEndOffset);
    EXPECT_EQ(player->transform().localPosition().x, 0);

    auto* follower = player->object().GetComponent<engine::SplineFollower>();
    ASSERT_NE(follower, nullptr);
    EXPECT_EQ(follower->spline(), lm().spline);
    // The clip values are fractions of the road's length, so the follower's range runs from the
    // pre-run finish line to the end of the road at 1.
    EXPECT_NEAR(follower->clipFrom(), finish / lm().spline->CalculateLength(), 1e-6);
    EXPECT_EQ(follower->clipTo(), 1);
    EXPECT_EQ(follower->motionOffset(), (engine::Vec2{0, 0}));

    auto* cam = game::CameraController::Instance();
    EXPECT_EQ(cam->goPlayer.Get(), &player->object());
    const Vec3 reset = cam->transform().localPosition();
    // Framing the board again must not move the camera, which shows it was in the merge view
    // already.
    cam->FrameMergeBoard();
    EXPECT_EQ(cam->transform().localPosition(), reset)
        << "the new player is handed over with a reset to the merge view";
    EXPECT_FALSE(cam->bFollowingPlayer);
}

TEST_F(LevelSpawnerTest, TheRunnerCatchesABatteryRunningInAnyColumn) {
    BootAtLevel(1);
    lm().SetStage(game::Stage::PreRun, game::StageEvents::Silent);
    std::vector<game::MergeableController*> caught;
    hub().OnMergeableTriggeredPlayer.Subscribe(
        this, [&](game::MergeableController* m) { caught.push_back(m); });
    const Vec3 runner = game::PlayerController::Instance()->transform().position();
    // The leftmost column, worked out as for the blocks, so the outer batteries test the full
    // width of the catch.
    const float x0 = -static_cast<float>(meta().nStartColumns / 2) * Across();
    ASSERT_FALSE(lm().listMergeables.empty());
    std::vector<game::MergeableController*> batteries;
    for (int j = 0; j < meta().nStartColumns; ++j) {
        engine::Object& b =
            engine::Instantiate(lm().listMergeables.front()->mergeablePrefab, eng->scene());
        // Placed level with the runner along the road, so whether it is caught depends on its
        // column and not on either of them moving.
        b.transform().SetPosition({x0 + static_cast<float>(j) * Across(), 0.11f, runner.z});
        batteries.push_back(b.GetComponent<game::MergeableController>());
    }
    Frames(3);
    // The equal sizes rule out reports of other batteries, and the count of one below rules out a
    // battery being reported twice during the three frames.
    EXPECT_EQ(caught.size(), batteries.size());
    for (game::MergeableController* b : batteries)
        EXPECT_EQ(std::count(caught.begin(), caught.end(), b), 1);
}

TEST_F(LevelSpawnerTest, RoadIsLaidStraightWithItsPiecesAndTheBonusRoadsOff) {
    BootAtLevel(2);
    engine::Spline& road = *lm().spline;
    road.SetPointPosition(3, {5, 2, 77});  // the build lays it straight again
    // Going from 20 to 0 to 3 on one running game also shows that each build places the finish by
    // the new count and keeps nothing from the one before.
    for (int nBlocks : {20, 0, 3}) {
        SCOPED_TRACE(nBlocks);
        lm().levelMetaData.nRoadFinishPtsBlocksCount = nBlocks;
        Rebuild();
        const float spacing = lm().levelMetaData.fSplineControlPointsDistance;
        for (int i = 0; i < road.PointCount(); ++i)
            EXPECT_EQ(road.GetPointPosition(i), (Vec3{0, 0, spacing * static_cast<float>(i)}));
        // The last control point marks the road's end, and the finish chunk and gate are measured
        // from it. With six points 50 apart it would lie at 250.
        const float lastZ = spacing * static_cast<float>(road.PointCount() - 1);
        EXPECT_NEAR(road.CalculateLength(), lastZ, 1e-3);

        engine::Object* start = Child(lm().trLevelPlatformHolder, "RoadChunk_Start");
        ASSERT_NE(start, nullptr);
        // The start chunk is set one chunk length behind the first control point, which is at z =
        // 0.
        EXPECT_EQ(start->transform().position(),
                  (Vec3{0, datas().fRoadChunksVertOffset, -datas().fRoadStartChunkLength}));
        EXPECT_EQ(start->transform().localScale(), (Vec3{1, 2, 1}));

        engine::Object* finish = Child(lm().trLevelPlatformHolder, "RoadChunk_Finish");
        ASSERT_NE(finish, nullptr);
        // One block length is added even without blocks: 0 blocks puts the finish one length past
        // the road's end, and 20 blocks put it 21 lengths past.
        EXPECT_EQ(
            finish->transform().position(),
            (Vec3{0, -0.1f,
                  lastZ + datas().fRoadFinishPtsBlockLength * static_cast<float>(nBlocks + 1)}));
        EXPECT_EQ(spawner().GetLevelEndPodium(),
                  finish->GetComponent<game::LevelEndPodiumController>());
        EXPECT_NE(spawner().GetLevelEndPodium(), nullptr);

        engine::Object* gate = Child(lm().trLevelPlatformHolder, "LevelFinishGate");
        ASSERT_NE(gate, nullptr);
        // The gate is placed by percent along the spline, so the world position checked below
        // follows from the road's shape.
        auto* pos = gate->GetComponent<engine::SplinePositioner>();
        ASSERT_NE(pos, nullptr);
        EXPECT_EQ(pos->GetPercent(), 1) << "the finish gate stands at the road's end";
        EXPECT_EQ(pos->motionOffset(), (engine::Vec2{0, 0}));
        EXPECT_NEAR(gate->transform().position().z, lastZ, 1e-3);
        EXPECT_FALSE(lm().ascBonusRoadSplines[0]->object().activeSelf());
        EXPECT_FALSE(lm().ascBonusRoadSplines[1]->object().activeSelf());
    }
}

TEST_F(LevelSpawnerTest, GroundAndSkyFollowTheDrawnThemeAndLevelOneKeepsTheFirstSky) {
    for (int nLevel : {1, 2, 3, 8}) {
        SCOPED_TRACE(nLevel);
        BootAtLevel(nLevel);
        const auto& themes = spawner().aLevelThemes;
        // With a single theme a wrong theme draw could not be noticed.
        ASSERT_GE(themes.size(), 2u) << "the scene has more than one theme to draw from";
        // Level 8 really draws its rows from 6 upwards, but 3 does for all four levels here: the
        // row draw comes last, so its range cannot change the theme, sky or ground.
        ThemeDraws d = Replay(themes, nLevel, 3);
        const LevelTheme& t = themes[static_cast<size_t>(d.theme)];
        if (nLevel == 1) {
            EXPECT_EQ(d.sky, 0);
        }
        engine::Color sky = t.acolSkyboxColors[static_cast<size_t>(d.sky)].ToColor();
        engine::Color ground = t.acolGroundColors[static_cast<size_t>(d.ground)].ToColor();
        EXPECT_EQ(spawner().skyboxMaterial->GetColor("_TintColor"), sky);
        // The fog takes the same colour as the sky.
        EXPECT_EQ(engine::RenderSettings::Current().fogColor, sky);
        for (const auto& mat : spawner().amatGroundMaterials) EXPECT_EQ(mat->color(), ground);
        ASSERT_TRUE(spawner().chosenlevelTheme.has_value());
        EXPECT_EQ(spawner().chosenlevelTheme->acolSkyboxColors, t.acolSkyboxColors);
        TearDown();
    }
}

TEST_F(LevelSpawnerTest, LevelOneTakesTheFirstSkyWhateverItsSkyDrawGives) {
    BootAtLevel(1);
    // All themes get the same five colours, so the theme that is drawn does not matter and the
    // range of the sky draw is known to be 5.
    for (LevelTheme& t : spawner().aLevelThemes)
        t.acolSkyboxColors = {
            {10, 0, 0, 255}, {20, 0, 0, 255}, {30, 0, 0, 255}, {40, 0, 0, 255}, {50, 0, 0, 255}};
    // The sky is still drawn, and with five colours that draw is not the first one.
    engine::RandomGenerator g;
    g.InitState(1);
    // This result is thrown away; the call moves the generator past the theme draw so that the
    // next one is the sky draw.
    g.Range(0, static_cast<int>(spawner().aLevelThemes.size()));
    // Guards the premise of the test: if the draw gave 0, the first colour would be used even
    // without the rule for level 1.
    ASSERT_NE(g.Range(0, 5), 0);
    Rebuild();
    engine::Color first = game::Color32{10, 0, 0, 255}.ToColor();
    EXPECT_EQ(engine::RenderSettings::Current().fogColor, first);
    EXPECT_EQ(spawner().skyboxMaterial->GetColor("_TintColor"), first);
}

TEST_F(LevelSpawnerTest, MissingOrEmptyThemesNeverIndexOutOfRange) {
    BootAtLevel(7);
    int themeSets = 0;
    // Subscribed after the boot, so the event of the first build is not counted.
    spawner().OnThemeSet.Subscribe(this, [&] { ++themeSets; });
    const engine::Color fog = engine::RenderSettings::Current().fogColor;

    // Every entry but the first empty: the first stands in, whichever is drawn.
    std::vector<LevelTheme> themes = spawner().aLevelThemes;
    // An emptied entry has no colours to index. Whether the level draws entry 0 or an emptied one,
    // the outcome must be entry 0.
    for (size_t i = 1; i < themes.size(); ++i) themes[i] = LevelTheme{};
    spawner().aLevelThemes = themes;
    Rebuild();
    EXPECT_EQ(spawner().chosenlevelTheme->acolSkyboxColors, themes[0].acolSkyboxColors);
    EXPECT_EQ(themeSets, 1);

    // A first theme with no sky or ground colours applies nothing.
    spawner().aLevelThemes = {LevelTheme{}, LevelTheme{}};
    // Put back to the value from before the rebuild above, so that finding it unchanged afterwards
    // shows this build did not write the fog.
    engine::RenderSettings::Current().fogColor = fog;
    Rebuild();
    EXPECT_EQ(engine::RenderSettings::Current().fogColor, fog);
    // The event fires for a chosen theme even when it has no colours to apply.
    EXPECT_EQ(themeSets, 2);
    EXPECT_FALSE(spawner().listPreRunObstacles.empty()) << "blocks without colours still stand";

    // No themes at all: no theme, no event, the level is still built.
    spawner().aLevelThemes.clear();
    Rebuild();
    // The theme of the previous build must be cleared and not linger.
    EXPECT_FALSE(spawner().chosenlevelTheme.has_value());
    EXPECT_EQ(themeSets, 2);
    EXPECT_NE(Child(lm().trLevelPlatformHolder, "RoadChunk_Finish"), nullptr);
}

// Everything the level number decides, in one string.
std::string Fingerprint(LevelSpawner& s) {
    // A stream prints six significant digits by default, so differences smaller than that do not
    // count as a different level.
    std::ostringstream out;
    for (const PreRunObstacle* b : s.listPreRunObstacles) {
        Vec3 p = b->transform().position();
        out << b->object().name << ' ' << p.x << ' ' << p.y << ' ' << p.z << ' ' << b->GetLevel()
            << ';';
    }
    for (const engine::Object* o : s.listRopeConnectionPoints) out << o->transform().position().z;
    // The platforms are read through the singleton, so the spawner passed in has to belong to the
    // game that is running now.
    auto* lm = game::LevelManager::Instance();
    for (engine::Transform* t : lm->trLevelPlatformHolder->children()) {
        // Leftovers of the previous build would make a rebuilt level look different from a fresh
        // one.
        if (t->object().IsDestroyPending()) continue;
        out << '|' << t->object().name;
        for (engine::Transform* c : t->children()) out << ',' << c->object().name;
    }
    const auto& sky = s.skyboxMaterial->GetColor("_TintColor");
    out << '|' << sky.r << ',' << sky.g << ',' << sky.b;
    return out.str();
}

TEST_F(LevelSpawnerTest, TheSameLevelNumberBuildsTheSameLevel) {
    // A level-6 battery on the board lets the block levels vary.
    engine::StoreTable stored = {
        {"Onboarding", StoreValue::Int(1)},
        {"SavedGrid",
         StoreValue::String(
             R"({"nRows":2,"nColumns":5,"listMergeableLevels":[6,0,0,0,0,0,0,0,0,0]})")}};
    // The stored onboarding value of 1 matters: without it the saved board is discarded, and an
    // empty board yields nothing but level-1 blocks.
    BootAtLevel(12, stored);
    // Kept as a plain string, so it outlives the teardown of the game it describes.
    const std::string first = Fingerprint(spawner());
    bool varied = false;
    for (const PreRunObstacle* b : spawner().listPreRunObstacles) varied |= b->GetLevel() > 1;
    // If all blocks were level 1, equal fingerprints would say nothing about the level draws.
    EXPECT_TRUE(varied);

    Rebuild();
    EXPECT_EQ(Fingerprint(spawner()), first) << "a rematch repeats the level";
    TearDown();
    BootAtLevel(12, stored);
    EXPECT_EQ(Fingerprint(spawner()), first) << "a fresh start repeats it too";
    TearDown();
    BootAtLevel(13, stored);
    // A different level number is a different seed, so the fingerprint must react to it.
    EXPECT_NE(Fingerprint(spawner()), first);
}

TEST_F(LevelSpawnerTest, ALevelAskedForWhileBuildingReplacesTheOneBeingBuilt) {
    BootAtLevel(3);
    lm().PrepareLevel();
    // One frame is fewer than a build needs, so the second request arrives while the first is
    // still under way.
    Frames(1);
    lm().PrepareLevel();
    Frames(kBuildFrames + 1);
    int players = 0;
    for (engine::Transform* t : lm().trLevelPlayerHolder->children())
        players += t->object().IsDestroyPending() ? 0 : 1;
    // A second player here would mean that the abandoned build went on to its end.
    EXPECT_EQ(players, 1);
    int blocks = 0;
    for (engine::Transform* t : lm().trLevelDestructiblesHolder->children())
        blocks += !t->object().IsDestroyPending() && t->object().GetComponent<PreRunObstacle>();
    // The holder's live blocks are compared with the spawner's list; blocks left by the abandoned
    // build would be in the holder without being listed.
    EXPECT_EQ(blocks, Rows() * meta().nStartColumns);
}

// ---- Saved board ----------------------------------------------------------------------------

const std::string kRefusedPrefix = "LevelSpawner: the saved board is not used (";

// Counts the looser phrase and not the full prefix, so an extra line about the saved board in
// other words also breaks the expected count.
size_t RefusalLines(const testsupport::LogCapture& log) {
    size_t n = 0;
    for (const std::string& l : log.lines) n += l.find("saved board") != std::string::npos ? 1 : 0;
    return n;
}

struct SavedCase {
    const char* name;
    int nOnboarding;  // -1: not stored
    const char* strSaved;
    int nBatteries;              // on the board once built
    bool bRefusalLogged;         // one line naming why
    const char* strStoredAfter;  // "SavedGrid" after the build; null: unchanged
};

class SavedGridTest : public LevelSpawnerTest, public testing::WithParamInterface<SavedCase> {};

TEST_P(SavedGridTest, BoardIsBuiltFromWhatTheStoreHolds) {
    const SavedCase c = GetParam();
    // The spawned amount starts at 7 so that a reset to 0 can be told from a value that was left
    // alone.
    engine::StoreTable stored = {{"SavedGrid", StoreValue::String(c.strSaved)},
                                 {"MergeableSpawnGoalSpawnedAmount", StoreValue::Int(7)}};
    if (c.nOnboarding >= 0) stored["Onboarding"] = StoreValue::Int(c.nOnboarding);
    // The board's own reading of the stored onboarding, without the tutorial that resets it on
    // level 1 and marks it done from level 2 on.
    sceneParts.bTutorial = false;
    BootAtLevel(1, stored);
    ASSERT_NE(spawner().gridManager, nullptr);
    EXPECT_EQ(spawner().gridManager->GetMergeablesCount(), c.nBatteries);
    EXPECT_EQ(RefusalLines(log), c.bRefusalLogged ? 1u : 0u);
    if (c.bRefusalLogged) {
        // Searching backwards from position 0 can match only at the start, so this looks for the
        // first line that begins with the prefix.
        size_t i = 0;
        while (i < log.lines.size() && log.lines[i].rfind(kRefusedPrefix, 0) != 0) ++i;
        ASSERT_LT(i, log.lines.size());
        EXPECT_NE(log.lines[i].find("); the level starts with an empty board"), std::string::npos);
    }
    // A refused text stays in the store as it was, while a board discarded for its onboarding
    // value is wiped.
    EXPECT_EQ(store().GetString("SavedGrid"), c.strStoredAfter ? c.strStoredAfter : c.strSaved);
    // The counter follows the onboarding value and not the board: it keeps 7 even when the saved
    // text is refused.
    EXPECT_EQ(store().GetInt("MergeableSpawnGoalSpawnedAmount"), c.nOnboarding > 0 ? 7 : 0);
}

constexpr const char* kTwoBatteries =
    R"({"nRows":2,"nColumns":5,"listMergeableLevels":[3,0,0,0,0,0,1,0,0,0]})";

INSTANTIATE_TEST_SUITE_P(
    Cases, SavedGridTest,
    testing::Values(SavedCase{"OnboardingNotStoredDiscards", -1, kTwoBatteries, 0, false, ""},
                    SavedCase{"OnboardingZeroDiscards", 0, kTwoBatteries, 0, false, ""},
                    SavedCase{"Restored", 1, kTwoBatteries, 2, false, nullptr},
                    SavedCase{"EmptyIsAFreshBoard", 1, "", 0, false, nullptr},
                    SavedCase{"NotJson", 1, "{\"nRows\":2,", 0, true, nullptr},
                    SavedCase{"WrongColumns", 1,
                              R"({"nRows":2,"nColumns":4,"listMergeableLevels":[1]})", 0, true,
                              nullptr},
                    SavedCase{"TooManyRows", 1,
                              R"({"nRows":6,"nColumns":5,"listMergeableLevels":[1]})", 0, true,
                              nullptr}),
    [](const testing::TestParamInfo<SavedCase>& p) { return std::string(p.param.name); });

TEST_F(LevelSpawnerTest, GetSaveDataParsesWhatWasSavedAndSaveGridWritesTheBoardRowMajor) {
    BootAtLevel(
        5, {{"Onboarding", StoreValue::Int(1)}, {"SavedGrid", StoreValue::String(kTwoBatteries)}});
    // This reads the stored text and not the live board, so it still reports two rows after the
    // board has grown.
    std::optional<game::SaveData> data = spawner().GetSaveData();
    ASSERT_TRUE(data.has_value());
    // With five columns, index 6 is row 1, column 1, so the level-1 battery stands there.
    EXPECT_EQ(*data, (game::SaveData{2, 5, {3, 0, 0, 0, 0, 0, 1, 0, 0, 0}}));

    // Level 5 grows the board to three rows; the saved rows fill the first two.
    spawner().SaveGrid();
    // The new row adds five zeros at the end. Growing by rows leaves the earlier indices alone,
    // whereas a change of columns would shift them.
    EXPECT_EQ(store().GetString("SavedGrid"),
              R"({"nRows":3,"nColumns":5,"listMergeableLevels":[3,0,0,0,0,0,1,0,0,0,0,0,0,0,0]})");
}

// ---- Pre-run block levels -------------------------------------------------------------------

TEST_F(LevelSpawnerTest, EachBlockDrawsItsTemplateThenItsLevel) {
    BootAtLevel(
        9, {{"Onboarding", StoreValue::Int(1)},
            {"SavedGrid",
             StoreValue::String(R"({"nRows":1,"nColumns":5,"listMergeableLevels":[2,4,0,0,0]})")}});
    // Name each template's copies after its index.
    std::vector<engine::Prefab> tagged;
    const auto& templates = spawner().gridMeta.listPreRunObstacles;
    ASSERT_GE(templates.size(), 2u);
    // Each wrapper keeps its own copy of the original template, because the list that templates
    // refers to is overwritten below.
    for (size_t k = 0; k < templates.size(); ++k)
        tagged.push_back([orig = templates[k], k](engine::Scene& s,
                                                  engine::Transform* parent) -> engine::Object& {
            engine::Object& o = orig(s, parent);
            o.name = "Template" + std::to_string(k);
            return o;
        });
    spawner().gridMeta.listPreRunObstacles = tagged;
    Rebuild();

    engine::RandomGenerator g;
    // Level 9 belongs to the band from 6 to 12 rows. The generator now stands where the build
    // begins its blocks.
    ThemeDraws d = Replay(g, spawner().aLevelThemes, 9, 6);
    const auto& blocks = spawner().listPreRunObstacles;
    ASSERT_EQ(blocks.size(), static_cast<size_t>(d.rows * meta().nStartColumns));
    int tougher = 0;
    for (const PreRunObstacle* b : blocks) {
        // The template comes first, then the chance, then a level only when the chance is 0.8 or
        // more. A block therefore uses two or three draws, and one mistake would throw off the
        // blocks after it.
        int k = g.Range(0, static_cast<int>(tagged.size()));
        // Range(1, 5) gives 1 to 4, so a block that passes the chance can still end up at level 1.
        int level = g.Value() >= 0.8f ? g.Range(1, 5) : 1;  // the best battery is level 4
        EXPECT_EQ(b->object().name, "Template" + std::to_string(k));
        EXPECT_EQ(b->GetLevel(), level);
        tougher += level > 1;
    }
    // Makes sure the branch with the third draw was taken with a visible result.
    EXPECT_GT(tougher, 0);
}

TEST_F(LevelSpawnerTest, BlockLevelsAreDrawnInListOrderUpToTheBestBattery) {
    BootAtLevel(
        9, {{"Onboarding", StoreValue::Int(1)},
            {"SavedGrid",
             StoreValue::String(R"({"nRows":1,"nColumns":5,"listMergeableLevels":[2,4,0,0,0]})")}});
    auto& blocks = spawner().listPreRunObstacles;
    for (const PreRunObstacle* b : blocks) {
        EXPECT_GE(b->GetLevel(), 1);
        EXPECT_LE(b->GetLevel(), 4);
    }

    // Each block: a draw in 0..1, then from 1 to M inclusive when it is 0.8 or more.
    engine::Random::InitState(77);
    // Only the levels are drawn again here. The templates are fixed by now, so there is no
    // template draw as there is during the build.
    spawner().UpdatePreRunObstacleLevels();
    engine::RandomGenerator g;
    g.InitState(77);
    int tougher = 0;
    for (const PreRunObstacle* b : blocks) {
        int expected = g.Value() >= 0.8f ? g.Range(1, 5) : 1;
        EXPECT_EQ(b->GetLevel(), expected);
        tougher += expected > 1;
    }
    EXPECT_GT(tougher, 0);
    // One further draw from each generator agrees only if both had used the same number before it.
    EXPECT_EQ(engine::Random::value(), g.Value()) << "no draw more, none less";

    // A missing block is not listed and draws nothing.
    size_t before = blocks.size();
    engine::Random::InitState(5);
    spawner().InitPreRunObstacle(nullptr, 4);
    g.InitState(5);
    // The first draw after seeding still matches, so the call with no block used none.
    EXPECT_EQ(engine::Random::value(), g.Value());
    EXPECT_EQ(blocks.size(), before);
}

}  // namespace
