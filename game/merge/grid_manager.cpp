/*
 * Runs the merge board: builds the cells, fills them from a save, sells batteries and hands them
 * over to the run when GO is pressed. The board is held twice, as levels in board_ and as
 * batteries on the cells of grid; placing, buying and freeing change both, and ForgetGoneBatteries
 * brings board_ back in step after a battery vanished. Hub events drive it once OnEnable has
 * subscribed, and handlers told of a battery act on it after Owns accepts it. Spawn has to build
 * the grid before batteries can be placed.
 */
#include "game/merge/grid_manager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/assert.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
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
#include "game/merge/board_layout.h"
#include "game/merge/grid_cell_controller.h"
#include "game/merge/input_helper.h"
#include "game/merge/mergeable_controller.h"
#include "game/merge/mergeable_so.h"
#include "game/merge/mergeable_thrash_controller.h"
#include "game/runner/camera_controller.h"
#include "game/runner/player_controller.h"
#include "game/storage/inventory_manager.h"
#include "game/util/pooling_manager.h"

namespace game {

namespace {
LevelController& Hub() {
    return LevelManager::Hub();
}

}  // namespace

int GridManager::LevelNumber() {
    const LevelManager& lm = LevelManager::Get();
    // Without level data the board behaves as on level 1.
    return lm.datas ? lm.datas->nLevelNumber : 1;
}

void GridManager::Awake() {
    lmGridCell = MaskOf(PhysicsLayer::kGridCell);
    lmMergeableThrash = MaskOf(PhysicsLayer::kMergeableThrash);
    listMergeables.clear();
}

void GridManager::OnEnable() {
    Listen(GameMotor::Get().OnPrepareNewGame, this, &GridManager::OnPrepareNewGame);
    LevelManager& lm = LevelManager::Get();
    // The scene composes the input helper; a board made in a bare test scene has none.
    if (InputHelper* input = lm.inputHelper) {
        Listen(input->OnTapDown, this, &GridManager::OnTapDown);
        Listen(input->OnTapUp, this, &GridManager::OnTapUp);
    }
    LevelController& hub = Hub();
    Listen(hub.OnMergeableDropped, this, &GridManager::OnMergeableDropped);
    Listen(hub.OnMergeableSpawned, this, &GridManager::OnMergeableSpawned);
    Listen(hub.OnMergeableMerged, this, &GridManager::OnMergeableMerged);
    Listen(hub.OnMergeableConsumed, this, &GridManager::OnMergeableConsumed);
    Listen(hub.OnMergeableTriggeredPlayer, this, &GridManager::OnMergeableTriggeredPlayer);
    Listen(hub.OnButtonGOClicked, this, &GridManager::OnButtonGOClicked);
    Listen(hub.OnButtonSpawnMergeableClicked, this, &GridManager::OnButtonSpawnMergeableClicked);
    if (lm.levelSpawner) trMergeableThrash = lm.levelSpawner->trMergeableThrash;
    // Hidden until a battery is picked up.
    if (engine::Transform* bin = trMergeableThrash.Get()) bin->SetLocalScale(engine::Vec3::Zero());
}

void GridManager::Update() {
    // A touch the system cancelled (or one whose end the board could not take) never
    // raises tap up; put the battery back instead of leaving it hovering.
    if (mergeableSelected) {
        // Only the first touch counts as the drag; with no touch at all the battery is not held
        // either.
        bool bHeld = engine::Input::touchCount() > 0 &&
                     engine::Input::GetTouch(0).phase != engine::TouchPhase::Canceled;
        if (!bHeld) CancelDrag();
    }
    // Comes after the check above, so a lost touch is dealt with before the drag moves anything
    // this frame.
    if (CanProcessGridInput()) MoveSelectedMergeable();
}

// ---- Layout -----------------------------------------------------------------------------

SaveDataLimits GridManager::SaveLimitsFor(const GridMetaSO& meta) {
    // Rows may reach the largest count the start size or a level step gives, while columns have
    // one permitted value, because no level rule changes them.
    return SaveDataLimits{BoardLayout::MostRows(meta), meta.nStartColumns};
}

// Settles the board's size and makes an empty grid with a new holder; Spawn adds the cells. Later
// sources override earlier ones: the definition's start size, then rows and cols, then the level
// rule, which touches rows alone. With a 3 x 5 start, a saved 4 x 5 and a level rule of 6, the
// board becomes 6 x 5. A null meta keeps the definition and size already held.
void GridManager::Initialize(const GridMetaSO* meta, int rows, int cols) {
    if (meta) {
        gridMeta = *meta;
        nRows = meta->nStartRows;
        nColumns = meta->nStartColumns;
    }
    // The pair is taken only as a whole; one value below 1 leaves both as they were.
    if (rows >= 1 && cols >= 1) {
        nRows = rows;
        nColumns = cols;
    }
    if (int levelRows = BoardLayout::RowsForLevel(gridMeta, LevelNumber()); levelRows > 0)
        nRows = levelRows;
    // A negative count would turn into a huge size_t in the vector sizes below.
    nRows = std::max(nRows, 0);
    nColumns = std::max(nColumns, 0);

    // The handles start empty, so CellAt returns null for each cell until Spawn has filled it in.
    grid.emplace(static_cast<size_t>(nRows),
                 std::vector<engine::Handle<GridCellController>>(static_cast<size_t>(nColumns)));
    board_ = MergeBoard(nRows, nColumns);
    if (engine::Object* old = goGridHolder.Get()) scene().Destroy(*old);
    engine::Object& holder = scene().CreateObject("GridHolder");
    holder.transform().SetPosition(engine::Vec3::Zero());
    if (engine::Transform* platform = LevelManager::Get().trLevelPlatformHolder)
        holder.transform().SetParent(platform, true);
    goGridHolder = &holder;
}

// Builds the whole board in a fixed order: check the save, settle the size, make the cells, lay
// the slab, put the saved batteries back and announce the result. A save that does not fit is
// dropped, and the board then starts empty at the caller's size.
void GridManager::Spawn(const GridMetaSO* meta, std::optional<SaveData> saveData, int rows,
                        int cols) {
    if (saveData) {
        // The spawner refuses damaged saves before they get here; this keeps a board built
        // from any other caller within what a board can be.
        const GridMetaSO& def = meta ? *meta : gridMeta;
        // Limits come from the incoming definition when there is one, since gridMeta is replaced
        // only later, in Initialize.
        SaveDataLimits limits = SaveLimitsFor(def);
        if (saveData->nRows < 1 || saveData->nRows > limits.nMaxRows ||
            saveData->nColumns != limits.nColumns) {
            engine::Log("GridManager: saved board of " + std::to_string(saveData->nRows) + " x " +
                        std::to_string(saveData->nColumns) + " does not fit; starting empty");
            saveData.reset();
        }
    }
    // The save's size replaces the caller's, though the level rule in Initialize can still change
    // the rows.
    if (saveData) {
        rows = saveData->nRows;
        cols = saveData->nColumns;
    }
    Initialize(meta, rows, cols);

    const BoardLayout layout(gridMeta);
    engine::Transform& holder = goGridHolder->transform();
    for (int r = 0; r < nRows; ++r) {
        for (int c = 0; c < nColumns; ++c) {
            engine::Object& go = gridMeta.cellControllerPrefab
                                     ? engine::Instantiate(gridMeta.cellControllerPrefab, scene())
                                     : scene().CreateObject("GridCell");
            // Works for a cell template with the controller already on it and for the bare object
            // made when there is no template.
            auto* cell = go.GetOrAddComponent<GridCellController>();
            (*grid)[static_cast<size_t>(r)][static_cast<size_t>(c)] = cell;
            go.transform().SetPosition(layout.CellPosition(r, c));
            // Width and depth come from the layout, but the template keeps its own height scale.
            go.transform().SetLocalScale(layout.CellScale(go.transform().localScale().y));
            go.transform().SetParent(&holder, true);
            cell->SetGridCoord(engine::Vec2i{r, c});
        }
    }
    // A board without cells gets no slab: the layout would compute with a count of minus one.
    if (gridMeta.boardBasePrefab && nRows > 0 && nColumns > 0) {
        engine::Object& base = engine::Instantiate(gridMeta.boardBasePrefab, scene());
        base.transform().SetPosition(layout.BasePosition(nRows, nColumns));
        base.transform().SetLocalScale(layout.BaseScale(nRows, nColumns));
        base.transform().SetParent(&holder, true);
    }
    // Batteries need the finished grid, because each finds its cell through CellAt. They are in
    // place before GridSpawned, so listeners see a filled board.
    if (saveData) SpawnSavedMergeables(*saveData);
    Hub().GridSpawned(this);
}

void GridManager::SpawnSavedMergeables(const SaveData& saveData) {
    if (!grid) return;
    for (const SavedBattery& saved : MergeBoard::SavedBatteries(saveData)) {
        GridCellController* cell = CellAt(saved.cell.row, saved.cell.column);
        if (!cell) continue;  // beyond the current board
        // The cell is looked up first, so no battery is made that would have nowhere to stand.
        MergeableController* m = SpawnMergeableOfLevel(saved.level);
        if (!m) continue;
        (void)board_.Place(saved.cell, saved.level);
        PutOnCell(*cell, *m);
    }
}

SaveData GridManager::BuildSaveData() const {
    // Works on a copy and leaves board_ as it is. The levels lie row by row: with 5 columns, row 2
    // column 3 is entry 2 * 5 + 3 = 13.
    SaveData data = board_.ToSaveData();
    // A battery destroyed from outside (the level being cleared) has left its cell.
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < nColumns; ++c)
            if (!GetMergeableAtCellCoordinate(r, c))
                data.listMergeableLevels[static_cast<size_t>(r * nColumns + c)] =
                    MergeBoard::kEmpty;
    return data;
}

