#pragma once
// A value that changes with the level: each step holds from its level on, until a later
// step's level. Tuning tables of this kind say when the board grows or the pre-run road
// lengthens.
#include <cstdint>
#include <vector>

namespace game {

struct LevelStep {
    int32_t nFromLevel = 1;
    int32_t nValue = 0;
    constexpr bool operator==(const LevelStep&) const = default;
};

// The value of the step with the highest level not above nLevel (the first of equals);
// `before` when every step is above it. The steps may come in any order.
inline int32_t ValueAtLevel(const std::vector<LevelStep>& steps, int32_t nLevel, int32_t before) {
    const LevelStep* best = nullptr;
    for (const LevelStep& s : steps)
        if (s.nFromLevel <= nLevel && (!best || s.nFromLevel > best->nFromLevel)) best = &s;
    return best ? best->nValue : before;
}

}  // namespace game
