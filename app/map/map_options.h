#pragma once
// `voltrun map`'s command line.
#include <string>
#include <vector>

#include "engine/core/result.h"

namespace levelmap {

struct MapOptions {
    int firstLevel = 0;
    int lastLevel = 0;   // the same as the first for one level
    std::string out;     // the PNG
    std::string tuning;  // a tuning file; empty: the shipped values
    std::string store;   // a store file read for its board and upgrades; empty: a fresh one
    float pixelsPerMetre = 12;
};

constexpr int kMaxLevelsInStrip = 12;

const char* MapUsage();
// Fails with one line naming what is wrong.
engine::Result<MapOptions> ParseMapOptions(const std::vector<std::string>& args);

}  // namespace levelmap
