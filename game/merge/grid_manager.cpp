#include "game/merge/grid_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/event/event.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "game/core/game_motor.h"
#include "game/core/level_controller.h"
#include "game/core/level_data.h"
#include "game/core/level_manager.h"
#include "game/core/physics_layers.h"
#include "game/level/level_spawner.h"
#include "game/merge/grid_cell_controller.h"
#include "game/merge/input_helper.h"
#include "game/merge/mergeable_controller.h"
#include "game/merge/mergeable_so.h"
#include "game/merge/mergeable_thrash_controller.h"
#include "game/runner/camera_controller.h"
#include "game/runner/player_controller.h"
#include "game/storage/inventory_manager.h"
#include "game/util/ilist_extensions.h"
#include "game/util/pooling_manager.h"

namespace game {

namespace {
LevelController* Hub() {
    auto* lm = LevelManager::Instance();
    return lm ? lm->controller : nullptr;
}

int LevelNumber() {
    auto* lm = LevelManager::Instance();
    return lm && lm->datas ? lm->datas->nLevelNumber : 1;
}

engine::Camera* PointerCamera() {
    if (auto* cc = CameraController::Instance(); cc && cc->camera) return cc->camera;
    return engine::Camera::main();
}

// Rows the level rule gives the board; 0 leaves the count as it was.
int RowsForLevel(int nLevelNumber) {
    if (nLevelNumber >= 15) return 5;
    if (nLevelNumber >= 10) return 4;
    if (nLevelNumber >= 5) return 3;
    return 0;
}

using engine::Wire;
}  // namespace

void GridManager::Awake() {
    lmGridCell = MaskOf(PhysicsLayer::kGridCell);
    lmMergeableThrash = MaskOf(PhysicsLayer::kMergeableThrash);
    listMergeables.clear();
}

void GridManager::OnEnable() {
    Subscribe(true);
    auto* lm = LevelManager::Instance();
    if (lm && lm->levelSpawner) trMergeableThrash = lm->levelSpawner->trMergeableThrash;
    // Hidden until a battery is picked up.
    if (engine::Transform* bin = trMergeableThrash.Get()) bin->SetLocalScale(engine::Vec3::Zero());
}

void GridManager::OnDisable() {
    Subscribe(false);
}

void GridManager::Subscribe(bool on) {
    if (auto* gm = GameMotor::Instance())
        Wire(on, gm->OnPrepareNewGame, this, &GridManager::OnPrepareNewGame);
    auto* lm = LevelManager::Instance();
    if (!lm) return;
    if (InputHelper* input = lm->inputHelper) {
        Wire(on, input->OnTapDown, this, &GridManager::OnTapDown);
        Wire(on, input->OnTapUp, this, &GridManager::OnTapUp);
    }
    LevelController* hub = lm->controller;
    if (!hub) return;
    Wire(on, hub->OnMergeableSelected, this, &GridManager::OnMergeableSelected);
    Wire(on, hub->OnMergeableDropped, this, &GridManager::OnMergeableDropped);
    Wire(on, hub->OnMergeableSpawned, this, &GridManager::OnMergeableSpawned);
    Wire(on, hub->OnMergeableMerged, this, &GridManager::OnMergeableMerged);
    Wire(on, hub->OnMergeableConsumed, this, &GridManager::OnMergeableConsumed);
    Wire(on, hub->OnMergeableTriggeredPlayer, this, &GridManager::OnMergeableTriggeredPlayer);
    Wire(on, hub->OnButtonGOClicked, this, &GridManager::OnButtonGOClicked);
    Wire(on, hub->OnButtonSpawnMergeableClicked, this, &GridManager::OnButtonSpawnMergeableClicked);
}

void GridManager::Update() {
    // A touch the system cancelled (or one whose end the board could not take) never
    // raises tap up; put the battery back instead of leaving it hovering.
    if (mergeableSelected) {
        bool bHeld = engine::Input::touchCount() > 0 &&
                     engine::Input::GetTouch(0).phase != engine::TouchPhase::Canceled;
        if (!bHeld) CancelDrag();
    }
    if (CanProcessGridInput()) MoveSelectedMergeable();
}

// ---- Layout -----------------------------------------------------------------------------

SaveDataLimits GridManager::SaveLimitsFor(const GridMetaSO& meta) {
    return SaveDataLimits{std::max(5, meta.nStartRows), meta.nStartColumns};
}

void GridManager::Initialize(const GridMetaSO* meta, int rows, int cols) {
    if (meta) {
        gridMeta = *meta;
        nRows = meta->nStartRows;
        nColumns = meta->nStartColumns;
    }
    if (rows >= 1 && cols >= 1) {
        nRows = rows;
        nColumns = cols;
    }
    if (int levelRows = RowsForLevel(LevelNumber()); levelRows > 0) nRows = levelRows;
    nRows = std::max(nRows, 0);
    nColumns = std::max(nColumns, 0);

    grid.emplace(static_cast<size_t>(nRows),
                 std::vector<engine::Handle<GridCellController>>(static_cast<size_t>(nColumns)));
    if (engine::Object* old = goGridHolder.Get()) scene().Destroy(*old);
    engine::Object& holder = scene().CreateObject("GridHolder");
    holder.transform().SetPosition(engine::Vec3::Zero());
    if (auto* lm = LevelManager::Instance(); lm && lm->trLevelPlatformHolder)
        holder.transform().SetParent(lm->trLevelPlatformHolder, true);
    goGridHolder = &holder;
}

void GridManager::Spawn(const GridMetaSO* meta, std::optional<SaveData> saveData, int rows,
                        int cols) {
    if (saveData) {
        // The spawner refuses damaged saves before they get here; this keeps a board built
        // from any other caller within what a board can be.
        const GridMetaSO& def = meta ? *meta : gridMeta;
        SaveDataLimits limits = SaveLimitsFor(def);
        if (saveData->nRows < 1 || saveData->nRows > limits.nMaxRows ||
            saveData->nColumns != limits.nColumns) {
            engine::Log("GridManager: saved board of " + std::to_string(saveData->nRows) + " x " +
                        std::to_string(saveData->nColumns) + " does not fit; starting empty");
            saveData.reset();
        }
    }
    if (saveData) {
        rows = saveData->nRows;
        cols = saveData->nColumns;
    }
    Initialize(meta, rows, cols);

    const float w = gridMeta.fWidth, h = gridMeta.fHeight;
    const float ho = gridMeta.fHorizontalOffset, vo = gridMeta.fVerticalOffset;
    const float s = static_cast<float>(-(gridMeta.nStartColumns / 2));
    const float x0 = w * s + ho * s;
    engine::Transform& holder = goGridHolder->transform();
    for (int r = 0; r < nRows; ++r) {
        for (int c = 0; c < nColumns; ++c) {
            engine::Object& go = gridMeta.cellControllerPrefab
                                     ? engine::Instantiate(gridMeta.cellControllerPrefab, scene())
                                     : scene().CreateObject("GridCell");
            auto* cell = go.GetOrAddComponent<GridCellController>();
            (*grid)[static_cast<size_t>(r)][static_cast<size_t>(c)] = cell;
            float fr = static_cast<float>(r), fc = static_cast<float>(c);
            go.transform().SetPosition(
                engine::Vec3{x0 + w * fc + ho * fc, c % 2 == 0 ? 0.11f : 0.09f, h * fr + vo * fr});
            go.transform().SetLocalScale(engine::Vec3{w, go.transform().localScale().y, h});
            go.transform().SetParent(&holder, true);
            cell->SetGridCoord(engine::Vec2i{r, c});
        }
    }
    if (gridMeta.boardBasePrefab && nRows > 0 && nColumns > 0) {
        // Under the cells with a margin all round: the board reads as one dark piece.
        engine::Object& base = engine::Instantiate(gridMeta.boardBasePrefab, scene());
        const float fc = static_cast<float>(nColumns - 1), fr = static_cast<float>(nRows - 1);
        constexpr float kMargin = 0.35f;
        base.transform().SetPosition(
            engine::Vec3{x0 + (w + ho) * fc * 0.5f, 0, (h + vo) * fr * 0.5f});
        base.transform().SetLocalScale(
            engine::Vec3{(w + ho) * fc + w + 2 * kMargin, 1, (h + vo) * fr + h + 2 * kMargin});
        base.transform().SetParent(&holder, true);
    }
    if (saveData) SpawnSavedMergeables(*saveData);
    if (LevelController* hub = Hub()) hub->GridSpawned(this);
}

void GridManager::SpawnSavedMergeables(const SaveData& saveData) {
    if (!grid) return;
    const auto& levels = saveData.listMergeableLevels;
    size_t k = 0;
    for (int r = 0; r < saveData.nRows; ++r) {
        size_t visited = 0;
        for (int c = 0; c < saveData.nColumns; ++c) {
            if (k + static_cast<size_t>(c) >= levels.size()) break;
            ++visited;
            int level = levels[k + static_cast<size_t>(c)];
            if (level < 1) continue;  // an empty cell
            GridCellController* cell = CellAt(r, c);
            if (!cell) continue;  // beyond the current board
            MergeableController* m = SpawnMergeableOfLevel(level, false);
            if (!m) continue;
            m->SetGridCoord(cell->GetGridCoord());
            cell->SetMergeable(m, true);
        }
        k += visited;
    }
}

SaveData GridManager::BuildSaveData() const {
    SaveData data;
    data.nRows = nRows;
    data.nColumns = nColumns;
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < nColumns; ++c) {
            MergeableController* m = GetMergeableAtCellCoordinate(r, c);
            data.listMergeableLevels.push_back(m ? m->GetLevel() : 0);
        }
    return data;
}

