// Where the "world" command says the game's things are: batteries over their cells with their
// levels, the runner and its guns in the run, nothing behind the camera or off the screen.
#include "app/session/world_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/session/board_probe.h"
#include "engine/spline/spline.h"
#include "game/core/level_manager.h"
#include "game/level/gate_controller.h"
#include "game/level/level_spawner.h"
#include "game/merge/grid_manager.h"
#include "support/game_fixture.h"

namespace {

class WorldProbeTest : public testsupport::GameFixture {
  protected:
    void Ready() {
        Boot({{"Stats_MaxFinishedLevel", engine::StoreValue::Int(1)},
              {"MoneyAmount", engine::StoreValue::Float(1000)}});
        Frames(60);
    }
    std::vector<session::WorldThing> Things() {
        std::vector<session::WorldThing> things;
        session::ListWorldThings(eng->scene(), things);
        return things;
    }
    static size_t Count(const std::vector<session::WorldThing>& things, const std::string& kind) {
        return static_cast<size_t>(std::count_if(things.begin(), things.end(),
                                                 [&](const auto& t) { return t.thing == kind; }));
    }
};

TEST_F(WorldProbeTest, BatteriesStandOverTheirCellsWithTheirLevels) {
    Ready();
    Tap("spawn");
    Tap("spawn");
    Frames(30);
    const std::vector<session::WorldThing> things = Things();
    ASSERT_EQ(Count(things, "battery"), 2u);
    game::GridManager* grid = game::LevelManager::Instance()->levelSpawner->gridManager;
    int matched = 0;
    for (int r = 0; r < grid->GetRowsCount(); ++r) {
        for (int c = 0; c < grid->GetColumsCount(); ++c) {
            if (!grid->GetMergeableAtCellCoordinate(r, c)) continue;
            const auto cell = session::CellCentre(eng->scene(), {r, c});
            ASSERT_TRUE(cell) << cell.error();
            // A battery stands on its cell: on screen it is a little above the cell's centre.
            for (const session::WorldThing& t : things) {
                if (t.thing != "battery") continue;
                if (std::abs(t.at.x - cell->x) < 40 && t.at.y >= cell->y - 5 &&
                    t.at.y < cell->y + 150) {
                    EXPECT_EQ(t.level, 1);
                    EXPECT_GT(t.depth, 0);
                    ++matched;
                }
            }
        }
    }
    EXPECT_EQ(matched, 2);
}

TEST_F(WorldProbeTest, TheRunShowsTheRunnerAndItsGunsOnScreenOnly) {
    Ready();
    Tap("spawn");
    Frames(30);
    Tap("go");
    Seconds(10);
    const std::vector<session::WorldThing> things = Things();
    EXPECT_EQ(Count(things, "runner"), 1u);
    EXPECT_GE(Count(things, "sub-character"), 1u);
    for (const session::WorldThing& t : things) {
        SCOPED_TRACE(t.thing);
        EXPECT_GT(t.depth, 0);
        EXPECT_GE(t.at.x, 0);
        EXPECT_GE(t.at.y, 0);
        EXPECT_LT(t.at.x, static_cast<float>(eng->screenWidth()));
        EXPECT_LT(t.at.y, static_cast<float>(eng->screenHeight()));
    }
    std::ostringstream out;
    session::PrintWorld(eng->scene(), out);
    EXPECT_NE(out.str().find(R"({"thing":"runner","at":[)"), std::string::npos) << out.str();
}

// Headless, gates sweeping before the run are not placed every frame; the listing places them
// first, so it shows them exactly where a run that draws has them.
TEST_F(WorldProbeTest, SweepingGatesShowWhereADrawnRunHasThem) {
    std::vector<session::WorldThing> listed[2];
    for (bool bDrawn : {true, false}) {
        drawn = bDrawn;
        Ready();
        game::LevelSpawner& spawner = *game::LevelManager::Instance()->levelSpawner;
        const float fLength =
            static_cast<float>(game::LevelManager::Instance()->spline->CalculateLength());
        // Along the road beside the board, where the merge view sees them.
        for (float fAt : {3.0f, 6.0f, 9.0f}) {
            game::GateController* gate =
                spawner.CreateGate(0, fAt, fLength, 0, game::GateType::Single, false, false);
            ASSERT_NE(gate, nullptr);
            gate->SetMoving(true);
        }
        Frames(150);  // past the longest start delay, sweeping
        for (const session::WorldThing& t : Things())
            if (t.thing == "gate") listed[bDrawn].push_back(t);
    }
    ASSERT_FALSE(listed[0].empty()) << "some gate stands in front of the merge view";
    ASSERT_EQ(listed[0].size(), listed[1].size());
    for (size_t i = 0; i < listed[0].size(); ++i) {
        EXPECT_EQ(listed[0][i].at.x, listed[1][i].at.x);
        EXPECT_EQ(listed[0][i].at.y, listed[1][i].at.y);
        EXPECT_EQ(listed[0][i].depth, listed[1][i].depth);
    }
}

}  // namespace
