/*
 * Turns the grid definition's cell size and gaps into world positions and scales for the cells and
 * the slab. Neighbours stand one size plus one offset apart, columns along x and rows along z.
 */
#include "game/merge/board_layout.h"

#include <algorithm>

namespace game {

namespace {
constexpr float kBaseMargin = 0.35f;
}

BoardLayout::BoardLayout(const GridMetaSO& meta)
    : w_(meta.fWidth),
      h_(meta.fHeight),
      ho_(meta.fHorizontalOffset),
      vo_(meta.fVerticalOffset),
      x0_(0) {
    // Integer division: 5 columns give -2, putting column 2 at x 0; 4 columns also give -2,
    // leaving the middle half a step left of 0.
    const float s = static_cast<float>(-(meta.nStartColumns / 2));
    x0_ = w_ * s + ho_ * s;
}

int BoardLayout::RowsForLevel(const GridMetaValues& meta, int nLevelNumber) {
    return ValueAtLevel(meta.aRowsFromLevel, nLevelNumber, 0);
}

int BoardLayout::MostRows(const GridMetaValues& meta) {
    int most = meta.nStartRows;
    for (const LevelStep& s : meta.aRowsFromLevel) most = std::max(most, s.nValue);
    return most;
}

engine::Vec3 BoardLayout::CellPosition(int row, int column) const {
    const float fr = static_cast<float>(row), fc = static_cast<float>(column);
    return engine::Vec3{x0_ + w_ * fc + ho_ * fc, column % 2 == 0 ? 0.11f : 0.09f,
                        h_ * fr + vo_ * fr};
}

engine::Vec3 BoardLayout::BasePosition(int rows, int columns) const {
    const float fc = static_cast<float>(columns - 1), fr = static_cast<float>(rows - 1);
    return engine::Vec3{x0_ + (w_ + ho_) * fc * 0.5f, 0, (h_ + vo_) * fr * 0.5f};
}

engine::Vec3 BoardLayout::BaseScale(int rows, int columns) const {
    // Needs at least one row and column. Width 1, offset 0.1 and 5 columns make 4.4 + 1 + 0.7 =
    // 6.1.
    const float fc = static_cast<float>(columns - 1), fr = static_cast<float>(rows - 1);
    return engine::Vec3{(w_ + ho_) * fc + w_ + 2 * kBaseMargin, 1,
                        (h_ + vo_) * fr + h_ + 2 * kBaseMargin};
}

}  // namespace game
