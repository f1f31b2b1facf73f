/*
 * Pins the game's layer table: which number belongs to which name, and how effect layers are found
 * by name. The expected numbers are written out as literals, so a change in the game's definitions
 * fails here instead of moving the expectation along with it. The table is shared by the whole
 * process, so the fixture defines it anew for each test and empties it afterwards.
 */
#include "game/core/physics_layers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/layers.h"
#include "game/scene/game_scene.h"

namespace {

using game::PhysicsLayer::kFirstEffect;

class PhysicsLayersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Layers::Reset();
        game::DefineGameLayers();
    }
    void TearDown() override { engine::Layers::Reset(); }
};

// The numbers the game's levels, stores and tunings were made with: a layer that moves would
// change what the lasers and the runner meet.
TEST_F(PhysicsLayersTest, EachLayerKeepsItsNumberAndItsName) {
    struct Row {
        const char* name;
        int layer;
    };
    const Row rows[] = {
        {"Default", 0},
        {"UI", 5},
        {"UI-Joystick", 6},
        {"Player", 8},
        {"GridCell", 9},
        {"Mergeable", 10},
        {"MergeableThrash", 11},
        {"PreRunObstacle", 12},
        {"Collectible", 13},
        {"Obstacle", 14},
        {"Meltable", 15},
        {"VFX_Player_Destroy_Splash", 16},
        {"VFX_Collectible_Destroy_Splash", 17},
        {"VFX_Money_Splash", 18},
        {"VFX_Merge", 19},
        {"VFX_Level_End_Item_Splash", 20},
        {"VFX_Electricity", 21},
        {"VFX_Moving_Obstacle_Destroy_Splash", 22},
        {"VFX_Bonus_Road_Destroy", 23},
        {"LevelEndLineItem", 24},
        {"CleaningArea", 25},
        {"Bullet", 26},
        {"Gate", 27},
        {"ArmyGate", 29},
        {"PowerGate", 30},
        {"Ballista", 31},
    };
    std::set<int> named;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(engine::Layers::NameToLayer(r.name), r.layer);
        // The mask made from the number and the one looked up by name must select the same layer.
        EXPECT_EQ(game::MaskOf(r.layer), engine::Layers::GetMask(r.name));
        named.insert(r.layer);
    }
    // Numbers without a row, such as 7 and 28, must have no name, so a newly defined layer needs a
    // row above.
    for (int layer = 0; layer < engine::Layers::kCount; ++layer) {
        if (!named.count(layer)) {
            EXPECT_EQ(engine::Layers::LayerToName(layer), "") << layer;
        }
    }

    EXPECT_EQ(game::PhysicsLayer::kPlayer, 8);
    EXPECT_EQ(game::PhysicsLayer::kLevelEndLineItem, 24);
    EXPECT_EQ(game::PhysicsLayer::kGate, 27);
}

TEST_F(PhysicsLayersTest, EffectLayersAreFoundByTheNameThePoolAsksFor) {
    // An effect's number follows from its place in the list, so reordering kEffectLayers renumbers
    // the effects.
    for (size_t i = 0; i < game::kEffectLayers.size(); ++i) {
        const std::string name(game::kEffectLayers[i]);
        SCOPED_TRACE(name);
        EXPECT_EQ(game::EffectLayer(name), kFirstEffect + static_cast<int>(i));
        EXPECT_EQ(game::EffectLayer(name), engine::Layers::NameToLayer(name));
    }
    // Player is a defined layer, yet the lookup answers -1 just as for an unknown name.
    EXPECT_EQ(game::EffectLayer("Player"), -1) << "not an effect";
    EXPECT_EQ(game::EffectLayer("VFX_Nothing"), -1);
}

TEST_F(PhysicsLayersTest, ComposingTheSceneAgainDefinesTheSameLayers) {
    // SetUp has already defined the layers and nothing resets them in between, so this call meets
    // a filled table.
    game::DefineGameLayers();  // a second scene of the game, as the boot scene then the game
    EXPECT_EQ(engine::Layers::NameToLayer("Player"), 8);
}

}  // namespace