// ---- Batteries ----------------------------------------------------------------------------

const MergeableSO* GridManager::GetMergeableOfLevel(int nLevel) const {
    auto* lm = LevelManager::Instance();
    if (!lm || lm->listMergeables.empty()) return nullptr;
    const auto& defs = lm->listMergeables;
    const MergeableSO* candidate = nullptr;
    for (const MergeableSO* def : defs)
        if (def && def->nLevel == nLevel) {
            candidate = def;
            break;
        }
    long long count = static_cast<long long>(defs.size());
    if (nLevel <= count && candidate) return candidate;
    // Beyond the list the definitions repeat; the battery keeps its own level.
    long long i = static_cast<long long>(nLevel) % count;
    if (i < 0) i += count;
    return defs[static_cast<size_t>(i)];
}

int GridManager::GetCurrentMergeableSpawnLevel() const {
    auto* inv = InventoryManager::Instance();
    return inv ? inv->GetMergeableSpawnGoalLevel() : 1;
}

MergeableController* GridManager::SpawnMergeableOfLevel(int nLevel, bool /*bTriggerEvents*/) {
    const MergeableSO* def = GetMergeableOfLevel(nLevel);
    if (!def || !def->mergeablePrefab) return nullptr;
    engine::Object& go = engine::Instantiate(def->mergeablePrefab, scene());
    if (auto* lm = LevelManager::Instance(); lm && lm->trLevelDestructiblesHolder)
        go.transform().SetParent(lm->trLevelDestructiblesHolder, true);
    auto* m = go.GetOrAddComponent<MergeableController>();
    listMergeables.emplace_back(m);
    m->nLevel = nLevel;
    m->UpdateObjectModel(nLevel);
    m->UpdateLabel();
    return m;
}

