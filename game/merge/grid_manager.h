#pragma once
// The merge board of one level in the scene: it lays out the cells, shows the batteries the
// board model holds, turns touches into the model's moves (buy, drag, merge, bin) and hands
// every battery to the runner once GO is pressed. The rules and the saved text are the
// model's (merge_board.h). The level spawner makes a fresh one per level and keeps the board
// saved between levels.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/physics/physics.h"
#include "game/merge/grid_cell_controller.h"
#include "game/merge/grid_meta_so.h"
#include "game/merge/grid_save_data.h"
#include "game/merge/merge_board.h"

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
    engine::Handle<engine::Transform> trMergeableThrash;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // The largest board this definition can grow to: what a saved board may claim.
    static SaveDataLimits SaveLimitsFor(const GridMetaSO& meta);

    void Initialize(const GridMetaSO* meta, int rows, int cols);
    void Spawn(const GridMetaSO* meta, std::optional<SaveData> saveData, int rows, int cols);
    // The board as "SavedGrid" keeps it: rows, columns, one level per cell (0 = empty).
    SaveData BuildSaveData() const;
    // The rules' view of the board: which cell holds which level.
    const MergeBoard& GetBoard() const { return board_; }
    // Puts one of this board's batteries on one of its cells, leaving the cell it stood on:
    // for tests and tools that set a board up without a finger.
    void Place(MergeableController& m, engine::Vec2i v2iCell);

    int GetRowsCount() const { return nRows; }
    int GetColumsCount() const { return nColumns; }
    const MergeableSO* GetMergeableOfLevel(int nLevel) const;
    // A battery of that level, not yet on a cell and announced to no one.
    MergeableController* SpawnMergeableOfLevel(int nLevel);
    // Row by row.
    std::vector<GridCellController*> GetBusyCells() const;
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
    MergeableController* GetMergeableAtCellCoordinate(int nRow, int nCol) const;
    GridCellController* GetGridCellUnderInput() const;
    MergeableController* GetSelectedMergeable() const { return mergeableSelected.Get(); }
    MergeableController* GetFurthermostMergeable() const;
    MergeableController* GetMergeableAtMaxLevel() const;

  private:
    // The level's events, heard while the board is enabled.
    void OnPrepareNewGame(bool bIsRematch);
    void OnTapDown();
    void OnTapUp();
    void OnMergeableDropped(MergeableController* mergeable);
    void OnMergeableSpawned(MergeableController* mergeable);
    void OnMergeableMerged(MergeableController* mergeableNew);
    void OnMergeableConsumed(MergeableController* mergeable);
    void OnMergeableTriggeredPlayer(MergeableController* mergeable);
    void OnButtonGOClicked();
    void OnButtonSpawnMergeableClicked();

    void SpawnSavedMergeables(const SaveData& saveData);
    int GetCurrentMergeableSpawnLevel() const;
    GridCellController* SpawnNextMergeable();
    std::vector<GridCellController*> GetAvailableCells() const;
    std::vector<GridCellController*> GetCellsAtLevel(int nLevel) const;
    MergeableController* GetMergeableAtCell(const GridCellController* gridCell) const;
    GridCellController* GetGridCellOfMergeable(const MergeableController* mergeable) const;
    // The pointer's ray against a layer mask (negative: the cells); no collider when it hit
    // nothing.
    engine::RaycastHit CastRayToCells(int lm) const;
    void SetSelectedMergeable(MergeableController* mergeable);
    void MoveSelectedMergeable();
    // `cell`: the own cell under the finger (the drop's one ray), or null.
    bool MergeWithBelow(MergeableController* mergeableDropped, GridCellController* cell);
    bool Merge(MergeableController* mergeableDropped, MergeableController* mergeableBelow);
    bool ThrashMergeable(MergeableController* mergeableDropped);
    void RemoveMergeable(MergeableController* mergeable);
    void FreeCellMergeables();
    void UpdateCameraFollowingTarget();
    // On: lights the cells whose battery matches the one picked up; off: every cell idles.
    void HighlightMatches(Highlight highlight);
    bool CanProcessGridInput() const;
    static int LevelNumber();
    static CellCoord CellCoordOf(const GridCellController& cell);
    bool Owns(const MergeableController* m) const;
    bool IsOwnCell(const GridCellController* cell) const;
    GridCellController* CellAt(int r, int c) const;
    void ShowBin();
    void HideBin();
    void TweenBin(engine::Vec3 v3Scale);
    void CancelDrag();
    void SaveGrid();
    void PutOnCell(GridCellController& cell, MergeableController& m);
    // Cells whose battery was destroyed from outside (the level being cleared) are free again.
    void ForgetGoneBatteries();
    void PlayPooledEffect(const std::string& strLayer, engine::Vec3 v3Pos);

    engine::Handle<MergeableController> mergeableSelected;
    engine::LayerMask lmGridCell = 0;
    engine::LayerMask lmMergeableThrash = 0;
    MergeBoard board_;
    bool bDropPutsBack_ = false;  // the drop being handled is a cancelled touch
};

}  // namespace game
