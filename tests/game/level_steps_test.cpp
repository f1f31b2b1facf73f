/*
 * Checks that ValueAtLevel picks the value of the highest step at or below a level, or the given
 * fallback when there is none, whatever order the steps are listed in.
 */
#include "game/util/level_steps.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using game::LevelStep;
using game::ValueAtLevel;

TEST(LevelSteps, EachStepHoldsFromItsLevelUntilALaterOne) {
    const std::vector<LevelStep> board = {{5, 3}, {10, 4}, {15, 5}};
    // Out of order on purpose: level 12 must give 4, from step 10, although step 15 is listed
    // first and step 5 comes between them.
    const std::vector<LevelStep> shuffled = {{15, 5}, {5, 3}, {10, 4}};
    const std::vector<LevelStep> tie = {{5, 7}, {5, 8}};
    struct Case {
        const std::vector<LevelStep>* steps;
        int level, want;
    };
    const Case cases[] = {
        {&board, 1, -1},  {&board, 4, -1},   {&board, 5, 3},     {&board, 9, 3},
        {&board, 10, 4},  {&board, 14, 4},   {&board, 15, 5},    {&board, 1000000, 5},
        {&board, -3, -1}, {&shuffled, 9, 3}, {&shuffled, 12, 4}, {&shuffled, 15, 5},
        {&tie, 6, 7},  // the first of equal levels
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValueAtLevel(*c.steps, c.level, -1), c.want) << "level " << c.level;
    EXPECT_EQ(ValueAtLevel({}, 3, 9), 9) << "no steps: the value before them";
}

}  // namespace
