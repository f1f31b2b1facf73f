// The finger on the board: what it points at, picking a battery up, carrying it, and what
// letting go does (move, merge, bin, or back home).
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "game/core/level_controller.h"
#include "game/core/level_manager.h"
#include "game/merge/grid_cell_controller.h"
#include "game/merge/grid_manager.h"
#include "game/merge/mergeable_controller.h"
#include "game/merge/mergeable_so.h"
#include "game/merge/mergeable_thrash_controller.h"
#include "game/runner/camera_controller.h"
#include "game/storage/inventory_manager.h"

namespace game {

namespace {
LevelController& Hub() {
    return LevelManager::Hub();
}

// Prefers the camera controller's own camera and falls back to the main one when it has none. The
// result can still be null, so both callers test it before use.
engine::Camera* PointerCamera() {
    if (engine::Camera* cam = CameraController::Get().camera) return cam;
    return engine::Camera::main();
}
}  // namespace

// ---- Pointer ------------------------------------------------------------------------------

engine::RaycastHit GridManager::CastRayToCells(int lm) const {
    // A default hit has no collider, so a frame without a camera looks to callers just like a ray
    // that met nothing.
    engine::RaycastHit hit;
    engine::Camera* cam = PointerCamera();
    if (!cam) return hit;
    engine::Vec2 p = engine::Input::mousePosition();
    // Both points lie under the same pixel, one on each clip plane, so their difference is the
    // view direction through the finger whatever the camera's tilt.
    engine::Vec3 nearPoint = cam->ScreenToWorldPoint(engine::Vec3{p.x, p.y, cam->nearClipPlane});
    engine::Vec3 farPoint = cam->ScreenToWorldPoint(engine::Vec3{p.x, p.y, cam->farClipPlane});
    engine::LayerMask mask = lm < 0 ? lmGridCell : static_cast<engine::LayerMask>(lm);
    if (!engine::Physics::Raycast(scene(), engine::Ray{nearPoint, farPoint - nearPoint},
                                  cam->farClipPlane, mask, hit))
        hit = engine::RaycastHit{};
    return hit;
}

// Null when the ray misses or meets something that is no cell. The cell found may belong to
// another board, which is why callers pass it through IsOwnCell.
GridCellController* GridManager::GetGridCellUnderInput() const {
    engine::RaycastHit hit = CastRayToCells(static_cast<int>(lmGridCell));
    if (!hit.collider) return nullptr;
    return hit.object().GetComponent<GridCellController>();
}

// The handle changes before the hub is told, so a listener that asks for the selected battery gets
// the new one. Null announces that nothing is carried any more.
void GridManager::SetSelectedMergeable(MergeableController* mergeable) {
    mergeableSelected = mergeable;
    Hub().MergeableSelected(mergeable);
}

void GridManager::MoveSelectedMergeable() {
    MergeableController* m = mergeableSelected.Get();
    engine::Camera* cam = PointerCamera();
    if (!m || !cam) return;
    engine::Vec2 p = engine::Input::mousePosition();
    const float y = m->GetDefaultPosition().y + kDragHoverHeight;
    // Where the finger's ray meets the hover height, so on a tilted view the battery stays
    // under the finger; a ray along that plane keeps the depth of the battery instead.
    const engine::Ray ray = cam->ScreenPointToRay(p);
    // The division finds how far along the ray the hover height lies. With the ray starting at y
    // 10, direction y -0.5 and a hover height of 1.5, it is (1.5 - 10) / -0.5 = 17 direction
    // lengths. A direction y near zero would send the point towards infinity, hence the threshold.
    engine::Vec3 world;
    if (std::fabs(ray.direction.y) > 1e-4f) {
        world = ray.origin + ray.direction * ((y - ray.origin.y) / ray.direction.y);
    } else {
        float depth = cam->WorldToScreenPoint(m->transform().position()).z;
        world = cam->ScreenToWorldPoint(engine::Vec3{p.x, p.y, depth});
    }
    // Height is set from y rather than world.y, because the fallback branch gives a point at the
    // finger's own height.
    m->transform().SetPosition(engine::Vec3{world.x, y, world.z});
}

void GridManager::ShowBin() {
    TweenBin(kThrashShownScale);
}

void GridManager::HideBin() {
    TweenBin(engine::Vec3::Zero());
}

void GridManager::TweenBin(engine::Vec3 v3Scale) {
    engine::Transform* bin = trMergeableThrash.Get();
    if (!bin) return;
    auto& tweens = scene().tweens();
    // Ends the tween still running on the bin first; otherwise a quick tap would leave the pop-in
    // and the pop-out both driving its scale.
    tweens.Complete(bin);
    tweens.Scale(*bin, v3Scale, kThrashTweenSeconds).SetEase(engine::Ease::OutBack);
}

void GridManager::HighlightMatches(Highlight highlight) {
    const bool bEnable = highlight == Highlight::On;
    MergeableController* selected = mergeableSelected.Get();
    std::vector<GridCellController*> cells;
    if (bEnable) {
        if (!selected) return;
        cells = GetCellsAtLevel(selected->GetLevel());
    } else {
        cells = GetCells();
    }
    // The carried battery's own cell is left out, as it trivially matches its own level. Once the
    // selection is cleared, the same test passes over the empty cells instead.
    for (GridCellController* cell : cells)
        if (cell->GetMergeable() != selected) cell->SetHighlight(highlight);
}

// ---- Drag and drop ------------------------------------------------------------------------

void GridManager::OnTapDown() {
    if (!CanProcessGridInput()) return;
    GridCellController* cell = GetGridCellUnderInput();
    if (!IsOwnCell(cell) || cell->IsAvailable()) return;
    // The selection has to be set before the highlight, which reads the level to match from it.
    SetSelectedMergeable(cell->GetMergeable());
    ShowBin();
    HighlightMatches(Highlight::On);
}

void GridManager::OnTapUp() {
    if (!CanProcessGridInput()) return;
    // The drop travels through the hub and comes back to OnMergeableDropped, which clears the
    // selection before the highlight below is switched off. With nothing carried the argument is
    // null, and the handler only clears the selection.
    Hub().MergeableDropped(mergeableSelected.Get());
    HideBin();
    HighlightMatches(Highlight::Off);
}

void GridManager::CancelDrag() {
    if (!mergeableSelected) return;
    // The flag covers this one call. It lets the handler run even when grid input is refused, and
    // makes it skip the move, merge and bin choices so that the battery goes home.
    bDropPutsBack_ = true;
    Hub().MergeableDropped(mergeableSelected.Get());
    bDropPutsBack_ = false;
    // When the board was not listening (disabled), nobody handled the drop; put the battery
    // back here.
    if (MergeableController* m = mergeableSelected.Get()) {
        // Cleared directly rather than through SetSelectedMergeable, so no selection event goes
        // out in this case.
        mergeableSelected = nullptr;
        m->MoveToDefaultPosition();
    }
    HideBin();
    HighlightMatches(Highlight::Off);
}

// Tries the outcomes in a fixed order: a free cell, a merge, the bin, then back home. A battery
// let go over its own cell falls through the first two, since that cell still counts as busy and a
// battery does not merge with itself.
void GridManager::OnMergeableDropped(MergeableController* mergeable) {
    if (!CanProcessGridInput() && !bDropPutsBack_) return;
    if (mergeable && !Owns(mergeable)) return;  // another board's battery
    SetSelectedMergeable(nullptr);
    if (!mergeable) return;

    // Must come before the free-cell test, or a cell whose battery was destroyed elsewhere would
    // still refuse the drop.
    ForgetGoneBatteries();
    GridCellController* target = bDropPutsBack_ ? nullptr : GetGridCellUnderInput();
    if (!IsOwnCell(target)) target = nullptr;
    if (target && board_.IsFree(CellCoordOf(*target))) {
        // A battery already on a cell is moved in the model; one without a cell is entered as a
        // new placement, so the model gains its level either way.
        if (GridCellController* from = GetGridCellOfMergeable(mergeable)) {
            (void)board_.Move(CellCoordOf(*from), CellCoordOf(*target));
            from->SetMergeable(nullptr);
        } else {
            (void)board_.Place(CellCoordOf(*target), mergeable->GetLevel());
        }
        PutOnCell(*target, *mergeable);
    } else if (!bDropPutsBack_ && MergeWithBelow(mergeable, target)) {
        // merged; the new battery stands in the cell dropped onto
    } else if (!bDropPutsBack_ && ThrashMergeable(mergeable)) {
        double refund = LevelManager::Get().CalculateCostForNextMergeableSpawn();
        // Right after the purchase that stepped the goal up, the next price is dearer than the
        // one just paid: refund that one, so no battery sells back for more than it cost.
        InventoryManager& inv = InventoryManager::Get();
        if (inv.GetMergeableSpawnGoalLevel() > 1 && inv.GetMergeableSpawnGoalSpawnedAmount() == 0)
            refund -= 50;
        // Halving needs both conditions; otherwise the refund is paid unhalved. The amount is a
        // double, so 75 becomes 37.5.
        if (GetMergeablesCount() >= 2 && LevelNumber() >= 2) refund /= 2;
        inv.IncreaseMoneyAmount(refund);
        if (engine::Transform* bin = trMergeableThrash.Get())
            PlayPooledEffect(strLayerVFXMoneySplash, bin->position() + engine::Vec3::Up());
    } else {
        mergeable->MoveToDefaultPosition();
    }
    // Reached after every outcome, a put-back included, while the early returns above save
    // nothing.
    SaveGrid();
}

// False for no cell, an empty cell or a refused merge, which lets the drop handler go on to try
// the bin.
bool GridManager::MergeWithBelow(MergeableController* mergeableDropped, GridCellController* cell) {
    if (!mergeableDropped || !cell) return false;
    MergeableController* below = cell->GetMergeable();
    return below && Merge(mergeableDropped, below);
}

bool GridManager::Merge(MergeableController* mergeableDropped,
                        MergeableController* mergeableBelow) {
    if (!mergeableDropped || !mergeableBelow || mergeableDropped == mergeableBelow) return false;
    // Everything is checked before anything changes, so a merge that cannot happen leaves
    // the board and its save as they were.
    GridCellController* from = GetGridCellOfMergeable(mergeableDropped);
    GridCellController* onto = GetGridCellOfMergeable(mergeableBelow);
    if (!from || !onto) return false;
    if (!board_.CanMerge(CellCoordOf(*from), CellCoordOf(*onto))) return false;
    // CanMerge has already refused the largest int, so adding 1 cannot overflow. The next level
    // also needs a definition with a prefab, or there would be nothing to show.
    const MergeableSO* def = GetMergeableOfLevel(board_.LevelAt(CellCoordOf(*onto)) + 1);
    if (!def || !def->mergeablePrefab) return false;

    const MergeBoard before = board_;
    // Two batteries of level 3 give 4 here. The result is read unchecked below because CanMerge
    // just passed for the same cells on an unchanged board.
    const engine::Result<int> next = board_.Merge(CellCoordOf(*from), CellCoordOf(*onto));
    from->SetMergeable(nullptr);
    MergeableController* merged = SpawnMergeableOfLevel(*next);
    if (!merged) {  // unreachable after the checks above; never lose the battery
        board_ = before;
        from->SetMergeable(mergeableDropped);
        return false;
    }
    PutOnCell(*onto, *merged);
    LevelController& hub = Hub();
    // The new battery is announced once it stands on its cell, and the merge only after removal of
    // both old ones has been started.
    hub.MergeableSpawned(merged);
    RemoveMergeable(mergeableDropped);
    RemoveMergeable(mergeableBelow);
    hub.MergeableMerged(merged);
    return true;
}

// Casts its own ray against the bin's layer, and the object hit must also carry the bin's
// component. A battery that stands on no cell is refused, so the caller sends it home without a
// refund.
bool GridManager::ThrashMergeable(MergeableController* mergeableDropped) {
    if (!mergeableDropped) return false;
    engine::RaycastHit hit = CastRayToCells(static_cast<int>(lmMergeableThrash));
    if (!hit.collider || !hit.object().GetComponent<MergeableThrashController>()) return false;
    GridCellController* cell = GetGridCellOfMergeable(mergeableDropped);
    if (!cell) return false;
    (void)board_.Bin(CellCoordOf(*cell));
    cell->SetMergeable(nullptr);
    // Listeners are told before the removal, while the battery can still be read.
    Hub().MergeableThrashed(mergeableDropped);
    RemoveMergeable(mergeableDropped);
    return true;
}

}  // namespace game
