#pragma once
// The merge board as rules alone: a grid of cells, each empty or holding a battery of a level,
// and what a player may do with them (buy, merge, move, bin) and how the board is saved. It
// knows no scene: the board component shows it and turns touches into these calls.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"
#include "game/merge/grid_save_data.h"

namespace game {

struct CellCoord {
    int row = 0;
    int column = 0;
    bool operator==(const CellCoord&) const = default;
};

// A battery a saved board holds, where it stands.
struct SavedBattery {
    CellCoord cell;
    int level = 0;
    bool operator==(const SavedBattery&) const = default;
};

class MergeBoard {
  public:
    static constexpr int kEmpty = 0;

    MergeBoard() = default;
    MergeBoard(int rows, int columns);  // all cells empty; a negative size counts as none

    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    bool Contains(CellCoord c) const;
    int LevelAt(CellCoord c) const;  // kEmpty for an empty cell or one off the board
    bool IsFree(CellCoord c) const { return Contains(c) && LevelAt(c) == kEmpty; }
    bool IsBusy(CellCoord c) const { return LevelAt(c) != kEmpty; }
    std::optional<CellCoord> FirstFreeCell() const;  // row by row, left to right
    int BusyCount() const;
    int FreeCount() const { return rows_ * columns_ - BusyCount(); }
    bool IsFull() const { return !FirstFreeCell(); }

    // A bought battery goes into the first free cell.
    engine::Result<CellCoord> Buy(int level);
    // Puts a battery on a free cell: a restored save, or a purchase somewhere else than first.
    engine::Status Place(CellCoord c, int level);
    engine::Status Move(CellCoord from, CellCoord to);
    // Two batteries of one level make one of the next on the cell dropped onto; the cell it
    // came from empties. Gives the new level.
    engine::Status CanMerge(CellCoord from, CellCoord onto) const;
    engine::Result<int> Merge(CellCoord from, CellCoord onto);
    engine::Status Bin(CellCoord c);
    void Clear();  // the batteries leave for the run

    // Rows, columns and one level per cell, row by row.
    SaveData ToSaveData() const;
    std::string ToSaveText() const { return ToJson(ToSaveData()); }
    // The batteries a save holds, row by row: levels past the save's cells and levels below 1
    // (empty cells) are skipped, whatever the board they are restored into.
    static std::vector<SavedBattery> SavedBatteries(const SaveData& data);
    // A board of the save's size holding its batteries.
    static MergeBoard FromSaveData(const SaveData& data);
    static engine::Result<MergeBoard> FromSaveText(std::string_view text,
                                                   const SaveDataLimits& limits);

  private:
    int& Level(CellCoord c) { return levels_[Index(c)]; }
    size_t Index(CellCoord c) const {
        return static_cast<size_t>(c.row) * static_cast<size_t>(columns_) +
               static_cast<size_t>(c.column);
    }

    int rows_ = 0;
    int columns_ = 0;
    std::vector<int> levels_;  // row by row
};

}  // namespace game