// Empties board_ cells whose battery no longer exists. Without it such a cell would still count as
// busy in board_, and the search for a free cell would pass over it.
void GridManager::ForgetGoneBatteries() {
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < nColumns; ++c)
            if (board_.IsBusy({r, c}) && !GetMergeableAtCellCoordinate(r, c))
                (void)board_.Bin({r, c});
}

void GridManager::PutOnCell(GridCellController& cell, MergeableController& m) {
    // The coordinate is written before SetMergeable raises its hub event. The battery keeps it
    // after leaving the cell, and OnMergeableTriggeredPlayer reads it during the run.
    m.SetGridCoord(cell.GetGridCoord());
    cell.SetMergeable(&m);
}

// Moves a battery to a cell, or puts down one that stands nowhere yet. The old cell is vacated in
// both records before the new one is filled, so the battery is never listed twice; putting it back
// on its own cell clears that cell and fills it again.
void GridManager::Place(MergeableController& m, engine::Vec2i v2iCell) {
    GridCellController* cell = CellAt(v2iCell.x, v2iCell.y);
    ENGINE_ASSERT(cell && Owns(&m) && (cell->IsAvailable() || cell->GetMergeable() == &m),
                  "Place puts one of this board's batteries on a free cell of its own");
    // A vanished battery could still occupy the target in board_ although the cell itself looks
    // available.
    ForgetGoneBatteries();
    if (GridCellController* from = GetGridCellOfMergeable(&m)) {
        (void)board_.Bin(CellCoordOf(*from));
        from->SetMergeable(nullptr);
    }
    (void)board_.Place(CellCoordOf(*cell), m.GetLevel());
    PutOnCell(*cell, m);
}

