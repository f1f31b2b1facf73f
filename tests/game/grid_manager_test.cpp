/*
 * Drives the merge board from outside and checks what it leaves behind: cells, events, money and
 * the saved string. A typical test seeds the store, boots the board from it, subscribes to the
 * hub, and then buys, drags or presses GO. Boards are row-major lists five columns wide, so cell
 * (r, c) is entry r * 5 + c and 0 means empty. Tests that loop over cases drop the engine after
 * each one, so the next case boots from its own store. The last group follows the batteries from
 * GO through the pre-run until the runner takes over.
 */
#include "game/merge/grid_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "board_fixture.h"
#include "engine/core/layers.h"
#include "engine/render/renderer.h"
#include "engine/render/text_label.h"
#include "game/core/game_motor.h"
#include "game/merge/mergeable_so.h"
#include "game/runner/player_controller.h"
#include "game/storage/inventory_manager.h"
#include "game/util/pooling_manager.h"

namespace {

using boardtest::BoardFixture;
using boardtest::Float;
using boardtest::Int;
using boardtest::Str;
using game::GridCellController;
using game::MergeableController;
using game::Stage;
using game::StageEvents;

// Counts the active pooled objects on the named layer. Entries that no longer point at an object
// are skipped, and inactive ones waiting for reuse do not count.
int ActiveEffects(const std::string& layer) {
    int n = 0;
    for (const auto& h : game::PoolingManager::Instance()->listPooledObjects)
        if (h && h->activeSelf() && engine::Layers::LayerToName(h->layer) == layer) ++n;
    return n;
}

// Builds the saved text with the game's own serializer, so it can be compared directly with what
// the board stores. The row count and the list are independent, which lets a test write a save
// whose list is too short or too long.
std::string SavedBoard(int rows, const std::vector<int>& levels) {
    game::SaveData d{rows, 5, levels};
    return game::ToJson(d);
}

// Pads a short list with empty cells to a whole board: Row({1, 1}, 2) gives ten entries, two ones
// and eight zeros. A list longer than rows * 5 would be cut.
std::vector<int> Row(std::vector<int> cells, int rows) {
    cells.resize(static_cast<size_t>(rows) * 5, 0);
    return cells;
}

class GridManagerTest : public BoardFixture {
  protected:
    // The bin's scale stands for its visibility: zero while hidden, (1.5, 1, 1.5) when fully
    // shown.
    engine::Vec3 Bin() { return lm().levelSpawner->trMergeableThrash->localScale(); }
};

// ---- Layout and saved boards ------------------------------------------------------------

TEST_F(GridManagerTest, LaysTheBoardOutFromTheDefinitionCentredOnTheRoad) {
    int spawned = 0;
    sceneParts.bTutorial = false;
    Boot({{"Onboarding", Int(1)}});
    // Subscribed before the first frames run, because the board is spawned during them and a later
    // subscription would miss the event.
    hub().OnGridSpawned.Subscribe(this, [&](game::GridManager*) { ++spawned; });
    Frames(5);
    EXPECT_EQ(spawned, 1);
    ASSERT_EQ(board().GetRowsCount(), 2);
    ASSERT_EQ(board().GetColumsCount(), 5);
    // Columns are 1.6 apart and centred on x = 0, so column c lies at (c - 2) * 1.6: column 0 at
    // -3.2 and column 4 at 3.2.
    const float xs[] = {-3.2f, -1.6f, 0, 1.6f, 3.2f};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c) {
            GridCellController* g = cell(r, c);
            engine::Vec3 p = g->transform().position();
            EXPECT_NEAR(p.x, xs[c], 1e-5f);
            EXPECT_FLOAT_EQ(p.y, c % 2 == 0 ? 0.11f : 0.09f) << "neighbours alternate in height";
            // Rows use the same 1.6 step and grow along z from 0, so a higher row is further
            // ahead.
            EXPECT_NEAR(p.z, 1.6f * static_cast<float>(r), 1e-5f);
            EXPECT_FLOAT_EQ(g->transform().localScale().x, 1.8f);
            EXPECT_FLOAT_EQ(g->transform().localScale().z, 1.8f);
            EXPECT_EQ(g->transform().parent()->object().name, "GridHolder");
        }
    EXPECT_EQ(board().goGridHolder->transform().parent(), lm().trLevelPlatformHolder);
    EXPECT_EQ(board().GetAvailableCellsCount(), 10);
    EXPECT_EQ(board().GetMergeablesCount(), 0);
}

TEST_F(GridManagerTest, GrowsWithTheLevelAndRestoresASmallerSaveIntoIt) {
    struct Case {
        int nLevel;
        std::string saved;
        int nRows;
        std::vector<int> levels;  // row-major, every cell of the grown board
    };
    const std::string twoRows = SavedBoard(2, {2, 1, 0, 0, 0, 0, 0, 0, 0, 3});
    // The levels sit on both sides of each step: 4 gives two rows, 5 and 9 three, 10 and 14 four,
    // 15 five. The width stays at five, so a saved entry keeps its index as rows are added: the 3
    // at entry 9 stays in row 1, column 4, and the new rows are empty.
    const Case cases[] = {
        {4, "", 2, Row({}, 2)},
        {5, twoRows, 3, Row({2, 1, 0, 0, 0, 0, 0, 0, 0, 3}, 3)},
        {9, "", 3, Row({}, 3)},
        {10, twoRows, 4, Row({2, 1, 0, 0, 0, 0, 0, 0, 0, 3}, 4)},
        {14, "", 4, Row({}, 4)},
        {15, twoRows, 5, Row({2, 1, 0, 0, 0, 0, 0, 0, 0, 3}, 5)},
        {3, SavedBoard(4, Row({1}, 4)), 4, Row({1}, 4)},  // below 5 the saved rows stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.nLevel));
        engine::StoreTable stored = AtLevel(c.nLevel);
        // Without a save the key is left out of the store altogether, rather than stored as empty
        // text.
        if (!c.saved.empty()) stored["SavedGrid"] = Str(c.saved);
        BootBoard(stored);
        EXPECT_EQ(datas().nLevelNumber, c.nLevel);
        EXPECT_EQ(board().GetRowsCount(), c.nRows);
        EXPECT_EQ(board().GetCells().size(), static_cast<size_t>(c.nRows) * 5);
        EXPECT_EQ(Levels(), c.levels);
        // Every restored battery carries its cell's coordinate; restoring saves nothing.
        for (GridCellController* g : board().GetBusyCells())
            EXPECT_EQ(g->GetMergeable()->GetGridCoord(), g->GetGridCoord());
        EXPECT_EQ(Saved(), c.saved);
        eng.reset();
    }
}