GridCellController* GridManager::SpawnNextMergeable() {
    GridCellController* cell = GetFirstAvailableCell();
    if (!cell) return nullptr;
    MergeableController* m = SpawnMergeableOfLevel(GetCurrentMergeableSpawnLevel(), true);
    if (!m) return nullptr;  // no definition or template: the cell stays as it was
    m->SetGridCoord(cell->GetGridCoord());
    cell->SetMergeable(m, true);
    if (LevelController* hub = Hub()) hub->MergeableSpawned(m);
    return cell;
}

void GridManager::RemoveMergeable(MergeableController* mergeable) {
    if (!mergeable) return;
    auto it = std::find(listMergeables.begin(), listMergeables.end(), mergeable);
    if (it == listMergeables.end()) return;  // not ours, or already on its way out
    listMergeables.erase(it);
    if (mergeableSelected == mergeable) mergeableSelected = nullptr;
    if (LevelController* hub = Hub()) hub->MergeableDestroyed(mergeable);
    mergeable->ToggleMovement(false);
    // Shrinking, it takes no more contacts or hub events.
    mergeable->SetEnabled(false);
    mergeable->engine::Component::SetEnabled(false);
    auto& tweens = scene().tweens();
    engine::Transform& tr = mergeable->transform();
    tweens.Complete(&tr);
    engine::Handle<engine::Object> go(&mergeable->object());
    engine::Scene* owner = &scene();
    tweens.Scale(tr, engine::Vec3::Zero(), kRemoveShrinkSeconds)
        .SetEase(engine::Ease::InFlash)
        .OnComplete([go, owner] {
            if (engine::Object* o = go.Get()) owner->Destroy(*o);
        });
}

