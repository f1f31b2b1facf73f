#pragma once
// A level's colour tables. Only the ground and the sky follow the theme drawn for a level;
// every other consumer reads the first theme, so batteries and blocks keep their colours.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace game {

// An 8-bit colour as the theme tables hold it.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr engine::Color ToColor() const {
        return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f};
    }
    constexpr bool operator==(const Color32&) const = default;
};

struct LevelTheme {
    std::vector<Color32> acolGroundColors;
    std::vector<Color32> acolSkyboxColors;  // sky tint and fog
    std::vector<Color32> acolCollectibleMainColors;
    std::vector<Color32> acolCollectibleRimColors;
    std::vector<Color32> acolObstacleColors;
    std::vector<Color32> acolLevelEndMultiplierColors;
    std::vector<Color32> acolLaserColors;
    std::vector<engine::Color> acolLaserGunColors;
    std::vector<engine::Color> acolPreRunObstacleColors;
    std::vector<engine::Color> acolMergeablePrimaryColors;
    std::vector<engine::Color> acolMergeableSecondaryColors;

    // A theme with no colours at all stands for an unset entry.
    bool IsEmpty() const {
        return acolGroundColors.empty() && acolSkyboxColors.empty() &&
               acolCollectibleMainColors.empty() && acolCollectibleRimColors.empty() &&
               acolObstacleColors.empty() && acolLevelEndMultiplierColors.empty() &&
               acolLaserColors.empty() && acolLaserGunColors.empty() &&
               acolPreRunObstacleColors.empty() && acolMergeablePrimaryColors.empty() &&
               acolMergeableSecondaryColors.empty();
    }
};

// Index of level nLevel in a table of `count` colours that repeats: level 1 is entry 0 and
// level count + 1 is entry 0 again. Levels below 1 wrap backwards instead of going negative.
// Call only with count > 0.
inline size_t LevelColorIndex(int nLevel, size_t count) {
    long long n = static_cast<long long>(count);
    long long i = (static_cast<long long>(nLevel) - 1) % n;
    return static_cast<size_t>(i < 0 ? i + n : i);
}

// The colour of a level in a repeating table; null when the table is empty.
template <class C>
const C* LevelColor(const std::vector<C>& table, int nLevel) {
    if (table.empty()) return nullptr;
    return &table[LevelColorIndex(nLevel, table.size())];
}

}  // namespace game
