/*
 * Exercises a single board cell: how it takes and gives up a battery, how it tints itself, and
 * when it counts as free. Batteries come from a purchase, so the tests that need one boot with
 * money first. Assignments are recorded from the event hub in the order they arrive, and colours
 * are read back through the renderer, so a tint counts wherever it is stored.
 */
#include "game/merge/grid_cell_controller.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "board_fixture.h"
#include "engine/render/renderer.h"

namespace {

using boardtest::BoardFixture;
using game::GridCellController;
using game::MergeableController;

class GridCellTest : public BoardFixture {
  protected:
    // Gives the colour in effect for this one cell, which can differ from the colour of the
    // material it shares with its neighbours.
    engine::Color CellColor(GridCellController* c) {
        return c->mr->EffectiveColor(engine::PropertyToId("_Color"), 0);
    }
};

TEST_F(GridCellTest, PlacingABatteryMakesTheCellItsHomeAndEveryChangeIsAnnounced) {
    BootBoard({{"MoneyAmount", boardtest::Float(1000)}});
    Buy();
    MergeableController* m = at(0, 0);
    ASSERT_NE(m, nullptr);
    std::vector<std::pair<MergeableController*, GridCellController*>> assigned;
    hub().OnMergeableAssignedToCell.Subscribe(
        this,
        [&](MergeableController* mm, GridCellController* cc) { assigned.emplace_back(mm, cc); });

    GridCellController* target = cell(1, 3);
    target->SetMergeable(m);
    EXPECT_EQ(m->transform().position(), target->transform().position());
    EXPECT_EQ(m->GetDefaultPosition(), target->transform().position());
    EXPECT_FALSE(target->IsAvailable());

    // Emptying announces none with the cell, and leaves the battery where it stands.
    engine::Vec3 before = m->transform().position();
    target->SetMergeable(nullptr);
    EXPECT_TRUE(target->IsAvailable());
    EXPECT_EQ(m->transform().position(), before);

    // Without aligning the battery keeps both its place and its home.
    engine::Vec3 home = m->GetDefaultPosition();
    // The battery is now assigned to a cell it does not stand on, so a cell's occupant and a
    // battery's position can disagree.
    cell(1, 4)->SetMergeable(m, game::Placement::KeepPosition);
    EXPECT_EQ(m->transform().position(), before);
    EXPECT_EQ(m->GetDefaultPosition(), home);

    using P = std::pair<MergeableController*, GridCellController*>;
    // One entry per call, in call order: filled, emptied with a null battery, then filled without
    // moving.
    EXPECT_EQ(assigned, (std::vector<P>{{m, target}, {nullptr, target}, {m, cell(1, 4)}}));
}

TEST_F(GridCellTest, HighlightTintsThroughThePropertyBlockAndOffIsAlwaysTheIdleTile) {
    BootBoard();
    GridCellController* c = cell(0, 2);
    ASSERT_NE(c->mr, nullptr) << "the cell takes its own object's renderer";
    engine::Color shared = c->mr->sharedMaterial()->color();

    c->SetHighlight(game::Highlight::On);
    engine::Color green = CellColor(c);
    EXPECT_FLOAT_EQ(green.r, 0);
    EXPECT_FLOAT_EQ(green.g, 0.75f);
    EXPECT_FLOAT_EQ(green.b, 0);
    EXPECT_FLOAT_EQ(green.a, 1);
    EXPECT_EQ(c->mr->sharedMaterial()->color(), shared) << "the shared material is not touched";
    EXPECT_EQ(CellColor(cell(0, 3)), shared) << "one cell's tint stays on that cell";

    EXPECT_EQ(c->colIdle, shared) << "the tile's own colour is its idle one";
    EXPECT_NE(c->colIdle, green);

    // The rim lights up with the tile, so the highlight shows round a battery on it.
    ASSERT_NE(c->mrRim, nullptr);
    auto rim = [](GridCellController* g) {
        return g->mrRim->EffectiveColor(engine::PropertyToId("_Color"), 0);
    };
    // The rim is compared with its own idle colour, which is kept apart from the tile's.
    EXPECT_NE(rim(c), c->colRimIdle);
    EXPECT_GT(rim(c).g, rim(c).r);
    EXPECT_EQ(rim(cell(0, 3)), cell(0, 3)->colRimIdle);

    // Red goes in first so that switching off has to restore the idle colour from any tint, not
    // just undo the green.
    c->SetColor(engine::Color{1, 0, 0, 1});
    c->SetHighlight(game::Highlight::Off);
    EXPECT_EQ(CellColor(c), c->colIdle);
    EXPECT_EQ(rim(c), c->colRimIdle);
}

TEST_F(GridCellTest, ACellWhoseBatteryWasDestroyedIsAvailable) {
    BootBoard({{"MoneyAmount", boardtest::Float(1000)}});
    Buy();
    ASSERT_FALSE(cell(0, 0)->IsAvailable());
    eng->scene().Destroy(at(0, 0)->object());
    Frames(1);
    EXPECT_TRUE(cell(0, 0)->IsAvailable());
    // The getter must give null here too, not a pointer to the destroyed battery.
    EXPECT_EQ(cell(0, 0)->GetMergeable(), nullptr);
}

}  // namespace
