#pragma once
// The board's layout: start size, cell size and gaps, the cell template, and the numbers the
// pre-run road is measured from.
#include <cstdint>
#include <vector>

#include "engine/core/prefab.h"
#include "game/util/level_steps.h"

namespace game {

// The numbers of the board's definition, which a tuning file may change.
struct GridMetaValues {
    int nStartRows = 2;               // before the level rule grows the board
    int nStartColumns = 5;            // also fixes the first column's x
    float fWidth = 1.8f;              // cell size along x, and the cell's x scale
    float fHeight = 1.8f;             // cell size along z, and the cell's z scale
    float fHorizontalOffset = -0.2f;  // added to the column pitch; negative: cells overlap
    float fVerticalOffset = -0.2f;    // added to the row pitch
    // Reals despite the prefix: distances along z for the pre-run road.
    float nPreRunRoadStartOffset = 5.0f;  // from five row pitches ahead of the board
    float nPreRunRoadEndOffset = 20.0f;   // from the last block row to the finish line
    // A new battery costs nMergeableSpawnPricePerGoalLevel x the stored spawn goal level plus
    // nMergeableSpawnPriceBase.
    int32_t nMergeableSpawnPriceBase = 50;
    int32_t nMergeableSpawnPricePerGoalLevel = 50;
    // The level rule: the board's rows from each level on (before the first, nStartRows).
    std::vector<LevelStep> aRowsFromLevel = {{5, 3}, {10, 4}, {15, 5}};
};

struct GridMetaSO : GridMetaValues {
    engine::Prefab cellControllerPrefab;              // copied for every cell
    engine::Prefab boardBasePrefab;                   // one unit slab under all the cells
    std::vector<engine::Prefab> listPreRunObstacles;  // each builds a PreRunObstacle
};

}  // namespace game