// ---- Queries ------------------------------------------------------------------------------

GridCellController* GridManager::CellAt(int r, int c) const {
    if (!grid || r < 0 || c < 0 || r >= static_cast<int>(grid->size())) return nullptr;
    const auto& row = (*grid)[static_cast<size_t>(r)];
    if (c >= static_cast<int>(row.size())) return nullptr;
    return row[static_cast<size_t>(c)].Get();
}

bool GridManager::Owns(const MergeableController* m) const {
    return m && std::find(listMergeables.begin(), listMergeables.end(), m) != listMergeables.end();
}

bool GridManager::IsOwnCell(const GridCellController* cell) const {
    return cell && CellAt(cell->v2iGridCoord.x, cell->v2iGridCoord.y) == cell;
}

std::vector<GridCellController*> GridManager::GetCells() const {
    std::vector<GridCellController*> cells;
    ForEachCell([&cells](GridCellController* cell) { cells.push_back(cell); });
    return cells;
}

GridCellController* GridManager::GetFirstAvailableCell() const {
    for (GridCellController* cell : GetCells())
        if (cell->IsAvailable()) return cell;
    return nullptr;
}

std::vector<GridCellController*> GridManager::GetAvailableCells(bool bRandomizeOrder) const {
    std::vector<GridCellController*> cells = GetCells();
    std::erase_if(cells, [](GridCellController* c) { return !c->IsAvailable(); });
    if (bRandomizeOrder && !cells.empty()) IListExtensions::Shuffle(cells);
    return cells;
}

std::vector<GridCellController*> GridManager::GetBusyCells(bool bRandomizeOrder) const {
    std::vector<GridCellController*> cells = GetCells();
    std::erase_if(cells, [](GridCellController* c) { return c->IsAvailable(); });
    if (bRandomizeOrder && !cells.empty()) IListExtensions::Shuffle(cells);
    return cells;
}

int GridManager::GetAvailableCellsCount() const {
    return static_cast<int>(GetAvailableCells(false).size());
}

int GridManager::GetBusyCellsCount() const {
    return static_cast<int>(GetBusyCells(false).size());
}

int GridManager::GetMergeablesCount() const {
    if (!grid) return 0;
    // A battery destroyed from outside (the level being cleared) counts as gone.
    return static_cast<int>(std::count_if(listMergeables.begin(), listMergeables.end(),
                                          [](const auto& h) { return static_cast<bool>(h); }));
}

std::vector<GridCellController*> GridManager::GetCellsAtLevel(int nLevel) const {
    std::vector<GridCellController*> cells = GetCells();
    std::erase_if(cells, [nLevel](GridCellController* c) {
        MergeableController* m = c->GetMergeable();
        return !m || m->GetLevel() != nLevel;
    });
    return cells;
}

MergeableController* GridManager::GetMergeableAtCell(const GridCellController* gridCell) const {
    return gridCell ? gridCell->GetMergeable() : nullptr;
}

MergeableController* GridManager::GetMergeableAtCellCoordinate(int nRow, int nCol) const {
    return GetMergeableAtCell(CellAt(nRow, nCol));
}

GridCellController* GridManager::GetGridCellOfMergeable(
    const MergeableController* mergeable) const {
    if (!mergeable) return nullptr;
    for (GridCellController* cell : GetCells())
        if (cell->GetMergeable() == mergeable) return cell;
    return nullptr;
}

MergeableController* GridManager::GetFurthermostMergeable() const {
    MergeableController* best = nullptr;
    for (const auto& h : listMergeables) {
        MergeableController* m = h.Get();
        if (!m) continue;
        if (!best || m->transform().position().z > best->transform().position().z) best = m;
    }
    return best;
}

MergeableController* GridManager::GetMergeableAtMaxLevel() const {
    MergeableController* best = nullptr;
    for (const auto& h : listMergeables) {
        MergeableController* m = h.Get();
        if (!m) continue;
        if (!best || m->GetLevel() > best->GetLevel()) best = m;
    }
    return best;
}

bool GridManager::CanProcessGridInput() const {
    auto* lm = LevelManager::Instance();
    auto* gm = GameMotor::Instance();
    return lm && gm && lm->stage == Stage::Merge && gm->IsPlaying();
}

// ---- Pointer ------------------------------------------------------------------------------

