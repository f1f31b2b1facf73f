/*
 * Checks how batteries react to contacts, how they move and how they look, on a board booted in
 * the real game scene. The contact and movement tests start with BoardAtGo, which restores a saved
 * grid, enters the pre-run and clicks GO. The contact tests then call OnTriggerEnter directly
 * instead of waiting for a collision, and listen on the hub to see which events follow and in what
 * order. The look test needs no run: it spawns batteries by level and compares the model and
 * colours they end up with.
 */
#include "game/merge/mergeable_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "engine/core/layers.h"
#include "engine/render/renderer.h"
#include "engine/render/text_label.h"
#include "game/core/game_motor.h"
#include "game/level/pre_run_obstacle.h"
#include "game/merge/mergeable_skin_controller.h"
#include "game/runner/player_controller.h"
#include "game/util/pooling_manager.h"

namespace {

using boardtest::BoardFixture;
using game::MergeableController;
using game::PreRunObstacle;
using game::Stage;
using game::StageEvents;

// An effect is recognised by the name of its layer. Pooled objects that are inactive don't count,
// so the result is the number showing now, not the number ever played; empty slots in the pool's
// list are skipped.
int ActiveEffects(const std::string& layer) {
    int n = 0;
    for (const auto& h : game::PoolingManager::Instance()->listPooledObjects)
        if (h && h->activeSelf() && engine::Layers::LayerToName(h->layer) == layer) ++n;
    return n;
}

class MergeableTest : public BoardFixture {
  protected:
    // A board of `levels` in the first cells, sent off with GO; contacts count from here.
    void BoardAtGo(const std::vector<int>& levels) {
        std::string list;
        // The grid is 2 by 5, so the list needs ten entries, and cells without a battery are
        // written as 0. For levels {2, 1} the list reads 2,1,0,0,0,0,0,0,0,0.
        for (size_t i = 0; i < 10; ++i)
            list += (i ? "," : "") + std::to_string(i < levels.size() ? levels[i] : 0);
        BootBoard(
            {{"SavedGrid",
              boardtest::Str(R"({"nRows":2,"nColumns":5,"listMergeableLevels":[)" + list + "]}")}});
        lm().SetStage(Stage::PreRun);
        hub().ButtonGOClicked();
        ASSERT_EQ(board().GetMergeablesCount(), static_cast<int>(levels.size()));
    }
    // Tests take this pointer before the contacts and keep it, because the board drops a used-up
    // battery and an index may then no longer mean the same one.
    MergeableController* battery(size_t i) { return board().listMergeables[i].Get(); }
    PreRunObstacle* block(size_t i) { return lm().levelSpawner->listPreRunObstacles.at(i); }
    engine::Object& runner() { return lm().player->object(); }
};

// The levels of the blocks add up over the contacts, and the sum is held against three times the
// battery's level. A level 1 battery meeting 1, 1, 1 reaches 3 at index 2, while a level 3 battery
// meeting a 9 reaches its 9 at index 0. The only battery left is exempt, whatever the sum.
TEST_F(MergeableTest, PreRunBlocksUseABatteryUpOnceTheirLevelsReachThreeTimesItsOwn) {
    struct Case {
        int nBatteries;  // all of nLevel; the first one runs into the blocks
        int nLevel;
        std::vector<int> blockLevels;
        int nConsumedAt;  // index of the block that uses it up; -1: never
    };
    const Case cases[] = {
        {2, 2, {3, 2, 1}, 2},  // 5 is below 6, the third block makes 6
        {2, 1, {1, 1, 1}, 2}, {2, 3, {9}, 0},
        {2, 2, {7, 7}, 0},   // past the threshold at once; the second block finds it gone
        {1, 2, {6, 1}, -1},  // the last battery keeps running to the runner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.nLevel) + ", batteries " +
                     std::to_string(c.nBatteries));
        BoardAtGo(std::vector<int>(static_cast<size_t>(c.nBatteries), c.nLevel));
        MergeableController* m = battery(0);
        std::vector<std::string> order;
        hub().OnMergeableConsumed.Subscribe(this, [&](MergeableController* x) {
            order.push_back(x == m ? "consumed" : "consumed other");
        });
        // Both handlers write into the same list, so it holds the order between the two events as
        // well as their number.
        hub().OnMergeableTriggeredPreRunObstacle.Subscribe(
            this, [&](MergeableController* x, PreRunObstacle* p) {
                order.push_back(x == m ? "block " + std::to_string(p->nLevel) : "other");
            });
        int consumedAt = -1;
        for (size_t i = 0; i < c.blockLevels.size(); ++i) {
            block(i)->nLevel = c.blockLevels[i];
            // Only entries added by this contact are searched. With blocks {7, 7} the "consumed"
            // from the first block is still in the list at the second, and a search from the start
            // would move consumedAt from 0 to 1.
            size_t seen = order.size();
            m->OnTriggerEnter(block(i)->object());
            if (std::find(order.begin() + static_cast<std::ptrdiff_t>(seen), order.end(),
                          "consumed") != order.end())
                consumedAt = static_cast<int>(i);
        }
        EXPECT_EQ(consumedAt, c.nConsumedAt);
        EXPECT_EQ(board().GetMergeablesCount(), c.nBatteries - (c.nConsumedAt >= 0 ? 1 : 0))
            << "the board lets a used-up battery go";
        // The block hears of the contact after the consumption, so it can still react.
        std::vector<std::string> expected;
        // Blocks after the consumption must leave no entry at all. For {3, 2, 1} at level 2 the
        // list is block 3, block 2, consumed, block 1; for {7, 7} it is consumed, block 7.
        for (int i = 0; i < static_cast<int>(c.blockLevels.size()); ++i) {
            if (c.nConsumedAt >= 0 && i > c.nConsumedAt) break;
            if (i == c.nConsumedAt) expected.push_back("consumed");
            expected.push_back("block " + std::to_string(c.blockLevels[static_cast<size_t>(i)]));
        }
        EXPECT_EQ(order, expected);
        if (c.nConsumedAt < 0) {
            EXPECT_TRUE(m->IsEnabled());
            // The count equals the number of blocks because in this row the first block already
            // reaches the threshold: 6 meets 6, then 7 passes it, giving two effects. A row that
            // starts below the threshold would need a smaller number. No frame runs between the
            // contacts, so earlier effects are still active.
            EXPECT_EQ(ActiveEffects("VFX_Electricity"), static_cast<int>(c.blockLevels.size()))
                << "the effect plays at every block past the threshold";
            // ...and it still reaches the runner.
            m->OnTriggerEnter(runner());
            EXPECT_EQ(lm().stage, Stage::LevelRun);
        } else {
            EXPECT_FALSE(m->IsEnabled());
            EXPECT_EQ(ActiveEffects("VFX_Electricity"), 1);
        }
        // The engine is dropped while the locals captured by the handlers are still alive, and the
        // next row boots its own board.
        eng.reset();
    }
}

