/*
 * Gives the screen point of a board cell or the bin: each query starts from the level manager's
 * spawner, picks a world position and projects it through the game camera. A missing link on the
 * way becomes a failure with its reason. Nothing is cached, so a point holds only until the camera
 * moves.
 */
#include "app/session/board_probe.h"

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "game/core/level_manager.h"
#include "game/level/level_spawner.h"
#include "game/merge/grid_cell_controller.h"
#include "game/merge/grid_manager.h"
#include "game/runner/camera_controller.h"

namespace session {

namespace {
// A probe may ask in any scene at any moment: a missing camera or board is an answer.
engine::Result<engine::Vec2> OnScreen(engine::Vec3 world) {
    auto* cam = game::CameraController::Instance();
    if (!cam || !cam->camera) return engine::Fail("there is no game camera");
    engine::Vec3 p = cam->camera->WorldToScreenPoint(world);
    return engine::Vec2{p.x, p.y};
}

// Null when the level manager or its spawner is absent, so callers test one pointer.
game::LevelSpawner* Spawner() {
    auto* lm = game::LevelManager::Instance();
    return lm ? lm->levelSpawner : nullptr;
}
}  // namespace

engine::Result<engine::Vec2> CellCentre(engine::Scene&, engine::Vec2i cell) {
    game::LevelSpawner* spawner = Spawner();
    game::GridManager* grid = spawner ? spawner->gridManager : nullptr;
    if (!grid || !grid->grid) return engine::Fail("there is no board now");
    // x is the row and y the column; this check bounds the index computed below.
    if (cell.x < 0 || cell.y < 0 || cell.x >= grid->GetRowsCount() ||
        cell.y >= grid->GetColumsCount())
        return engine::Fail("the board has no cell " + std::to_string(cell.x) + " " +
                            std::to_string(cell.y) + " (it has " +
                            std::to_string(grid->GetRowsCount()) + " rows and " +
                            std::to_string(grid->GetColumsCount()) + " columns)");
    auto cells = grid->GetCells();
    // Cells lie row by row: with 5 columns, cell (2, 3) is at 2 * 5 + 3 = 13.
    game::GridCellController* c =
        cells[static_cast<size_t>(cell.x * grid->GetColumsCount() + cell.y)];
    return OnScreen(c->transform().position());
}

engine::Result<engine::Vec2> BinCentre(engine::Scene&) {
    game::LevelSpawner* spawner = Spawner();
    if (!spawner || !spawner->trMergeableThrash)
        return engine::Fail("there is no bin in this scene");
    // The middle of the bin as it shows while a battery is dragged: where a finger drops it,
    // whatever the camera's tilt.
    const engine::Transform& bin = *spawner->trMergeableThrash;
    // Without a box collider, the middle is half a unit above the bin's origin, before scaling.
    engine::Vec3 centre{0, 0.5f, 0};
    if (const auto* col = bin.object().GetComponent<engine::BoxCollider>()) centre = col->center;
    const engine::Vec3 s = game::GridManager::kThrashShownScale;
    // The centre is in the bin's local units, so each axis is scaled before the world position is
    // added.
    return OnScreen(bin.position() + engine::Vec3{centre.x * s.x, centre.y * s.y, centre.z * s.z});
}

}  // namespace session