// ---- Batteries ----------------------------------------------------------------------------

const MergeableSO* GridManager::GetMergeableOfLevel(int nLevel) const {
    const auto& defs = LevelManager::Get().listMergeables;
    if (defs.empty()) return nullptr;
    const MergeableSO* candidate = nullptr;
    // The first definition with the exact level wins; null entries are skipped.
    for (const MergeableSO* def : defs)
        if (def && def->nLevel == nLevel) {
            candidate = def;
            break;
        }
    // An exact match counts only up to the list's length. Otherwise the level's remainder is the
    // index: with 10 entries, level 12 picks index 2. The entry found this way may be null, which
    // SpawnMergeableOfLevel checks.
    long long count = static_cast<long long>(defs.size());
    if (nLevel <= count && candidate) return candidate;
    // Beyond the list the definitions repeat; the battery keeps its own level.
    long long i = static_cast<long long>(nLevel) % count;
    // The remainder keeps the sign in C++: -3 % 10 is -3, and adding 10 gives the valid index 7.
    if (i < 0) i += count;
    return defs[static_cast<size_t>(i)];
}

int GridManager::GetCurrentMergeableSpawnLevel() const {
    return InventoryManager::Get().GetMergeableSpawnGoalLevel();
}

// Makes a battery and adds it to listMergeables, which is what Owns goes by. It touches neither
// cell nor board_; the caller must put the battery down. Null means there is no definition or
// template for the level.
MergeableController* GridManager::SpawnMergeableOfLevel(int nLevel) {
    const MergeableSO* def = GetMergeableOfLevel(nLevel);
    if (!def || !def->mergeablePrefab) return nullptr;
    engine::Object& go = engine::Instantiate(def->mergeablePrefab, scene());
    if (engine::Transform* holder = LevelManager::Get().trLevelDestructiblesHolder)
        go.transform().SetParent(holder, true);
    auto* m = go.GetOrAddComponent<MergeableController>();
    listMergeables.emplace_back(m);
    // The real level goes on the battery itself, because a repeated definition carries a different
    // one. It is set before the label is refreshed, as UpdateLabel is passed no level.
    m->nLevel = nLevel;
    m->UpdateObjectModel(nLevel);
    m->UpdateLabel();
    return m;
}