engine::RaycastHit GridManager::CastRayToCells(int lm) const {
    engine::RaycastHit hit;
    engine::Camera* cam = PointerCamera();
    if (!cam) return hit;
    engine::Vec2 p = engine::Input::mousePosition();
    engine::Vec3 nearPoint = cam->ScreenToWorldPoint(engine::Vec3{p.x, p.y, cam->nearClipPlane});
    engine::Vec3 farPoint = cam->ScreenToWorldPoint(engine::Vec3{p.x, p.y, cam->farClipPlane});
    engine::LayerMask mask = lm < 0 ? lmGridCell : static_cast<engine::LayerMask>(lm);
    if (!engine::Physics::Raycast(scene(), engine::Ray{nearPoint, farPoint - nearPoint},
                                  cam->farClipPlane, mask, hit))
        hit = engine::RaycastHit{};
    return hit;
}

GridCellController* GridManager::GetGridCellUnderInput() const {
    engine::RaycastHit hit = CastRayToCells(static_cast<int>(lmGridCell));
    if (!hit.collider) return nullptr;
    return hit.object().GetComponent<GridCellController>();
}

void GridManager::SetSelectedMergeable(MergeableController* mergeable) {
    mergeableSelected = mergeable;
    if (LevelController* hub = Hub()) hub->MergeableSelected(mergeable);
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
    engine::Vec3 world;
    if (std::fabs(ray.direction.y) > 1e-4f) {
        world = ray.origin + ray.direction * ((y - ray.origin.y) / ray.direction.y);
    } else {
        float depth = cam->WorldToScreenPoint(m->transform().position()).z;
        world = cam->ScreenToWorldPoint(engine::Vec3{p.x, p.y, depth});
    }
    m->transform().SetPosition(engine::Vec3{world.x, y, world.z});
}

void GridManager::ToggleThrash(bool bShow) {
    engine::Transform* bin = trMergeableThrash.Get();
    if (!bin) return;
    auto& tweens = scene().tweens();
    tweens.Complete(bin);
    tweens.Scale(*bin, bShow ? kThrashShownScale : engine::Vec3::Zero(), kThrashTweenSeconds)
        .SetEase(engine::Ease::OutBack);
}

void GridManager::ToggleMergeablesHighlight(bool bEnable) {
    MergeableController* selected = mergeableSelected.Get();
    std::vector<GridCellController*> cells;
    if (bEnable) {
        if (!selected) return;
        cells = GetCellsAtLevel(selected->GetLevel());
    } else {
        cells = GetCells();
    }
    for (GridCellController* cell : cells)
        if (cell->GetMergeable() != selected) cell->ToggleHighlight(bEnable);
}

// ---- Drag and drop ------------------------------------------------------------------------

void GridManager::OnTapDown() {
    if (!CanProcessGridInput()) return;
    GridCellController* cell = GetGridCellUnderInput();
    if (!IsOwnCell(cell) || cell->IsAvailable()) return;
    SetSelectedMergeable(cell->GetMergeable());
    ToggleThrash(true);
    ToggleMergeablesHighlight(true);
}

void GridManager::OnTapUp() {
    if (!CanProcessGridInput()) return;
    if (LevelController* hub = Hub()) hub->MergeableDropped(mergeableSelected.Get());
    ToggleThrash(false);
    ToggleMergeablesHighlight(false);
}

void GridManager::CancelDrag() {
    if (!mergeableSelected) return;
    bDropPutsBack_ = true;
    if (LevelController* hub = Hub()) hub->MergeableDropped(mergeableSelected.Get());
    bDropPutsBack_ = false;
    // Without a hub nobody handled the drop; put the battery back here.
    if (MergeableController* m = mergeableSelected.Get()) {
        mergeableSelected = nullptr;
        m->MoveToDefaultPosition();
    }
    ToggleThrash(false);
    ToggleMergeablesHighlight(false);
}

