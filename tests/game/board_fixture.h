#pragma once
// The whole game scene, booted into the merge stage of a level, with helpers that play the
// board as a player does: finger down on a cell, drag, lift.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "game/core/level_controller.h"
#include "game/core/level_manager.h"
#include "game/level/level_spawner.h"
#include "game/merge/grid_cell_controller.h"
#include "game/merge/grid_manager.h"
#include "game/merge/mergeable_controller.h"
#include "game/runner/camera_controller.h"
#include "support/game_fixture.h"

namespace boardtest {

using game::GridCellController;
using game::GridManager;
using game::MergeableController;

inline engine::StoreValue Int(int v) {
    return engine::StoreValue::Int(v);
}
inline engine::StoreValue Float(float v) {
    return engine::StoreValue::Float(v);
}
inline engine::StoreValue Str(std::string v) {
    return engine::StoreValue::String(std::move(v));
}

class BoardFixture : public testsupport::GameFixture {
  protected:
    // The onboarding counts as played unless the table says otherwise, so saved boards load;
    // the board is tested without the tutorial's guidance around it.
    void BootBoard(engine::StoreTable stored = {}) {
        stored.try_emplace("Onboarding", Int(1));
        sceneParts.bTutorial = false;
        Boot(std::move(stored));
        // Three frames build the level; the camera then settles over the board.
        Frames(150);
        ASSERT_NE(lm().levelSpawner->gridManager, nullptr) << "the level built no board";
    }
    // The level number comes from the highest finished level.
    static engine::StoreTable AtLevel(int nLevel, engine::StoreTable stored = {}) {
        stored["Stats_MaxFinishedLevel"] = Int(nLevel - 1);
        return stored;
    }

    GridManager& board() { return *lm().levelSpawner->gridManager; }
    GridCellController* cell(int r, int c) {
        auto cells = board().GetCells();
        for (GridCellController* g : cells)
            if (g->GetGridCoord() == engine::Vec2i{r, c}) return g;
        ADD_FAILURE() << "no cell " << r << "," << c;
        return nullptr;
    }
    MergeableController* at(int r, int c) { return board().GetMergeableAtCellCoordinate(r, c); }
    int levelAt(int r, int c) {
        MergeableController* m = at(r, c);
        return m ? m->GetLevel() : 0;
    }
    // Row by row, 0 for an empty cell.
    std::vector<int> Levels() { return board().BuildSaveData().listMergeableLevels; }
    std::string Saved() { return store().GetString("SavedGrid"); }

    engine::Camera& camera() { return *game::CameraController::Instance()->camera; }
    engine::Vec2 ScreenOf(engine::Vec3 world) {
        engine::Vec3 s = camera().WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    engine::Vec2 ScreenOfCell(int r, int c) { return ScreenOf(cell(r, c)->transform().position()); }

    void Down(engine::Vec2 p) {
        eng->input().TouchDown(0, p);
        Frames(1);
    }
    void Move(engine::Vec2 p) {
        eng->input().TouchMove(0, p);
        Frames(1);
    }
    void Up() {
        eng->input().TouchUp(0);
        Frames(1);
    }
    void Drag(engine::Vec2 from, engine::Vec2 to) {
        Down(from);
        Move(to);
        Up();
    }
    void DragCell(int r, int c, int r2, int c2) { Drag(ScreenOfCell(r, c), ScreenOfCell(r2, c2)); }
    engine::Vec2 ScreenOfBin() {
        // The bin pops up when a battery is picked up; aim at where it stands.
        return ScreenOf(lm().levelSpawner->trMergeableThrash->position());
    }
    void DragToBin(int r, int c) {
        Down(ScreenOfCell(r, c));
        Frames(40);  // the bin grows to full size
        Move(ScreenOfBin());
        Up();
    }
    void Buy(int n = 1) {
        for (int i = 0; i < n; ++i) hub().ButtonSpawnMergeableClicked();
    }
};

}  // namespace boardtest
