#pragma once
// Where the board's pieces stand in the world: each cell from its row and column, and the slab
// under them all. Plain numbers from the board's definition, so the scene and the tools that
// aim at a cell agree.
#include "engine/core/math.h"
#include "game/merge/grid_meta_so.h"

namespace game {

class BoardLayout {
  public:
    explicit BoardLayout(const GridMetaSO& meta);

    // Rows the level rule gives the board; 0 leaves the count as it was.
    static int RowsForLevel(const GridMetaValues& meta, int nLevelNumber);
    // The most rows the level rule or the start size gives a board.
    static int MostRows(const GridMetaValues& meta);

    // Odd columns sit a little lower, so neighbouring tiles never fight over one depth.
    engine::Vec3 CellPosition(int row, int column) const;
    engine::Vec3 CellScale(float fHeightScale) const { return {w_, fHeightScale, h_}; }
    // Under the cells with a margin all round: the board reads as one dark piece.
    engine::Vec3 BasePosition(int rows, int columns) const;
    engine::Vec3 BaseScale(int rows, int columns) const;

  private:
    float w_, h_, ho_, vo_;
    float x0_;  // the first column's x: the start columns centred on the road
};

}  // namespace game