void GridManager::OnMergeableDropped(MergeableController* mergeable) {
    if (!CanProcessGridInput() && !bDropPutsBack_) return;
    if (mergeable && !Owns(mergeable)) return;  // another board's battery
    SetSelectedMergeable(nullptr);
    if (!mergeable) return;

    GridCellController* target = bDropPutsBack_ ? nullptr : GetGridCellUnderInput();
    if (!IsOwnCell(target)) target = nullptr;
    if (target && target->IsAvailable()) {
        if (GridCellController* from = GetGridCellOfMergeable(mergeable))
            from->SetMergeable(nullptr, true);
        mergeable->SetGridCoord(target->GetGridCoord());
        target->SetMergeable(mergeable, true);
    } else if (!bDropPutsBack_ && MergeWithBelow(mergeable)) {
        // merged; the new battery stands in the cell dropped onto
    } else if (!bDropPutsBack_ && ThrashMergeable(mergeable)) {
        double refund = 0;
        if (auto* lm = LevelManager::Instance()) refund = lm->CalculateCostForNextMergeableSpawn();
        // Right after the purchase that stepped the goal up, the next price is dearer than the
        // one just paid: refund that one, so no battery sells back for more than it cost.
        auto* inv = InventoryManager::Instance();
        if (inv && inv->GetMergeableSpawnGoalLevel() > 1 &&
            inv->GetMergeableSpawnGoalSpawnedAmount() == 0)
            refund -= 50;
        if (GetMergeablesCount() >= 2 && LevelNumber() >= 2) refund /= 2;
        if (inv) inv->IncreaseMoneyAmount(refund);
        if (engine::Transform* bin = trMergeableThrash.Get())
            PlayPooledEffect(strLayerVFXMoneySplash, bin->position() + engine::Vec3::Up());
    } else {
        mergeable->MoveToDefaultPosition();
    }
    SaveGrid();
}

bool GridManager::MergeWithBelow(MergeableController* mergeableDropped) {
    if (!mergeableDropped) return false;
    GridCellController* cell = GetGridCellUnderInput();
    if (!IsOwnCell(cell)) return false;
    MergeableController* below = cell->GetMergeable();
    if (!below || below == mergeableDropped || below->GetLevel() != mergeableDropped->GetLevel())
        return false;
    return Merge(mergeableDropped, below);
}

bool GridManager::Merge(MergeableController* mergeableDropped,
                        MergeableController* mergeableBelow) {
    if (!mergeableDropped || !mergeableBelow || mergeableDropped == mergeableBelow) return false;
    // Everything is checked before anything changes, so a merge that cannot happen leaves
    // the board and its save as they were.
    GridCellController* from = GetGridCellOfMergeable(mergeableDropped);
    GridCellController* onto = GetGridCellOfMergeable(mergeableBelow);
    if (!from || !onto) return false;
    // Levels have no top, but they are 32-bit: the very last one has no next.
    if (mergeableDropped->GetLevel() == std::numeric_limits<int>::max()) return false;
    const MergeableSO* def = GetMergeableOfLevel(mergeableDropped->GetLevel() + 1);
    if (!def || !def->mergeablePrefab) return false;

    from->SetMergeable(nullptr, true);
    MergeableController* merged = SpawnMergeableOfLevel(mergeableDropped->GetLevel() + 1, true);
    if (!merged) {  // unreachable after the checks above; never lose the battery
        from->SetMergeable(mergeableDropped, true);
        return false;
    }
    merged->SetGridCoord(onto->GetGridCoord());
    onto->SetMergeable(merged, true);
    LevelController* hub = Hub();
    if (hub) hub->MergeableSpawned(merged);
    RemoveMergeable(mergeableDropped);
    RemoveMergeable(mergeableBelow);
    if (hub) hub->MergeableMerged(merged);
    return true;
}

bool GridManager::ThrashMergeable(MergeableController* mergeableDropped) {
    if (!mergeableDropped) return false;
    engine::RaycastHit hit = CastRayToCells(static_cast<int>(lmMergeableThrash));
    if (!hit.collider || !hit.object().GetComponent<MergeableThrashController>()) return false;
    GridCellController* cell = GetGridCellOfMergeable(mergeableDropped);
    if (!cell) return false;
    cell->SetMergeable(nullptr, true);
    if (LevelController* hub = Hub()) hub->MergeableThrashed(mergeableDropped);
    RemoveMergeable(mergeableDropped);
    return true;
}

// ---- Hub handlers -------------------------------------------------------------------------

void GridManager::OnPrepareNewGame(bool /*bIsRematch*/) {
    // Each removal changes the list: walk a copy.
    std::vector<engine::Handle<MergeableController>> snapshot = listMergeables;
    for (const auto& h : snapshot) RemoveMergeable(h.Get());
    listMergeables.clear();
    mergeableSelected = nullptr;
}

void GridManager::OnMergeableSpawned(MergeableController* mergeable) {
    if (!Owns(mergeable)) return;
    SaveGrid();
}

