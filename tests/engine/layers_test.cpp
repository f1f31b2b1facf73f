/*
 * Checks the table that ties layer indices 0 to 31 to names: lookups both ways, masks, resetting,
 * and definitions that must end the process. The table is static and shared by the tests in this
 * process, so the fixture resets it before and after each one. The refused definitions run in
 * death-test children and leave the parent's table alone.
 */
#include "engine/core/layers.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

class LayersTest : public ::testing::Test {
  protected:
    void SetUp() override { Layers::Reset(); }
    void TearDown() override { Layers::Reset(); }
};

TEST_F(LayersTest, NamesAndMasksFollowTheDefinitions) {
    Layers::Define(8, "Player");
    Layers::Define(31, "Ballista");
    Layers::Define(8, "Player");  // the same again is no change
    EXPECT_EQ(Layers::NameToLayer("Player"), 8);
    EXPECT_EQ(Layers::NameToLayer("Ballista"), 31);
    EXPECT_EQ(Layers::NameToLayer("Default"), Layers::kDefault);
    EXPECT_EQ(Layers::LayerToName(8), "Player");
    // A mask has the one bit at the layer's index set; an unknown name gives 0, no layers at all.
    EXPECT_EQ(Layers::GetMask("Ballista"), 1u << 31);
    EXPECT_EQ(Layers::NameToLayer("Nothing"), -1);
    EXPECT_EQ(Layers::NameToLayer(""), -1);
    EXPECT_EQ(Layers::GetMask("Nothing"), 0u);
    EXPECT_EQ(Layers::LayerToName(7), "");
    EXPECT_EQ(Layers::LayerToName(32), "");
    EXPECT_EQ(Layers::LayerToName(-1), "");
}

TEST_F(LayersTest, ResetLeavesOnlyDefault) {
    Layers::Define(8, "Player");
    Layers::Reset();
    EXPECT_EQ(Layers::NameToLayer("Player"), -1);
    EXPECT_EQ(Layers::LayerToName(0), "Default");
    Layers::Define(8, "Other");  // free again
    EXPECT_EQ(Layers::LayerToName(8), "Other");
}

using LayersDeathTest = LayersTest;

TEST_F(LayersDeathTest, ConflictingDefinitionsAreRefused) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        int layer;
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"a taken index renamed", 24, "VFX_Extra", "index already named otherwise"},
        {"the default layer renamed", 0, "Ground", "index already named otherwise"},
        {"a taken name moved", 25, "LevelEndLineItem", "name already used"},
        {"an index below range", -1, "Low", "0..31"},
        {"an index above range", 32, "High", "0..31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first Define sets up the clash: 24 is then a taken index and "LevelEndLineItem" a
        // taken name. Layer 0 clashes with the built-in "Default" instead.
        EXPECT_DEATH(
            {
                Layers::Define(24, "LevelEndLineItem");
                Layers::Define(c.layer, c.name);
            },
            c.message);
    }
}

}  // namespace