// Puts a battery of the current spawn level on the first free cell and returns that cell, or null
// when the board is full or no battery could be made. Money is left to the caller.
GridCellController* GridManager::SpawnNextMergeable() {
    ForgetGoneBatteries();
    const std::optional<CellCoord> free = board_.FirstFreeCell();
    GridCellController* cell = free ? CellAt(free->row, free->column) : nullptr;
    if (!cell) return nullptr;
    const int level = GetCurrentMergeableSpawnLevel();
    MergeableController* m = SpawnMergeableOfLevel(level);
    if (!m) return nullptr;  // no definition or template: the cell stays as it was
    (void)board_.Buy(level);
    // Buy is passed a level but no cell, so this relies on it filling the same first free cell
    // found above; nothing in between changes board_.
    PutOnCell(*cell, *m);
    // The event leads to OnMergeableSpawned, which saves. The battery must stand on its cell by
    // then, since BuildSaveData writes a cell without one as empty.
    Hub().MergeableSpawned(m);
    return cell;
}

// Takes a battery off the list at once, then shrinks it and destroys the object when the tween
// ends. Its cell and board_ are not touched here: the cell's handle empties once the object is
// gone, and ForgetGoneBatteries catches board_ up.
void GridManager::RemoveMergeable(MergeableController* mergeable) {
    if (!mergeable) return;
    auto it = std::find(listMergeables.begin(), listMergeables.end(), mergeable);
    if (it == listMergeables.end()) return;  // not ours, or already on its way out
    // Erased before the hub hears of it, so Owns and the counts already exclude it and a second
    // call returns early.
    listMergeables.erase(it);
    if (mergeableSelected == mergeable) mergeableSelected = nullptr;
    Hub().MergeableDestroyed(mergeable);
    mergeable->ToggleMovement(false);
    // Shrinking, it takes no more contacts or hub events.
    mergeable->SetEnabled(false);
    // The qualified name runs the base component's version, whatever the battery class declares
    // under the same name.
    mergeable->engine::Component::SetEnabled(false);
    auto& tweens = scene().tweens();
    engine::Transform& tr = mergeable->transform();
    // Tweens already running on this transform are finished first, so none competes with the
    // shrink.
    tweens.Complete(&tr);
    // Clearing the level may destroy the object during the shrink; the handle is then empty and
    // the callback does nothing.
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
    // Every lookup by coordinate comes through here, so out-of-range values, or a grid not built
    // yet, give null instead of a bad index.
    if (!grid || r < 0 || c < 0 || r >= static_cast<int>(grid->size())) return nullptr;
    const auto& row = (*grid)[static_cast<size_t>(r)];
    if (c >= static_cast<int>(row.size())) return nullptr;
    return row[static_cast<size_t>(c)].Get();
}

