/*
 * Holds the board as a flat, row-major list of levels in which 0 marks an empty cell, and applies
 * the moves to it. Each move checks its cells first and returns a failure with a reason before
 * anything is written, so a refused move leaves the board unchanged. Buying builds on the first
 * free cell and placing; merging builds on a check that callers can also run alone. Saves are
 * rebuilt through the same placing rule.
 */
#include "game/merge/merge_board.h"

#include <algorithm>
#include <limits>

namespace game {

namespace {
std::string Where(CellCoord c) {
    return "cell " + std::to_string(c.row) + "," + std::to_string(c.column);
}
}  // namespace

// The list is sized from the clamped members, which are declared, and so initialised, before it. A
// size of -1 x 5 gives a board without cells.
MergeBoard::MergeBoard(int rows, int columns)
    : rows_(std::max(rows, 0)),
      columns_(std::max(columns, 0)),
      levels_(static_cast<size_t>(rows_) * static_cast<size_t>(columns_), kEmpty) {}

bool MergeBoard::Contains(CellCoord c) const {
    return c.row >= 0 && c.column >= 0 && c.row < rows_ && c.column < columns_;
}

// A cell off the board reads as empty, so IsBusy is false there; IsFree has to ask Contains as
// well.
int MergeBoard::LevelAt(CellCoord c) const {
    return Contains(c) ? levels_[Index(c)] : kEmpty;
}

std::optional<CellCoord> MergeBoard::FirstFreeCell() const {
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c)
            if (IsFree({r, c})) return CellCoord{r, c};
    return std::nullopt;
}

int MergeBoard::BusyCount() const {
    return static_cast<int>(
        std::count_if(levels_.begin(), levels_.end(), [](int n) { return n != kEmpty; }));
}

engine::Result<CellCoord> MergeBoard::Buy(int level) {
    std::optional<CellCoord> cell = FirstFreeCell();
    if (!cell) return engine::Fail("the board is full");
    // The first free cell is known to be good, so this fails only for a level below 1.
    if (engine::Status placed = Place(*cell, level); !placed) return placed;
    return *cell;
}

engine::Status MergeBoard::Place(CellCoord c, int level) {
    // Level 0 is the empty mark: a battery stored with it would vanish from the board.
    if (level < 1) return engine::Fail("no battery has level " + std::to_string(level));
    if (!Contains(c)) return engine::Fail(Where(c) + " is off the board");
    if (IsBusy(c)) return engine::Fail(Where(c) + " is taken");
    Level(c) = level;
    return {};
}

engine::Status MergeBoard::Move(CellCoord from, CellCoord to) {
    if (!IsBusy(from)) return engine::Fail(Where(from) + " holds no battery");
    if (!Contains(to)) return engine::Fail(Where(to) + " is off the board");
    // This also refuses a move onto the same cell, as the source is known to be busy. Without it,
    // the clearing below would wipe the battery.
    if (IsBusy(to)) return engine::Fail(Where(to) + " is taken");
    Level(to) = LevelAt(from);
    Level(from) = kEmpty;
    return {};
}

engine::Status MergeBoard::CanMerge(CellCoord from, CellCoord onto) const {
    // Without this test a single battery would pass as a pair of equal levels.
    if (from == onto) return engine::Fail("a battery does not merge with itself");
    if (!IsBusy(from)) return engine::Fail(Where(from) + " holds no battery");
    if (!IsBusy(onto)) return engine::Fail(Where(onto) + " holds no battery");
    const int a = LevelAt(from), b = LevelAt(onto);
    if (a != b)
        return engine::Fail("levels " + std::to_string(a) + " and " + std::to_string(b) +
                            " do not merge");
    // Levels have no top, but they are 32-bit: the very last one has no next.
    if (a == std::numeric_limits<int>::max())
        return engine::Fail("level " + std::to_string(a) + " has no next");
    return {};
}

engine::Result<int> MergeBoard::Merge(CellCoord from, CellCoord onto) {
    if (engine::Status can = CanMerge(from, onto); !can) return can;
    const int next = LevelAt(onto) + 1;
    Level(from) = kEmpty;
    Level(onto) = next;
    return next;
}

engine::Status MergeBoard::Bin(CellCoord c) {
    if (!IsBusy(c)) return engine::Fail(Where(c) + " holds no battery");
    Level(c) = kEmpty;
    return {};
}

void MergeBoard::Clear() {
    std::fill(levels_.begin(), levels_.end(), kEmpty);
}

SaveData MergeBoard::ToSaveData() const {
    return SaveData{rows_, columns_, std::vector<int32_t>(levels_.begin(), levels_.end())};
}

// Turns list positions back into cells: with 5 columns, index 7 is row 1, column 2.
std::vector<SavedBattery> MergeBoard::SavedBatteries(const SaveData& data) {
    std::vector<SavedBattery> out;
    if (data.nRows < 1 || data.nColumns < 1) return out;
    const size_t cells = static_cast<size_t>(data.nRows) * static_cast<size_t>(data.nColumns);
    // A list shorter than the board leaves the remaining cells empty; a longer one is cut off at
    // the last cell.
    const size_t n = std::min(cells, data.listMergeableLevels.size());
    const size_t columns = static_cast<size_t>(data.nColumns);
    for (size_t i = 0; i < n; ++i) {
        const int level = data.listMergeableLevels[i];
        if (level < 1) continue;
        out.push_back(
            {CellCoord{static_cast<int>(i / columns), static_cast<int>(i % columns)}, level});
    }
    return out;
}

MergeBoard MergeBoard::FromSaveData(const SaveData& data) {
    MergeBoard board(data.nRows, data.nColumns);
    // Placing cannot fail here: the board is new, each cell comes up once and within bounds, and
    // levels below 1 were skipped.
    for (const SavedBattery& b : SavedBatteries(data)) (void)board.Place(b.cell, b.level);
    return board;
}

engine::Result<MergeBoard> MergeBoard::FromSaveText(std::string_view text,
                                                    const SaveDataLimits& limits) {
    auto parsed = ParseSaveData(text, limits);
    if (!parsed) return parsed.status();
    // The count of clamped levels is dropped here; a caller that needs it calls ParseSaveData
    // itself.
    return FromSaveData(parsed->data);
}

}  // namespace game