TEST_F(GridManagerTest, ASavedBoardIsUsedAsFarAsItFitsAndADamagedOneIsReportedOnce) {
    // Only the start of the message is fixed here; the reason that follows the bracket is free to
    // vary.
    const std::string refused = "LevelSpawner: the saved board is not used (";
    struct Case {
        const char* name;
        std::string saved;
        std::vector<int> levels;  // the board after loading
        bool bRefused;
    };
    const std::vector<int> empty = Row({}, 2);
    // A refused save gives a plain empty two-row board, not a partly filled one. An accepted save
    // is fitted to the board: a level of -3 becomes an empty cell, twelve levels for ten cells
    // lose the last two, and seven levels leave the last three cells empty. A level of 1000000 is
    // kept as it is, although no definition goes that high.
    const Case cases[] = {
        {"nothing saved", "", empty, false},
        {"not JSON", "{nRows:2", empty, true},
        {"a list", "[1,2,3]", empty, true},
        {"text for a number", R"({"nRows":"2","nColumns":5,"listMergeableLevels":[1]})", empty,
         true},
        {"a fraction", R"({"nRows":2.5,"nColumns":5,"listMergeableLevels":[1]})", empty, true},
        {"levels as text", R"({"nRows":2,"nColumns":5,"listMergeableLevels":["1"]})", empty, true},
        {"zero rows", R"({"nRows":0,"nColumns":5,"listMergeableLevels":[1]})", empty, true},
        {"negative rows", R"({"nRows":-2,"nColumns":5,"listMergeableLevels":[1]})", empty, true},
        {"huge rows", R"({"nRows":2000000000,"nColumns":5,"listMergeableLevels":[1]})", empty,
         true},
        {"too many rows", SavedBoard(6, Row({1}, 6)), empty, true},
        {"other columns", R"({"nRows":2,"nColumns":4,"listMergeableLevels":[1,1]})", empty, true},
        {"huge columns", R"({"nRows":2,"nColumns":99999999,"listMergeableLevels":[1]})", empty,
         true},
        {"keys in any order", R"({"listMergeableLevels":[0,4],"nColumns":5,"nRows":2})",
         Row({0, 4}, 2), false},
        {"levels below 1 are empty",
         SavedBoard(2, {1, 0, -3, 2, -2147483647, 0, 0, 0, 0, 5}),
         {1, 0, 0, 2, 0, 0, 0, 0, 0, 5},
         false},
        {"more levels than cells",
         SavedBoard(2, {1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3}),
         {1, 1, 1, 1, 1, 2, 2, 2, 2, 2},
         false},
        {"fewer levels than cells", SavedBoard(2, {1, 2, 3, 0, 0, 6, 7}),
         Row({1, 2, 3, 0, 0, 6, 7}, 2), false},
        {"a level beyond the definitions", SavedBoard(2, {1000000}), Row({1000000}, 2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the count below covers this boot alone.
        log.Clear();
        BootBoard({{"SavedGrid", Str(c.saved)}});
        EXPECT_EQ(Levels(), c.levels);
        size_t lines = 0;
        // Comparing rfind at position 0 is a starts-with test. Messages from the grid manager are
        // counted as well, so a damaged save reported by both places would give 2 and fail, and so
        // would any such message for a usable save.
        for (const std::string& l : log.lines)
            if (l.rfind(refused, 0) == 0 || l.rfind("GridManager:", 0) == 0) ++lines;
        EXPECT_EQ(lines, c.bRefused ? 1u : 0u);
        eng.reset();
    }
}

TEST_F(GridManagerTest, ANewPlayerStartsOnAnEmptyBoardWhateverWasSaved) {
    // Onboarding at 0 marks the new player. The saved board and the purchase counter of 17 are
    // both there to be wiped, from the store as well as from the live state.
    BootBoard({{"Onboarding", Int(0)},
               {"SavedGrid", Str(SavedBoard(2, {3, 3}))},
               {"MergeableSpawnGoalSpawnedAmount", Int(17)}});
    EXPECT_EQ(Levels(), Row({}, 2));
    EXPECT_EQ(Saved(), "");
    EXPECT_EQ(inventory().GetMergeableSpawnGoalSpawnedAmount(), 0);
}

// ---- Buying -----------------------------------------------------------------------------

TEST_F(GridManagerTest, BuyingPutsTheGoalLevelInTheFirstFreeCellAndChargesOnlyWhenItDoes) {
    // At 100 each, 250 pays for two batteries and leaves 50, which is too little for the third.
    BootBoard({{"MoneyAmount", Float(250)}});
    std::vector<MergeableController*> spawned;
    hub().OnMergeableSpawned.Subscribe(this, [&](MergeableController* m) { spawned.push_back(m); });
    Buy();
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(at(0, 0), spawned[0]);
    EXPECT_EQ(spawned[0]->GetLevel(), 1);
    EXPECT_EQ(spawned[0]->GetGridCoord(), (engine::Vec2i{0, 0}));
    EXPECT_EQ(spawned[0]->transform().position(), cell(0, 0)->transform().position());
    EXPECT_DOUBLE_EQ(inventory().GetMoneyAmount(), 150);
    EXPECT_EQ(inventory().GetMergeableSpawnGoalSpawnedAmount(), 1);
    // The purchase itself saves the board; nothing else in the test asks for a save.
    EXPECT_EQ(Saved(), SavedBoard(2, Row({1}, 2)));

    Buy();
    EXPECT_EQ(Levels(), Row({1, 1}, 2));
    EXPECT_DOUBLE_EQ(inventory().GetMoneyAmount(), 50);
    Buy();  // 50 < 100
    EXPECT_EQ(spawned.size(), 2u);
    // A purchase that fails for lack of money must leave the price and the progress towards the
    // goal alone.
    EXPECT_DOUBLE_EQ(inventory().GetMoneyAmount(), 50);
    EXPECT_EQ(inventory().GetMergeableSpawnGoalSpawnedAmount(), 2);
}

TEST_F(GridManagerTest, ABatteryDestroyedFromOutsideLeavesItsCellFreeForTheNextPurchase) {
    BootBoard({{"MoneyAmount", Float(1000)}});
    Buy(3);
    ASSERT_EQ(Levels(), Row({1, 1, 1}, 2));
    eng->scene().Destroy(at(0, 1)->object());
    Frames(1);
    EXPECT_EQ(Levels(), Row({1, 0, 1}, 2)) << "the save no longer holds it";
    EXPECT_EQ(board().GetBusyCellsCount(), 2);
    Buy();
    // Column 1 comes before the still empty column 3 in the search, so the gap is filled before
    // the row grows.
    ASSERT_NE(at(0, 1), nullptr) << "the freed cell is the first free one again";
    EXPECT_EQ(Saved(), SavedBoard(2, Row({1, 1, 1}, 2)));
    EXPECT_EQ(at(0, 3), nullptr);
}

TEST_F(GridManagerTest, AFullBoardOrAMissingBatteryTemplateBuysNothing) {
    struct Case {
        const char* name;
        std::string saved;
        std::function<void()> setUp;
    };
    // Static, so the set-up lambda can take its address without capturing it, and so the pointer
    // placed in the level's list stays valid for as long as the level might use it.
    static game::MergeableSO hollow;  // a definition without a template
    hollow.nLevel = 1;
    const Case cases[] = {
        {"full board", SavedBoard(2, std::vector<int>(10, 1)), [] {}},
        {"no definitions", "", [this] { lm().listMergeables.clear(); }},
        {"a definition without a template", "", [this] { lm().listMergeables = {&hollow}; }},
        {"the run stage", "", [this] { lm().SetStage(Stage::LevelRun, StageEvents::Silent); }},
        {"paused", "", [this] { motor().PauseGame(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BootBoard({{"MoneyAmount", Float(1000)}, {"SavedGrid", Str(c.saved)}});
        // Runs after the boot because it changes the live level and motor, and before the snapshot
        // so that the comparison measures the purchase alone.
        c.setUp();
        std::vector<int> before = Levels();
        int events = 0;
        // Both subscriptions share one counter, so a battery spawned and then withdrawn would
        // still show up as an event.
        hub().OnMergeableSpawned.Subscribe(this, [&](MergeableController*) { ++events; });
        hub().OnMergeableAssignedToCell.Subscribe(
            this, [&](MergeableController*, GridCellController*) { ++events; });
        Buy();
        EXPECT_EQ(events, 0);
        EXPECT_EQ(Levels(), before);
        EXPECT_EQ(Saved(), c.saved);
        EXPECT_DOUBLE_EQ(inventory().GetMoneyAmount(), 1000);
        EXPECT_EQ(inventory().GetMergeableSpawnGoalSpawnedAmount(), 0);
        eng.reset();
    }
}

TEST_F(GridManagerTest, TheFiftiethPurchaseIsStillLevelOneAndTheNextCostsMore) {
    // With 49 already counted, this purchase is the fiftieth. It still costs 100 and gives level
    // 1, leaving 900; the goal then becomes 2 and its count restarts at 0. The next one costs 150,
    // leaves 750 and counts as the first of the new goal.
    BootBoard({{"MoneyAmount", Float(1000)},
               {"MergeableSpawnGoalLevel", Int(1)},
               {"MergeableSpawnGoalSpawnedAmount", Int(49)}});
    Buy();
    EXPECT_EQ(levelAt(0, 0), 1);
    EXPECT_DOUBLE_EQ(inventory().GetMoneyAmount(), 900);
    EXPECT_EQ(inventory().GetMergeableSpawnGoalLevel(), 2);
    EXPECT_EQ(inventory().GetMergeableSpawnGoalSpawnedAmount(), 0);
    Buy();
    EXPECT_EQ(levelAt(0, 1), 2);
    EXPECT_DOUBLE_EQ(inventory().GetMoneyAmount(), 750);
    EXPECT_EQ(inventory().GetMergeableSpawnGoalSpawnedAmount(), 1);
}

TEST_F(GridManagerTest, LevelsBeyondTheDefinitionsReuseThemAndKeepTheirOwnNumber) {
    BootBoard();
    ASSERT_EQ(lm().listMergeables.size(), 10u);
    struct Case {
        int nLevel, nDefinitionLevel;
    };
    // Levels 1 to 10 find their own definition. Outside that range the results match a
    // non-negative remainder by 10 used as a list index: 11 gives index 1, which is level 2; 20
    // and 0 give index 0, level 1; -3 gives index 7, level 8. So 11 does not restart at level 1.
    const Case cases[] = {{1, 1}, {7, 7}, {10, 10}, {11, 2}, {20, 1}, {0, 1}, {-3, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nLevel);
        const game::MergeableSO* def = board().GetMergeableOfLevel(c.nLevel);
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->nLevel, c.nDefinitionLevel);
    }
    MergeableController* m = board().SpawnMergeableOfLevel(11);
    // The battery borrows the look of definition 2 but must keep 11 as its level and label, since
    // merging and saving go by that number.
    EXPECT_EQ(m->GetLevel(), 11);
    EXPECT_EQ(m->tmpLevelLabel->text, "11");
    // With no definitions there is nothing to wrap onto, so both calls must return null rather
    // than take a remainder by zero.
    lm().listMergeables.clear();
    EXPECT_EQ(board().GetMergeableOfLevel(1), nullptr);
    EXPECT_EQ(board().SpawnMergeableOfLevel(1), nullptr);
}

// ---- Dragging and dropping ----------------------------------------------------------------

TEST_F(GridManagerTest, ADraggedBatteryHoversUnderTheFingerWithTheBinAndMatchesShown) {
    // Entry 5 is cell (1, 0), so the battery at (0, 0) has two matches, at (0, 2) and (1, 0), and
    // one battery of another level at (0, 1).
    BootBoard({{"SavedGrid", Str(SavedBoard(2, {1, 2, 1, 0, 0, 1}))}});
    EXPECT_EQ(Bin(), engine::Vec3::Zero()) << "the bin hides until a battery is picked up";
    std::vector<MergeableController*> selected;
    hub().OnMergeableSelected.Subscribe(this,
                                        [&](MergeableController* m) { selected.push_back(m); });
    MergeableController* m = at(0, 0);
    Down(ScreenOfCell(0, 0));
    EXPECT_EQ(board().GetSelectedMergeable(), m);
    EXPECT_EQ(selected, std::vector<MergeableController*>{m});
    // Over an empty cell the battery floats 1.5 above its home, under the finger on the
    // tilted view.
    const engine::Vec2 finger = ScreenOfCell(1, 3);
    Move(finger);
    Frames(1);
    engine::Vec3 p = m->transform().position();
    // The raised battery is projected back to the screen and compared with the finger to within
    // half a pixel. Raising it straight up over the cell would shift it on the tilted view.
    EXPECT_NEAR(ScreenOf(p).x, finger.x, 0.5f);
    EXPECT_NEAR(ScreenOf(p).y, finger.y, 0.5f);
    EXPECT_FLOAT_EQ(p.y, m->GetDefaultPosition().y + 1.5f);
    // The bin grows over several frames, so its full size is checked only after a wait.
    Frames(30);
    EXPECT_EQ(Bin(), (engine::Vec3{1.5f, 1, 1.5f}));

    auto colour = [](GridCellController* g) {
        return g->mr->EffectiveColor(engine::PropertyToId("_Color"), 0);
    };
    const engine::Color green = GridCellController::HighlightColor();
    EXPECT_EQ(colour(cell(0, 2)), green);
    EXPECT_EQ(colour(cell(1, 0)), green);
    EXPECT_NE(colour(cell(0, 1)), green) << "another level";
    EXPECT_NE(colour(cell(0, 0)), green) << "the dragged battery's own cell";

    Move(ScreenOfCell(1, 3));
    Up();
    Frames(30);
    EXPECT_EQ(Bin(), engine::Vec3::Zero());
    // The battery's new cell is among the busy ones, so this also catches a highlight left on the
    // cell just dropped onto.
    for (GridCellController* g : board().GetBusyCells()) EXPECT_EQ(colour(g), g->colIdle);
    // Letting go announces the selection once more with null, which tells listeners that nothing
    // is held.
    EXPECT_EQ(selected.back(), nullptr);
}

TEST_F(GridManagerTest, DroppingOnAnEmptyCellMovesTheBatteryThere) {
    BootBoard({{"SavedGrid", Str(SavedBoard(2, {3}))}});
    MergeableController* m = at(0, 0);
    std::vector<std::pair<MergeableController*, GridCellController*>> assigned;
    hub().OnMergeableAssignedToCell.Subscribe(
        this, [&](MergeableController* x, GridCellController* g) { assigned.emplace_back(x, g); });
    DragCell(0, 0, 1, 3);
    EXPECT_EQ(at(1, 3), m);
    EXPECT_EQ(at(0, 0), nullptr);
    EXPECT_EQ(m->GetGridCoord(), (engine::Vec2i{1, 3}));
    EXPECT_EQ(m->transform().position(), cell(1, 3)->transform().position());
    using P = std::pair<MergeableController*, GridCellController*>;
    // The old cell is emptied before the new one is filled, so listeners do not see the battery in
    // two cells at once.
    EXPECT_EQ(assigned, (std::vector<P>{{nullptr, cell(0, 0)}, {m, cell(1, 3)}}));
    // Cell (1, 3) is entry 1 * 5 + 3 = 8.
    EXPECT_EQ(Saved(), SavedBoard(2, Row({0, 0, 0, 0, 0, 0, 0, 0, 3}, 2)));
}

TEST_F(GridManagerTest, TwoEqualBatteriesMergeIntoTheCellDroppedOnto) {
    BootBoard({{"SavedGrid", Str(SavedBoard(2, {1, 0, 0, 0, 0, 0, 0, 1}))}});
    MergeableController* a = at(0, 0);
    MergeableController* b = at(1, 2);
    // The raw pointers go stale once the old batteries are gone, so their lifetime is followed
    // through handles, which then test false. After the merge, a and b serve only as addresses to
    // compare.
    engine::Handle<MergeableController> ha(a), hb(b);
    std::vector<std::string> events;
    MergeableController* merged = nullptr;
    hub().OnMergeableSpawned.Subscribe(this, [&](MergeableController* m) {
        // Remembered here so that the merge event can be checked to carry the same battery; this
        // relies on the spawn being announced first.
        merged = m;
        events.push_back("spawned " + std::to_string(m->GetLevel()));
    });
    hub().OnMergeableDestroyed.Subscribe(this, [&](MergeableController* m) {
        events.push_back(m == a ? "destroyed dropped" : m == b ? "destroyed below" : "?");
    });
    hub().OnMergeableMerged.Subscribe(
        this, [&](MergeableController* m) { events.push_back(m == merged ? "merged" : "?"); });

    DragCell(0, 0, 1, 2);
    // The new battery is announced before the old two are, and the merge comes last, when the
    // result is complete.
    EXPECT_EQ(events, (std::vector<std::string>{"spawned 2", "destroyed dropped", "destroyed below",
                                                "merged"}));
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(at(1, 2), merged);
    EXPECT_EQ(at(0, 0), nullptr);
    EXPECT_EQ(merged->GetGridCoord(), (engine::Vec2i{1, 2}));
    // The old pair leaves the board's count at once, although both objects are still shrinking on
    // screen.
    EXPECT_EQ(board().GetMergeablesCount(), 1);
    EXPECT_EQ(Saved(), SavedBoard(2, Row({0, 0, 0, 0, 0, 0, 0, 2}, 2)));
    EXPECT_EQ(ActiveEffects("VFX_Merge"), 1);

    // The two old batteries shrink away over a quarter second, then are gone.
    ASSERT_TRUE(ha);
    // Seven frames land inside the shrink, so the scale lies strictly between 0 and 1; ten more
    // carry it past the end.
    Frames(7);
    ASSERT_TRUE(ha);
    float sx = ha->transform().localScale().x;
    EXPECT_GT(sx, 0);
    EXPECT_LT(sx, 1);
    Frames(10);
    EXPECT_FALSE(ha);
    EXPECT_FALSE(hb);
}

TEST_F(GridManagerTest, AnyOtherDropSendsTheBatteryBackAndStillSaves) {
    struct Case {
        const char* name;
        int nRow, nCol;  // where the finger lifts; -1: off the board and the bin
    };
    const Case cases[] = {
        {"onto another level", 0, 1}, {"onto its own cell", 0, 0}, {"off the board", -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BootBoard({{"SavedGrid", Str(SavedBoard(2, {1, 2}))}});
        // Written after the boot, so any later save replaces it. Finding the same board as before
        // then proves that the drop saved, which the board alone could not show.
        store().SetString("SavedGrid", "untouched");
        MergeableController* m = at(0, 0);
        engine::Vec3 home = m->transform().position();
        // The point lies beyond the outer column at x = 3.2 and the last row at z = 1.6, so no
        // cell is under it.
        engine::Vec2 to =
            c.nRow < 0 ? ScreenOf(engine::Vec3{4.8f, 0, 5.0f}) : ScreenOfCell(c.nRow, c.nCol);
        Down(ScreenOfCell(0, 0));
        // Passing over another cell first takes the battery away from home, so that even the drop
        // onto its own cell has a move to undo.
        Move(ScreenOfCell(1, 2));
        Move(to);
        Up();
        EXPECT_EQ(m->transform().position(), home);
        EXPECT_EQ(at(0, 0), m);
        EXPECT_EQ(Levels(), Row({1, 2}, 2));
        EXPECT_EQ(Saved(), SavedBoard(2, Row({1, 2}, 2)));
        EXPECT_EQ(board().GetSelectedMergeable(), nullptr);
        eng.reset();
    }
}

TEST_F(GridManagerTest, AMergeThatCannotMakeTheNextLevelChangesNothing) {
    struct Case {
        const char* name;
        int nLevel;
        std::function<void()> setUp;
    };
    // The level's list holds pointers to these, so they are static and outlive each case. The
    // first is a copy of the level 1 definition; the second is a level 2 without a template.
    static game::MergeableSO one, hollow;
    const Case cases[] = {
        {"the next level has no template", 1,
         [this] {
             one = *lm().listMergeables.front();
             hollow.nLevel = 2;
             lm().listMergeables = {&one, &hollow};
         }},
        {"the last 32-bit level", 2147483647, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BootBoard();
        MergeableController* a = board().SpawnMergeableOfLevel(c.nLevel);
        MergeableController* b = board().SpawnMergeableOfLevel(c.nLevel);
        board().Place(*a, {0, 0});
        board().Place(*b, {0, 1});
        // The definitions are changed only after both batteries exist, so it is the merge that
        // lacks a template and not the spawning.
        c.setUp();
        int events = 0;
        hub().OnMergeableSpawned.Subscribe(this, [&](MergeableController*) { ++events; });
        hub().OnMergeableDestroyed.Subscribe(this, [&](MergeableController*) { ++events; });
        hub().OnMergeableMerged.Subscribe(this, [&](MergeableController*) { ++events; });
        DragCell(0, 0, 0, 1);
        EXPECT_EQ(events, 0);
        EXPECT_EQ(at(0, 0), a);
        EXPECT_EQ(at(0, 1), b);
        EXPECT_EQ(a->transform().position(), cell(0, 0)->transform().position());
        // The refused merge still ends as a drop that goes back, so the board is saved with both
        // batteries in place.
        EXPECT_EQ(Saved(), SavedBoard(2, Row({c.nLevel, c.nLevel}, 2)));
        eng.reset();
    }
}

TEST_F(GridManagerTest, TheBinRefundsTheNextPriceHalvedOnceTheRunHasBegunInEarnest) {
    struct Case {
        int nLevel;
        std::vector<int> board;
        float fRefund;
        int nGoal = 1;
        int nSpawned = 0;  // towards the goal
    };
    // The prices here fit 50 + 50 * goal: 100 at goal 1, 150 at goal 2 and 250 at goal 4. A goal
    // above 1 with a count of 0 uses the price of the goal before it. The refund is halved only
    // past level 1 with at least two batteries left: level 2 with three batteries refunds 50, with
    // two it refunds 100.
    const Case cases[] = {
        {1, {1, 1, 1}, 100},  // level 1 always refunds in full
        {2, {1, 1, 1}, 50},   // two batteries remain
        {2, {1, 1}, 100},     // one remains
        {7, {3}, 100},        // none remains
        // Right after the purchase that stepped the goal up, the price that was paid.
        {1, {1, 1, 1}, 100, 2, 0},
        {2, {1, 1, 1}, 50, 2, 0},
        {1, {1, 1, 1}, 150, 2, 1},  // any later purchase was at the goal's own price
        {1, {1, 1, 1}, 250, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.nLevel) + ", " + std::to_string(c.board.size()) +
                     " batteries, goal " + std::to_string(c.nGoal) + " spawned " +
                     std::to_string(c.nSpawned));
        BootBoard(AtLevel(c.nLevel, {{"MoneyAmount", Float(10)},
                                     {"SavedGrid", Str(SavedBoard(2, c.board))},
                                     {"MergeableSpawnGoalLevel", Int(c.nGoal)},
                                     {"MergeableSpawnGoalSpawnedAmount", Int(c.nSpawned)}}));
        MergeableController* m = at(0, 0);
        std::vector<MergeableController*> destroyed;
        hub().OnMergeableDestroyed.Subscribe(
            this, [&](MergeableController* x) { destroyed.push_back(x); });
        DragToBin(0, 0);
        EXPECT_EQ(destroyed, std::vector<MergeableController*>{m});
        EXPECT_DOUBLE_EQ(inventory().GetMoneyAmount(), 10 + c.fRefund);
        EXPECT_EQ(at(0, 0), nullptr);
        EXPECT_EQ(board().GetMergeablesCount(), static_cast<int>(c.board.size()) - 1);
        std::vector<int> after = c.board;
        after[0] = 0;
        // Read from the board because the level can add rows: the level 7 case has three, so its
        // expected save is padded to fifteen entries.
        const int rows = board().GetRowsCount();
        EXPECT_EQ(Saved(), SavedBoard(rows, Row(after, rows)));
        EXPECT_EQ(ActiveEffects("VFX_Money_Splash"), 1);
        eng.reset();
    }
}

// Buying the battery that completes a goal and binning it at once gains nothing, however often.
TEST_F(GridManagerTest, TheBinNeverPaysBackMoreThanTheBatteryCost) {
    // The fiftieth battery costs 100 and is refunded at 100, although the goal has already moved
    // on to a price of 150. Refunding the new price would earn 50 each time a goal is completed.
    BootBoard({{"MoneyAmount", Float(1000)},
               {"MergeableSpawnGoalLevel", Int(1)},
               {"MergeableSpawnGoalSpawnedAmount", Int(49)}});
    Buy();
    ASSERT_EQ(inventory().GetMergeableSpawnGoalLevel(), 2);
    EXPECT_DOUBLE_EQ(inventory().GetMoneyAmount(), 900);
    DragToBin(0, 0);
    EXPECT_DOUBLE_EQ(inventory().GetMoneyAmount(), 1000);
    // Each round pays 150 and gets 150 back. The purchase has raised the count to 1 by the time of
    // the refund, so the goal's own price applies.
    for (int i = 0; i < 3; ++i) {
        Buy();
        DragToBin(0, 0);
    }
    EXPECT_DOUBLE_EQ(inventory().GetMoneyAmount(), 1000) << "the goal's own price both ways";
}

TEST_F(GridManagerTest, LiftingAFingerWithNothingPickedUpSavesNothing) {
    BootBoard({{"SavedGrid", Str(SavedBoard(2, {1}))}});
    store().SetString("SavedGrid", "untouched");
    std::vector<MergeableController*> dropped;
    hub().OnMergeableDropped.Subscribe(this, [&](MergeableController* m) { dropped.push_back(m); });
    Down(ScreenOfCell(1, 1));  // an empty cell
    Up();
    // The drop is still announced, with null, so listeners must accept a drop that carries no
    // battery.
    EXPECT_EQ(dropped, std::vector<MergeableController*>{nullptr});
    EXPECT_EQ(Saved(), "untouched");
}

TEST_F(GridManagerTest, ACancelledTouchPutsTheBatteryBack) {
    BootBoard({{"SavedGrid", Str(SavedBoard(2, {1, 0, 0, 0, 0, 1}))}});
    MergeableController* m = at(0, 0);
    engine::Vec3 home = m->transform().position();
    std::vector<MergeableController*> dropped;
    hub().OnMergeableDropped.Subscribe(this, [&](MergeableController* x) { dropped.push_back(x); });
    Down(ScreenOfCell(0, 0));
    // Entry 5 is cell (1, 0) and holds the same level, so lifting the finger here would merge; the
    // cancel must not.
    Move(ScreenOfCell(1, 0));  // over its match
    eng->input().TouchCancel(0);
    // The battery returns and the bin shrinks over a number of frames, so everything is checked
    // after a wait.
    Frames(40);
    EXPECT_EQ(dropped, std::vector<MergeableController*>{m}) << "a cancel is a drop that goes back";
    EXPECT_EQ(board().GetSelectedMergeable(), nullptr);
    EXPECT_EQ(m->transform().position(), home);
    EXPECT_EQ(Levels(), Row({1, 0, 0, 0, 0, 1}, 2)) << "no merge on a cancel";
    EXPECT_EQ(Bin(), engine::Vec3::Zero());

    // A later finger elsewhere does not drag it along.
    Down(ScreenOfCell(1, 3));
    Move(ScreenOfCell(1, 4));
    EXPECT_EQ(m->transform().position(), home);
    Up();
}

TEST_F(GridManagerTest, AFingerLiftedWhileTheGameIsPausedLeavesNoBatteryHovering) {
    BootBoard({{"SavedGrid", Str(SavedBoard(2, {1}))}});
    MergeableController* m = at(0, 0);
    engine::Vec3 home = m->transform().position();
    Down(ScreenOfCell(0, 0));
    Move(ScreenOfCell(1, 2));
    motor().PauseGame();
    Up();  // the board takes no drops while paused
    Frames(1);
    motor().ResumeGame();
    // The lift came while drops were ignored, so no drop will follow for it. By the end of this
    // frame the board has to have let go of the battery without one.
    Frames(1);
    EXPECT_EQ(board().GetSelectedMergeable(), nullptr);
    EXPECT_EQ(m->transform().position(), home);
    EXPECT_EQ(at(0, 0), m);
}

// ---- GO and the hand-off to the runner ----------------------------------------------------

TEST_F(GridManagerTest, GoSavesEmptiesTheCellsAndSendsTheBatteriesOff) {
    // Entries 0, 4 and 7 are cells (0, 0), (0, 4) and (1, 2); the last is in the further row, so
    // it leads.
    BootBoard({{"SavedGrid", Str(SavedBoard(2, {1, 0, 0, 0, 2, 0, 0, 3}))}});
    store().SetString("SavedGrid", "untouched");
    std::vector<std::pair<MergeableController*, GridCellController*>> assigned;
    int started = 0;
    std::string savedAtFirstEmptying;
    hub().OnMergeableAssignedToCell.Subscribe(this,
                                              [&](MergeableController* x, GridCellController* g) {
                                                  // The save is read at the first assignment event,
                                                  // while the cells are being emptied. A save made any
                                                  // later would hold an empty board.
                                                  if (assigned.empty())
                                                      savedAtFirstEmptying = Saved();
                                                  assigned.emplace_back(x, g);
                                              });
    hub().OnPreRunStarted.Subscribe(this, [&] { ++started; });
    MergeableController* furthest = at(1, 2);
    // Collected before GO, because the cells no longer lead to the batteries once they are
    // emptied.
    std::vector<MergeableController*> batteries = {at(0, 0), at(0, 4), furthest};

    lm().SetStage(Stage::PreRun);
    hub().ButtonGOClicked();
    EXPECT_EQ(savedAtFirstEmptying, SavedBoard(2, Row({1, 0, 0, 0, 2, 0, 0, 3}, 2)))
        << "saved as the player left it, before the cells empty";
    using P = std::pair<MergeableController*, GridCellController*>;
    EXPECT_EQ(assigned, (std::vector<P>{
                            {nullptr, cell(0, 0)}, {nullptr, cell(0, 4)}, {nullptr, cell(1, 2)}}));
    EXPECT_EQ(board().GetBusyCellsCount(), 0);
    // The batteries leave their cells but stay in the board's list, which from here on counts
    // those still running.
    EXPECT_EQ(board().GetMergeablesCount(), 3);
    EXPECT_EQ(furthest->GetGridCoord(), (engine::Vec2i{1, 2})) << "it keeps its column";
    EXPECT_EQ(game::CameraController::Instance()->goPlayer.Get(), &furthest->object());
    EXPECT_EQ(started, 1);
    for (MergeableController* m : batteries)
        EXPECT_TRUE(m->tmpLevelLabel->object().activeInHierarchy())
            << "levels shown in the pre-run";

    // A second press finds nothing left to send.
    hub().ButtonGOClicked();
    // The batteries are still in the list, so the count alone cannot stop a second start; it is
    // the cells that have nothing left.
    EXPECT_EQ(started, 1);
}

TEST_F(GridManagerTest, AGoRaisedStraightFromTheMergeStageMovesTheLevelOn) {
    BootBoard({{"SavedGrid", Str(SavedBoard(2, {1}))}});
    int started = 0;
    hub().OnPreRunStarted.Subscribe(this, [&] { ++started; });
    hub().ButtonGOClicked();
    // GO sets the stage itself when it comes early, and the pre-run is still announced just once.
    EXPECT_EQ(lm().stage, Stage::PreRun) << "batteries never run in a stage that ignores them";
    EXPECT_EQ(started, 1);
}

TEST_F(GridManagerTest, GoDoesNothingOnAnEmptyBoardOutsidePlayOrAfterTheMergeStage) {
    struct Case {
        const char* name;
        std::string saved;
        std::function<void()> setUp;
    };
    const std::string one = SavedBoard(2, {1});
    const Case cases[] = {
        {"empty board", "", [this] { lm().SetStage(Stage::PreRun); }},
        {"paused", one,
         [this] {
             motor().PauseGame();
             lm().SetStage(Stage::PreRun);
         }},
        {"run stage", one, [this] { lm().SetStage(Stage::LevelRun, StageEvents::Silent); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BootBoard({{"SavedGrid", Str(c.saved)}});
        int started = 0;
        hub().OnPreRunStarted.Subscribe(this, [&] { ++started; });
        // Taken before the set-up, so neither the pause nor the stage change may alter the board
        // either.
        std::vector<int> before = Levels();
        c.setUp();
        hub().ButtonGOClicked();
        EXPECT_EQ(started, 0);
        EXPECT_EQ(Levels(), before);
        eng.reset();
    }
}

TEST_F(GridManagerTest, EachBatteryReachingTheRunnerArmsItsColumnAndTheLastStartsTheRun) {
    // Entries 0 and 9 put a level 2 battery at (0, 0) and a level 5 one at (1, 4), so coordinates
    // and levels cannot be mixed up unnoticed.
    BootBoard({{"SavedGrid", Str(SavedBoard(2, {2, 0, 0, 0, 0, 0, 0, 0, 0, 5}))}});
    MergeableController* near = at(0, 0);
    MergeableController* far = at(1, 4);
    lm().SetStage(Stage::PreRun);
    hub().ButtonGOClicked();
    auto& cam = *game::CameraController::Instance();
    ASSERT_EQ(cam.goPlayer.Get(), &far->object());

    std::vector<std::pair<engine::Vec2i, int>> armed;
    hub().OnMergeableActivatedPlayerSubCharacter.Subscribe(
        this, [&](engine::Vec2i v, int n) { armed.emplace_back(v, n); });
    engine::Object& runner = lm().player->object();
    // The trigger is called directly instead of waiting for a collision, which fixes the order in
    // which the two batteries arrive.
    far->OnTriggerEnter(runner);
    using A = std::pair<engine::Vec2i, int>;
    // The event carries the coordinate kept from the grid and the level, although the battery's
    // cell was emptied at GO.
    ASSERT_EQ(armed, (std::vector<A>{{{1, 4}, 5}}));
    EXPECT_EQ(board().GetMergeablesCount(), 1);
    EXPECT_EQ(cam.goPlayer.Get(), &near->object()) << "the camera moves on to a running battery";
    EXPECT_EQ(lm().stage, Stage::PreRun);

    near->OnTriggerEnter(runner);
    ASSERT_EQ(armed.size(), 2u);
    EXPECT_EQ(armed.back(), (A{{0, 0}, 2}));
    EXPECT_EQ(board().GetMergeablesCount(), 0);
    // With no battery left, the camera goes to the runner and the stage moves on; both hang on the
    // last arrival, not the first.
    EXPECT_EQ(cam.goPlayer.Get(), &runner);
    EXPECT_EQ(lm().stage, Stage::LevelRun);
    EXPECT_TRUE(log.Has("<color='purple'>LevelEventsManager OnStageChanged: </color>LevelRun"));
}

TEST_F(GridManagerTest, AUsedUpBatteryOnlyMovesTheCameraOn) {
    BootBoard({{"SavedGrid", Str(SavedBoard(2, {1, 1, 0, 0, 0, 0, 0, 1}))}});
    MergeableController* furthest = at(1, 2);
    lm().SetStage(Stage::PreRun);
    hub().ButtonGOClicked();
    auto& cam = *game::CameraController::Instance();
    ASSERT_EQ(cam.goPlayer.Get(), &furthest->object());
    // Move one battery ahead, so the next target is not simply the first in the list.
    MergeableController* second = board().listMergeables[1].Get();
    // Both row 0 batteries start level with each other, so half a unit ahead makes this one the
    // clear next target.
    second->transform().SetPosition(second->transform().position() + engine::Vec3{0, 0, 0.5f});
    hub().MergeableConsumed(furthest);
    EXPECT_EQ(board().GetMergeablesCount(), 2);
    EXPECT_EQ(cam.goPlayer.Get(), &second->object());
    // Batteries are still running, so losing one to a block must not start the run.
    EXPECT_EQ(lm().stage, Stage::PreRun);

    // A battery destroyed from outside counts as none.
    eng->scene().Destroy(second->object());
    Frames(1);
    EXPECT_EQ(board().GetMergeablesCount(), 1);
    // Just the first battery in the list remains, and the search must pass over the entry whose
    // object is gone.
    EXPECT_EQ(board().GetFurthermostMergeable(), board().listMergeables[0].Get());
}

TEST_F(GridManagerTest, AfterGoTheBatteriesRunThroughTheBlocksIntoTheRunner) {
    BootBoard({{"SavedGrid", Str(SavedBoard(2, {1, 2, 1, 3, 1, 0, 1, 0, 2}))}});
    // Counted before GO, seven here, since the list shrinks as the batteries are used up or
    // arrive.
    const int batteries = board().GetMergeablesCount();
    int armed = 0, consumed = 0;
    hub().OnMergeableActivatedPlayerSubCharacter.Subscribe(this,
                                                           [&](engine::Vec2i, int) { ++armed; });
    hub().OnMergeableConsumed.Subscribe(this, [&](MergeableController*) { ++consumed; });
    lm().SetStage(Stage::PreRun);
    hub().ButtonGOClicked();
    // Capped at 1800 frames, so a battery that gets stuck fails the test instead of hanging it.
    for (int i = 0; i < 60 * 30 && lm().stage != Stage::LevelRun; ++i) Frames(1);
    EXPECT_EQ(lm().stage, Stage::LevelRun);
    EXPECT_GE(armed, 1) << "the last battery is never used up";
    // Each battery ends one way or the other and is counted once: it arms a column or is used up
    // on the way.
    EXPECT_EQ(armed + consumed, batteries);
    EXPECT_EQ(board().GetMergeablesCount(), 0);
}

TEST_F(GridManagerTest, TheNextLevelRestoresTheBoardAsItWasAtGo) {
    BootBoard({{"SavedGrid", Str(SavedBoard(2, {1, 4}))}});
    lm().SetStage(Stage::PreRun);
    hub().ButtonGOClicked();
    // The second battery is left running when the level completes, and the handle shows later
    // whether its object was cleared away.
    engine::Handle<MergeableController> left = board().listMergeables[1];
    // One battery is taken from the list after GO, so a board saved at any later moment would lack
    // its level 1.
    board().listMergeables[0]->OnTriggerEnter(lm().player->object());
    hub().CompleteLevel();
    Frames(120);
    ASSERT_EQ(motor().GetState(), game::GameState::FINISHED);
    motor().StartGameInstantly(false);
    Frames(150);
    EXPECT_EQ(datas().nLevelNumber, 2);
    EXPECT_FALSE(left) << "a new game takes the old board's batteries away";
    // Both levels are back in their cells although one battery had arrived and the other was still
    // under way, so the board comes from the save made at GO.
    EXPECT_EQ(Levels(), Row({1, 4}, 2));
    // Exactly two: the battery left over from the last level must not be counted beside the
    // restored ones.
    EXPECT_EQ(board().GetMergeablesCount(), 2);
}

}  // namespace