bool GridManager::Owns(const MergeableController* m) const {
    // Hub events are not addressed to one board. A battery from elsewhere, or one already being
    // removed, is not in the list and is ignored.
    return m && std::find(listMergeables.begin(), listMergeables.end(), m) != listMergeables.end();
}

bool GridManager::IsOwnCell(const GridCellController* cell) const {
    // The coordinate alone would not do, as another board has a cell with the same one; the cell
    // found there must be this very object.
    return cell && CellAt(cell->v2iGridCoord.x, cell->v2iGridCoord.y) == cell;
}

std::vector<GridCellController*> GridManager::GetCells() const {
    std::vector<GridCellController*> cells;
    ForEachCell([&cells](GridCellController* cell) { cells.push_back(cell); });
    return cells;
}

std::vector<GridCellController*> GridManager::GetAvailableCells() const {
    std::vector<GridCellController*> cells = GetCells();
    // A cell whose battery was destroyed counts as available, because its handle is empty.
    std::erase_if(cells, [](GridCellController* c) { return !c->IsAvailable(); });
    return cells;
}

std::vector<GridCellController*> GridManager::GetBusyCells() const {
    std::vector<GridCellController*> cells = GetCells();
    std::erase_if(cells, [](GridCellController* c) { return c->IsAvailable(); });
    return cells;
}

int GridManager::GetAvailableCellsCount() const {
    return static_cast<int>(GetAvailableCells().size());
}

int GridManager::GetBusyCellsCount() const {
    return static_cast<int>(GetBusyCells().size());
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
        // Empty cells are dropped before the level is read, so the result holds busy cells only.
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

// Searches the cells rather than trusting the battery's own coordinate, which stays set after it
// has left. During the run the cells are freed, so the answer is null.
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
        // Furthest means the largest z. On a tie the battery earlier in the list stays.
        if (!best || m->transform().position().z > best->transform().position().z) best = m;
    }
    return best;
}

MergeableController* GridManager::GetMergeableAtMaxLevel() const {
    MergeableController* best = nullptr;
    for (const auto& h : listMergeables) {
        MergeableController* m = h.Get();
        if (!m) continue;
        // Among equal levels the one earliest in the list is returned.
        if (!best || m->GetLevel() > best->GetLevel()) best = m;
    }
    return best;
}

CellCoord GridManager::CellCoordOf(const GridCellController& cell) {
    // In a grid coordinate x is the row and y the column.
    return CellCoord{cell.v2iGridCoord.x, cell.v2iGridCoord.y};
}

bool GridManager::CanProcessGridInput() const {
    // Guards both dragging and buying: outside the merge stage, or while the game is not playing,
    // the board ignores them.
    return LevelManager::Get().stage == Stage::Merge && GameMotor::Get().IsPlaying();
}

// ---- Hub handlers -------------------------------------------------------------------------

void GridManager::OnPrepareNewGame(bool /*bIsRematch*/) {
    // Each removal changes the list: walk a copy.
    std::vector<engine::Handle<MergeableController>> snapshot = listMergeables;
    // A handle may be empty by now; RemoveMergeable returns on null.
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
    // One unit above the battery's position.
    PlayPooledEffect(strLayerVFXMerge, mergeableNew->transform().position() + engine::Vec3::Up());
}

void GridManager::OnMergeableConsumed(MergeableController* mergeable) {
    if (!Owns(mergeable)) return;
    // Removed first, so the camera cannot pick this battery again. If none is left, the camera
    // keeps its target.
    RemoveMergeable(mergeable);
    UpdateCameraFollowingTarget();
}

void GridManager::OnMergeableTriggeredPlayer(MergeableController* mergeable) {
    if (!Owns(mergeable)) return;
    // Sent before the removal, while the battery is still on the list and not yet switched off.
    Hub().MergeableActivatedPlayerSubCharacter(mergeable->GetGridCoord(), mergeable->GetLevel());
    RemoveMergeable(mergeable);
    // The battery just removed is already uncounted although it is still shrinking, so zero here
    // means it was the last one.
    if (GetMergeablesCount() > 0) {
        // The camera stays on a battery that is still running.
        UpdateCameraFollowingTarget();
        return;
    }
    LevelManager& lm = LevelManager::Get();
    // The level's own player comes first, then the global instance; with neither, the stage
    // changes but the camera stays where it is.
    PlayerController* player = lm.player ? lm.player.Get() : PlayerController::Instance();
    if (player) CameraController::Get().SetPlayer(&player->object(), false);
    lm.SetStage(Stage::LevelRun);
}

