/*
 * Checks, in a fully booted game, when a touch breaks a block, how the break fades, reports and
 * stops blocking, and how a block's level sets its colour and label. Blocks come from the
 * spawner's list, and tests call the touch handler directly instead of moving objects into
 * contact. The fixture records each block reported through the hub's event, so a test can step
 * frames and see who was reported and when.
 */
#include "game/level/pre_run_obstacle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/layers.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "engine/render/text_label.h"
#include "game/level/level_spawner.h"
#include "game/merge/mergeable_controller.h"
#include "game/util/pooling_manager.h"
#include "support/game_fixture.h"

namespace {

using engine::Color;
using game::MergeableController;
using game::PreRunObstacle;

constexpr Color kGreen{0, 1, 0, 1};

class PreRunObstacleTest : public testsupport::GameFixture {
  protected:
    void SetUp() override {
        Boot();
        // The spawner gets a few frames to fill its list. If it's still empty the assertion ends
        // SetUp and the test body is skipped, since front() on an empty vector is undefined.
        Frames(4);
        ASSERT_FALSE(spawner().listPreRunObstacles.empty());
        block = spawner().listPreRunObstacles.front();
        hub().OnPreRunObstacleDestroyed.Subscribe(
            this, [this](PreRunObstacle* p) { destroyed.push_back(p); });
    }
    game::LevelSpawner& spawner() { return *lm().levelSpawner; }
    MergeableController* Battery(int nLevel) {
        auto* m = eng->scene().CreateObject("Battery").AddComponent<MergeableController>();
        m->nLevel = nLevel;
        return m;
    }
    Color ColorOf(const PreRunObstacle* b) {
        // Samples the first primary renderer only.
        return b->amrPrimary.front()->EffectiveColor(engine::PropertyToId("_Color"), 0);
    }
    void Touch(MergeableController* m, PreRunObstacle* b) { b->OnMergeableTriggered(*m); }

    PreRunObstacle* block = nullptr;
    std::vector<PreRunObstacle*> destroyed;
};

TEST_F(PreRunObstacleTest, ABatteryOfAtLeastTheBlocksLevelBreaksIt) {
    struct Row {
        int nBattery, nBlock;
        bool bBreaks;
    };
    for (Row r : {Row{3, 3, true}, Row{2, 3, false}, Row{5, 3, true}, Row{1, 1, true}}) {
        SCOPED_TRACE(std::to_string(r.nBattery) + " on " + std::to_string(r.nBlock));
        // The battery's level doubles as the index, so each row gets a fresh block: 3, 2, 5 and 1.
        // Rows with equal battery levels would share a block that may already be broken, and the
        // list needs at least six entries.
        PreRunObstacle* b = spawner().listPreRunObstacles[static_cast<size_t>(r.nBattery)];
        b->SetLevel(r.nBlock);
        Touch(Battery(r.nBattery), b);
        EXPECT_EQ(b->IsEnabled(), !r.bBreaks);
    }
}

TEST_F(PreRunObstacleTest, ABrokenBlockFadesToGreenThenReportsAndStopsBlocking) {
    block->SetLevel(2);
    Touch(Battery(2), block);
    EXPECT_FALSE(block->IsEnabled());
    // 25 frames are about 0.42 s, inside the fade; the 10 after them make 0.58 s, past its end.
    // The block is disabled from the touch on, but its collider stays on until the fade is over.
    Frames(25);
    EXPECT_TRUE(destroyed.empty()) << "reported only after the half-second fade";
    EXPECT_TRUE(block->col->enabled());
    Frames(10);
    ASSERT_EQ(destroyed.size(), 1u);
    EXPECT_EQ(destroyed.front(), block);
    EXPECT_FALSE(block->col->enabled());
    EXPECT_EQ(ColorOf(block), kGreen);

    // A second battery on the broken block changes nothing.
    Touch(Battery(9), block);
    // Longer than a whole fade, so a second report would have had time to arrive.
    Frames(40);
    EXPECT_EQ(destroyed.size(), 1u);
}

TEST_F(PreRunObstacleTest, OnlyTheTouchedLiveBlockReacts) {
    PreRunObstacle* other = spawner().listPreRunObstacles[1];
    Touch(Battery(5), other);
    EXPECT_TRUE(block->IsEnabled());
    EXPECT_FALSE(other->IsEnabled());

    // A switched-off block ignores a touch; enabling it makes it whole again.
    block->object().SetActive(false);
    Touch(Battery(5), block);
    block->object().SetActive(true);
    EXPECT_TRUE(block->IsEnabled());
    // Enough for a fade started by either touch to finish, so the list proves that block never
    // began one.
    Frames(40);
    EXPECT_EQ(destroyed, (std::vector<PreRunObstacle*>{other}));
}

TEST_F(PreRunObstacleTest, TheSplashShowsHalfAUnitAboveTheBrokenBlock) {
    Touch(Battery(1), block);
    int layer = engine::Layers::NameToLayer(PreRunObstacle::strLayerVFXDestroySplash);
    int shown = 0;
    // The list is scanned because GetPooledObject hands out free objects, while a splash on show
    // is active. Handles can be empty, hence the null check before the layer is read.
    for (const auto& h : game::PoolingManager::Instance()->listPooledObjects) {
        engine::Object* o = h.Get();
        if (!o || o->layer != layer || !o->activeSelf()) continue;
        ++shown;
        EXPECT_EQ(o->transform().position(),
                  (block->transform().position() + engine::Vec3{0, 0.5f, 0}));
    }
    EXPECT_EQ(shown, 1);
}

TEST_F(PreRunObstacleTest, ColoursCycleThroughTheFirstThemesTableAndTheLabelShowsTheLevel) {
    const std::vector<Color> table = {
        {0.1f, 0, 0, 1}, {0.2f, 0, 0, 1}, {0.3f, 0, 0, 1}, {0.4f, 0, 0, 1}, {0.5f, 0, 0, 1}};
    spawner().aLevelThemes.front().acolPreRunObstacleColors = table;
    // Level count + 1 looks like level 1; levels below 1 wrap backwards.
    struct Row {
        int nLevel;
        size_t nIndex;
    };
    // The index is level - 1 modulo the 5 colours, wrapped to stay non-negative: 12 gives 11 mod 5
    // = 1, and -1 gives -2, which becomes 3. The plain % operator would leave -2.
    for (Row r : {Row{1, 0}, Row{5, 4}, Row{6, 0}, Row{12, 1}, Row{0, 4}, Row{-1, 3}}) {
        SCOPED_TRACE(r.nLevel);
        block->SetLevel(r.nLevel);
        EXPECT_EQ(ColorOf(block), table[r.nIndex]);
        EXPECT_EQ(block->tmpLevelLabel->text, std::to_string(r.nLevel));
    }
    // The last row left the level at -1, so adding 2 makes 1.
    block->IncreaseLevel(2);
    EXPECT_EQ(block->GetLevel(), 1);
    EXPECT_EQ(ColorOf(block), table[0]);

    // Without colours (or without any theme) the label still follows, the colour stays.
    Color before = ColorOf(block);
    spawner().aLevelThemes.front().acolPreRunObstacleColors.clear();
    // Level 4 would have picked the fourth colour, so a colour that stays shows that none was
    // applied.
    block->SetLevel(4);
    spawner().aLevelThemes.clear();
    block->SetLevel(7);
    EXPECT_EQ(ColorOf(block), before);
    EXPECT_EQ(block->tmpLevelLabel->text, "7");
}

}  // namespace
