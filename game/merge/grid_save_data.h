#pragma once
// The saved board: rows, columns and one battery level per cell in row-major order (0 = empty),
// stored as compact JSON under "SavedGrid".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"

namespace game {

struct SaveData {
    int32_t nRows = 0;
    int32_t nColumns = 0;
    std::vector<int32_t> listMergeableLevels;
    bool operator==(const SaveData&) const = default;
};

// {"nRows":3,"nColumns":5,"listMergeableLevels":[2,1,0,...]}: compact, keys in this order.
std::string ToJson(const SaveData& data);

// What a saved board may claim before it is taken for damaged.
struct SaveDataLimits {
    int32_t nMaxRows = 5;  // the largest board the level rule makes
    int32_t nColumns = 5;  // the board's start columns: each saved column has a sub-character
    // A battery level past this either way is held to it: a level plus a merge, a run's powers
    // or a gate's value stays a 32-bit int.
    int32_t nMaxLevel = 1000000;
};

// A board read back, with the battery levels held to the limit on the way.
struct SaveDataRead {
    SaveData data;
    int nClampedLevels = 0;
};

// Reads the keys in any order; a missing key keeps its default. Levels beyond the cells are
// dropped while reading, so a huge list never costs more than a real board.
// Fails, saying why, on a text that is not a board this game could have saved.
engine::Result<SaveDataRead> ParseSaveData(std::string_view text, const SaveDataLimits& limits);

}  // namespace game