TEST_F(MergeableTest, ContactsCountOnlyInThePreRunOfAGameInPlay) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
    };
    const Case cases[] = {
        {"merge stage", [this] { lm().SetStage(Stage::Merge, StageEvents::Silent); }},
        {"run stage", [this] { lm().SetStage(Stage::LevelRun, StageEvents::Silent); }},
        {"paused", [this] { motor().PauseGame(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardAtGo({1, 1});
        // The state changes before the handlers subscribe, so events raised by the change itself
        // can't be counted as contacts.
        c.setUp();
        int raised = 0;
        hub().OnMergeableTriggeredPlayer.Subscribe(this, [&](MergeableController*) { ++raised; });
        hub().OnMergeableTriggeredPreRunObstacle.Subscribe(
            this, [&](MergeableController*, PreRunObstacle*) { ++raised; });
        hub().OnMergeableConsumed.Subscribe(this, [&](MergeableController*) { ++raised; });
        MergeableController* m = battery(0);
        // Level 9 is well past the threshold of 3 for a level 1 battery, and a second battery is
        // on the board, so a contact that counted would consume this one.
        block(0)->nLevel = 9;
        m->OnTriggerEnter(block(0)->object());
        m->OnTriggerEnter(runner());
        EXPECT_EQ(raised, 0);
        EXPECT_TRUE(m->IsEnabled());
        // An ignored contact must not add to the sum either, or it would bring a later consumption
        // forward.
        EXPECT_EQ(m->nCummulativePreRunObsLevel, 0);
        EXPECT_EQ(board().GetMergeablesCount(), 2);
        eng.reset();
    }
}

TEST_F(MergeableTest, TheRunnerTakesABatteryOnceAndOtherObjectsAreIgnored) {
    BoardAtGo({1, 1});
    MergeableController* m = battery(0);
    std::vector<MergeableController*> reached;
    hub().OnMergeableTriggeredPlayer.Subscribe(
        this, [&](MergeableController* x) { reached.push_back(x); });
    m->OnTriggerEnter(battery(1)->object());  // a neighbour on the "Mergeable" layer
    EXPECT_TRUE(reached.empty());
    m->OnTriggerEnter(runner());
    // No frame passes between the two contacts, so the battery has to refuse the second one at
    // once, not from its next update on.
    m->OnTriggerEnter(runner());
    EXPECT_EQ(reached, std::vector<MergeableController*>{m});
    EXPECT_FALSE(m->IsEnabled());
}

TEST_F(MergeableTest, RunsForwardAtFiveUnitsASecondFromGo) {
    BoardAtGo({1, 2});
    MergeableController* m = battery(1);
    engine::Vec3 start = m->transform().position();
    // Sixty frames make one second here, so each frame moves the battery 5/60, about 0.083 units,
    // along z only.
    Frames(60);
    engine::Vec3 now = m->transform().position();
    EXPECT_NEAR(now.z - start.z, 5.0f, 1e-3f);
    EXPECT_FLOAT_EQ(now.x, start.x);
    EXPECT_FLOAT_EQ(now.y, start.y);

    m->ToggleMovement(false);
    Frames(10);
    // Ten more frames of running would add about 0.83 units; just one step of 0.083 is allowed.
    EXPECT_NEAR(m->transform().position().z, now.z + 5.0f / 60, 1e-3f)
        << "stopping leaves only the step already under way";
    EXPECT_TRUE(m->tmpLevelLabel->object().activeInHierarchy())
        << "the level text rolls on with the battery";
    EXPECT_EQ(m->tmpLevelLabel->text, std::to_string(m->GetLevel()));
}

TEST_F(MergeableTest, ModelsAndColoursRepeatByLevelAndNeverIndexOutOfRange) {
    BootBoard();
    game::LevelTheme& theme = lm().levelSpawner->aLevelThemes.front();
    // Three primaries, two secondaries and five models: the different lengths make a lookup that
    // uses the wrong table's size show up in the rows below.
    const std::vector<engine::Color> primaries = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    const std::vector<engine::Color> secondaries = {{0.1f, 0.1f, 0.1f, 1}, {0.9f, 0.9f, 0.9f, 1}};
    theme.acolMergeablePrimaryColors = primaries;
    theme.acolMergeableSecondaryColors = secondaries;

    struct Look {
        std::string model;
        engine::Color primary, secondary;
    };
    // Each call spawns a new battery and reads its look from the first renderer of each group, at
    // the material index the skin names for that group.
    auto look = [this](int nLevel) {
        MergeableController* m = board().SpawnMergeableOfLevel(nLevel);
        EXPECT_EQ(m->GetLevel(), nLevel);
        EXPECT_EQ(m->tmpLevelLabel->text, std::to_string(nLevel));
        EXPECT_EQ(m->trObjectHolder->childCount(), 1);
        engine::Object& model = m->trObjectHolder->GetChild(0)->object();
        auto* skin = model.GetComponent<game::MergeableSkinController>();
        auto id = engine::PropertyToId("_Color");
        return Look{model.name,
                    skin->GetPrimaryRenderers().front()->EffectiveColor(
                        id, skin->GetPrimaryMaterialIndex()),
                    skin->GetSecondaryRenderers().front()->EffectiveColor(
                        id, skin->GetSecondaryMaterialIndex())};
    };
    const size_t skins = board().SpawnMergeableOfLevel(1)->listMergeableSkins.size();
    ASSERT_EQ(skins, 5u) << "the rows below assume the scene's five models";
    // The models of levels 1 to 5 serve as the reference by which the wrapped levels are checked.
    std::vector<std::string> models;
    for (int n = 1; n <= 5; ++n) models.push_back(look(n).model);
    for (size_t i = 1; i < models.size(); ++i) EXPECT_NE(models[i], models[i - 1]);

    struct Case {
        int nLevel;
        size_t nModel, nPrimary, nSecondary;
    };
    // Each index is the level minus one, wrapped by the table's length. Level 11 gives 10, so
    // model 0, primary 1, secondary 0. Level -5 gives -6, so model 4, primary 0, secondary 0; a
    // plain C++ remainder would give -1 for that model.
    const Case cases[] = {
        {1, 0, 0, 0},  {2, 1, 1, 1},  {4, 3, 0, 1},
        {6, 0, 2, 1},  {11, 0, 1, 0}, {0, 4, 2, 1},  // below 1 wraps backwards
        {-5, 4, 0, 0},                               // and never reaches a negative index
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.nLevel));
        Look l = look(c.nLevel);
        EXPECT_EQ(l.model, models[c.nModel]);
        EXPECT_EQ(l.primary, primaries[c.nPrimary]);
        EXPECT_EQ(l.secondary, secondaries[c.nSecondary]);
    }

    // An empty table leaves the model's own colour; no themes or no models break nothing.
    theme.acolMergeablePrimaryColors.clear();
    MergeableController* plain = board().SpawnMergeableOfLevel(2);
    auto* skin =
        plain->trObjectHolder->GetChild(0)->object().GetComponent<game::MergeableSkinController>();
    engine::MeshRenderer* body = skin->GetPrimaryRenderers().front();
    EXPECT_EQ(body->EffectiveColor(engine::PropertyToId("_Color"), skin->GetPrimaryMaterialIndex()),
              body->sharedMaterial()->color());
    // The theme reference points into this list, so it must not be used after this line.
    lm().levelSpawner->aLevelThemes.clear();
    EXPECT_NE(board().SpawnMergeableOfLevel(3), nullptr);
    MergeableController* bare = board().SpawnMergeableOfLevel(4);
    bare->listMergeableSkins.clear();
    bare->UpdateObjectModel(4);
    // With no skins to choose from, the model made at the spawn stays in place instead of being
    // removed.
    EXPECT_EQ(bare->trObjectHolder->childCount(), 1);
}

}  // namespace
