#pragma once
// The merge board of one level: its cells, the batteries on it, buying, dragging, merging,
// the bin, and the hand-off of every battery to the runner once GO is pressed. The level
// spawner makes a fresh one per level and keeps the board's layout saved between levels.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/physics/physics.h"
#include "game/merge/grid_meta_so.h"
#include "game/merge/grid_save_data.h"

namespace engine {
class Object;
class Transform;
}  // namespace engine

namespace game {

class GridCellController;
class MergeableController;
struct MergeableSO;

class GridManager : public engine::Component {
  public:
    static inline const std::string strLayerVFXMerge = "VFX_Merge";
    static inline const std::string strLayerVFXMoneySplash = "VFX_Money_Splash";
    static constexpr float kDragHoverHeight = 1.5f;     // above the cell while dragged
    static constexpr float kThrashTweenSeconds = 0.5f;  // the bin popping in and out
    static constexpr engine::Vec3 kThrashShownScale{1.5f, 1, 1.5f};
    static constexpr float kRemoveShrinkSeconds = 0.25f;

    int nRows = 2;
    int nColumns = 5;
    GridMetaSO gridMeta;
    engine::Handle<engine::Object> goGridHolder;
    // [row][column]; absent until Initialize.
    std::optional<std::vector<std::vector<engine::Handle<GridCellController>>>> grid;
    std::vector<engine::Handle<MergeableController>> listMergeables;  // creation order
    engine::Handle<MergeableController> mergeableSelected;
    engine::Handle<engine::Transform> trMergeableThrash;
    engine::LayerMask lmGridCell = 0;
    engine::LayerMask lmMergeableThrash = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The largest board this definition can grow to: what a saved board may claim.
    static SaveDataLimits SaveLimitsFor(const GridMetaSO& meta);

    void Initialize(const GridMetaSO* meta, int rows, int cols);
    void Spawn(const GridMetaSO* meta, std::optional<SaveData> saveData, int rows, int cols);
    void SpawnSavedMergeables(const SaveData& saveData);
    // The board as "SavedGrid" keeps it: rows, columns, one level per cell (0 = empty).
    SaveData BuildSaveData() const;

    int GetRowsCount() const { return nRows; }
    int GetColumsCount() const { return nColumns; }
    const MergeableSO* GetMergeableOfLevel(int nLevel) const;
    int GetCurrentMergeableSpawnLevel() const;
    MergeableController* SpawnMergeableOfLevel(int nLevel, bool bTriggerEvents);
    GridCellController* SpawnNextMergeable();
    GridCellController* GetFirstAvailableCell() const;
    std::vector<GridCellController*> GetAvailableCells(bool bRandomizeOrder) const;
    std::vector<GridCellController*> GetBusyCells(bool bRandomizeOrder) const;
    int GetAvailableCellsCount() const;
    int GetBusyCellsCount() const;
    int GetMergeablesCount() const;
    std::vector<GridCellController*> GetCells() const;
    // Each cell, row by row, without building a list: for readers that run every frame.
    template <class F>
    void ForEachCell(F&& f) const {
        if (!grid) return;
        for (const auto& row : *grid)
            for (const auto& h : row)
                if (GridCellController* cell = h.Get()) f(cell);
    }
    std::vector<GridCellController*> GetCellsAtLevel(int nLevel) const;
    MergeableController* GetMergeableAtCell(const GridCellController* gridCell) const;
    MergeableController* GetMergeableAtCellCoordinate(int nRow, int nCol) const;
    GridCellController* GetGridCellOfMergeable(const MergeableController* mergeable) const;
    // The pointer's ray against a layer mask (negative: the cells); no collider when it hit
    // nothing.
    engine::RaycastHit CastRayToCells(int lm) const;
    GridCellController* GetGridCellUnderInput() const;
    void SetSelectedMergeable(MergeableController* mergeable);
    MergeableController* GetSelectedMergeable() const { return mergeableSelected.Get(); }
    void MoveSelectedMergeable();
    bool MergeWithBelow(MergeableController* mergeableDropped);
    bool Merge(MergeableController* mergeableDropped, MergeableController* mergeableBelow);
    bool ThrashMergeable(MergeableController* mergeableDropped);
    void RemoveMergeable(MergeableController* mergeable);
    void FreeCellMergeables();
    void UpdateColumnDatasOfMergeables();
    MergeableController* GetFurthermostMergeable() const;
    MergeableController* GetMergeableAtMaxLevel() const;
    void UpdateCameraFollowingTarget();
    void ToggleMergeablesHighlight(bool bEnable);
    bool CanProcessGridInput() const;

    // Handlers.
    void OnPrepareNewGame(bool bIsRematch);
    void OnTapDown();
    void OnTapUp();
    void OnMergeableSelected(MergeableController*) {}
    void OnMergeableDropped(MergeableController* mergeable);
    void OnMergeableSpawned(MergeableController* mergeable);
    void OnMergeableMerged(MergeableController* mergeableNew);
    void OnMergeableConsumed(MergeableController* mergeable);
    void OnMergeableTriggeredPlayer(MergeableController* mergeable);
    void OnButtonGOClicked();
    void OnButtonSpawnMergeableClicked();

  private:
    void Subscribe(bool on);
    bool Owns(const MergeableController* m) const;
    bool IsOwnCell(const GridCellController* cell) const;
    GridCellController* CellAt(int r, int c) const;
    void ToggleThrash(bool bShow);
    void CancelDrag();
    void SaveGrid();
    void PlayPooledEffect(const std::string& strLayer, engine::Vec3 v3Pos);

    bool bDropPutsBack_ = false;  // the drop being handled is a cancelled touch
};

}  // namespace game
