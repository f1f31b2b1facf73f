#pragma once
// The numbers the spawner draws a level's content with: where content stops, the lanes, how
// often each kind of gate and block comes up, and the gate options' charges. The defaults are
// the shipped game's; a tuning file may change them.
#include <cstdint>
#include <vector>

#include "game/util/level_steps.h"

namespace game {

struct LevelContentTable {
    float fContentStopsBeforeRoadEnd = 8;  // world units before the main road's end
    float fBonusItemLastPercent = 0.96f;   // share of the road past which no bonus block stands
    std::vector<float> afBonusItemLanes = {-2.75f, 0.0f, 2.75f};  // sideways, world units
    int32_t nBonusItemsFromLevel = 2;  // first level whose spawn steps may hold bonus blocks
    float fBonusItemChance = 0.25f;    // a step's draw at or below it places a bonus block
    float fMovingGateChance = 0.5f;    // a gate's draw at or below it makes the gate move
    float fPositiveGateAbove = 0.5f;   // a draw above it makes a gate option positive
    int32_t nDoubleShotFromLevel = 4;  // first level with double-shot options
    float fDoubleShotFrom = 0.9f;      // an option draw from here up is a double shot
    float fExtraRangeFrom = 0.6f;      // from here up (below the double shot) extra range
    float fExtraFireRateFrom = 0.3f;   // from here up extra fire rate; below it extra power
    int32_t nPositiveCoefficientMin = 3;
    int32_t nPositiveCoefficientMax = 10;
    int32_t nNegativeCoefficientMin = -10;
    int32_t nNegativeCoefficientMax = 1;  // a drawn zero reads as one
    int32_t nGateOptionCapacityMin = 5;   // charge an option holds, drawn from min to max
    int32_t nGateOptionCapacityMax = 24;
    float fGateOptionStartsFullFrom = 0.5f;  // an option draw from here up starts full
    float fPreRunBlockRaisedFrom = 0.8f;     // a block draw from here up may exceed level 1
    int32_t nEndLineDamageLevelStep = 5;     // between neighbouring level-end lines
    // m from each level on: a level's pre-run road has m to 2m rows of blocks (before the
    // first step, the first step's m).
    std::vector<LevelStep> aPreRunRowsFromLevel = {{1, 3}, {5, 6}, {10, 10}, {15, 14}};
};

}  // namespace game