void GridManager::OnMergeableMerged(MergeableController* mergeableNew) {
    if (!Owns(mergeableNew)) return;
    SaveGrid();
    PlayPooledEffect(strLayerVFXMerge, mergeableNew->transform().position() + engine::Vec3::Up());
}

void GridManager::OnMergeableConsumed(MergeableController* mergeable) {
    if (!Owns(mergeable)) return;
    RemoveMergeable(mergeable);
    UpdateCameraFollowingTarget();
}

void GridManager::OnMergeableTriggeredPlayer(MergeableController* mergeable) {
    if (!Owns(mergeable)) return;
    LevelController* hub = Hub();
    if (hub)
        hub->MergeableActivatedPlayerSubCharacter(mergeable->GetGridCoord(), mergeable->GetLevel());
    RemoveMergeable(mergeable);
    if (GetMergeablesCount() > 0) {
        // The camera stays on a battery that is still running.
        UpdateCameraFollowingTarget();
        return;
    }
    auto* lm = LevelManager::Instance();
    if (!lm) return;
    PlayerController* player = lm->player ? lm->player : PlayerController::Instance();
    if (auto* cc = CameraController::Instance(); cc && player)
        cc->SetPlayer(&player->object(), false);
    lm->SetStage(Stage::LevelRun, true);
}

void GridManager::OnButtonGOClicked() {
    // The play view leaves the merge stage just before it raises GO. A second GO, or one
    // on an empty board or outside play, finds nothing to send.
    auto* lm = LevelManager::Instance();
    auto* gm = GameMotor::Instance();
    if (!lm || !gm || !gm->IsPlaying()) return;
    if (lm->stage != Stage::Merge && lm->stage != Stage::PreRun) return;
    if (GetBusyCellsCount() == 0) return;
    if (lm->stage == Stage::Merge) lm->SetStage(Stage::PreRun, true);
    CancelDrag();

    SaveGrid();
    if (lm->levelSpawner) lm->levelSpawner->UpdatePreRunObstacleLevels();
    UpdateColumnDatasOfMergeables();
    FreeCellMergeables();
    UpdateCameraFollowingTarget();
    if (LevelController* hub = Hub()) hub->PreRunStarted();
}

void GridManager::UpdateColumnDatasOfMergeables() {
    for (GridCellController* cell : GetBusyCells(false)) cell->SetMergeable(nullptr, true);
}

void GridManager::FreeCellMergeables() {
    for (GridCellController* cell : GetBusyCells(false)) cell->SetMergeable(nullptr, true);
}

void GridManager::UpdateCameraFollowingTarget() {
    MergeableController* m = GetFurthermostMergeable();
    auto* cc = CameraController::Instance();
    if (m && cc) cc->SetPlayer(&m->object(), false);
}

void GridManager::OnButtonSpawnMergeableClicked() {
    if (!CanProcessGridInput()) return;
    auto* lm = LevelManager::Instance();
    auto* inv = InventoryManager::Instance();
    if (!lm || !inv) return;
    double cost = lm->CalculateCostForNextMergeableSpawn();
    if (!inv->HasEnoughMoney(cost)) return;
    GridCellController* cell = SpawnNextMergeable();
    if (!cell || cell->IsAvailable()) return;
    inv->IncreaseMoneyAmount(-cost);
    inv->IncreaseMergeableSpawnGoalSpawnedAmount(1);
    // Exactly equal: the purchase that completes a goal still bought the old level.
    long long goal = static_cast<long long>(inv->GetMergeableSpawnGoalLevel()) * 50;
    if (goal == inv->GetMergeableSpawnGoalSpawnedAmount()) {
        inv->IncreaseMergeableSpawnGoalLevel(1);
        inv->SetMergeableSpawnGoalSpawnedAmount(0);
    }
    if (LevelController* hub = Hub()) hub->MergeableBought(cell->GetMergeable());
}

// ---- Helpers ------------------------------------------------------------------------------

void GridManager::SaveGrid() {
    if (auto* lm = LevelManager::Instance(); lm && lm->levelSpawner) lm->levelSpawner->SaveGrid();
}

void GridManager::PlayPooledEffect(const std::string& strLayer, engine::Vec3 v3Pos) {
    auto* pool = PoolingManager::Instance();
    if (!pool) return;
    if (engine::Object* vfx = pool->GetPooledObject(strLayer)) {
        vfx->transform().SetPosition(v3Pos);
        vfx->SetActive(true);
    }
}

}  // namespace game