void GridManager::OnButtonGOClicked() {
    // The play view leaves the merge stage just before it raises GO. A second GO, or one
    // on an empty board or outside play, finds nothing to send.
    LevelManager& lm = LevelManager::Get();
    if (!GameMotor::Get().IsPlaying()) return;
    if (lm.stage != Stage::Merge && lm.stage != Stage::PreRun) return;
    // Counts busy cells, not batteries. After the first GO the batteries still exist but their
    // cells are free, and that is what stops a second press.
    if (GetBusyCellsCount() == 0) return;
    if (lm.stage == Stage::Merge) lm.SetStage(Stage::PreRun);
    CancelDrag();

    // Must come before FreeCellMergeables: once the cells are empty, BuildSaveData would write an
    // empty board.
    SaveGrid();
    if (lm.levelSpawner) lm.levelSpawner->UpdatePreRunObstacleLevels();
    FreeCellMergeables();
    UpdateCameraFollowingTarget();
    Hub().PreRunStarted();
}

void GridManager::FreeCellMergeables() {
    // The batteries keep their columns (set when they were put down) for the run.
    board_.Clear();
    // GetBusyCells returns its own list, so emptying cells while walking it is fine. Each emptied
    // cell is announced through the hub.
    for (GridCellController* cell : GetBusyCells()) cell->SetMergeable(nullptr);
}

void GridManager::UpdateCameraFollowingTarget() {
    if (MergeableController* m = GetFurthermostMergeable())
        CameraController::Get().SetPlayer(&m->object(), false);
}

void GridManager::OnButtonSpawnMergeableClicked() {
    if (!CanProcessGridInput()) return;
    InventoryManager& inv = InventoryManager::Get();
    // Worked out once, before the spawn, so the amount checked is the amount charged even though
    // the purchase moves the goal on.
    double cost = LevelManager::Get().CalculateCostForNextMergeableSpawn();
    if (!inv.HasEnoughMoney(cost)) return;
    GridCellController* cell = SpawnNextMergeable();
    // A full board or a missing definition ends here, before any money is taken.
    if (!cell || cell->IsAvailable()) return;
    inv.IncreaseMoneyAmount(-cost);
    inv.IncreaseMergeableSpawnGoalSpawnedAmount(1);
    // Exactly equal: the purchase that completes a goal still bought the old level.
    long long goal = static_cast<long long>(inv.GetMergeableSpawnGoalLevel()) * 50;
    // A goal takes 50 purchases per level: at level 3 the 150th raises the level to 4 and restarts
    // the count at 0. The product is widened first, so a large level cannot overflow int.
    if (goal == inv.GetMergeableSpawnGoalSpawnedAmount()) {
        inv.IncreaseMergeableSpawnGoalLevel(1);
        inv.SetMergeableSpawnGoalSpawnedAmount(0);
    }
    // Raised last, so listeners read the money and goal as they stand after the purchase.
    Hub().MergeableBought(cell->GetMergeable());
}

// ---- Helpers ------------------------------------------------------------------------------

void GridManager::SaveGrid() {
    // The spawner does the saving; with none in the scene nothing is saved.
    if (LevelSpawner* spawner = LevelManager::Get().levelSpawner) spawner->SaveGrid();
}

void GridManager::PlayPooledEffect(const std::string& strLayer, engine::Vec3 v3Pos) {
    // The pool may have nothing to give, and the effect is then skipped.
    if (engine::Object* vfx = PoolingManager::Get().GetPooledObject(strLayer)) {
        // Positioned before being switched on, so it does not appear where it was last used.
        vfx->transform().SetPosition(v3Pos);
        vfx->SetActive(true);
    }
}

}  // namespace game
