#pragma once
#include <cstdint>
#include <string_view>

namespace game {

enum class Stage : int32_t { None = 0, Merge = 1, PreRun = 2, LevelRun = 3 };

constexpr std::string_view ToString(Stage s) {
    switch (s) {
        case Stage::None:
            return "None";
        case Stage::Merge:
            return "Merge";
        case Stage::PreRun:
            return "PreRun";
        case Stage::LevelRun:
            return "LevelRun";
    }
    return "None";
}

}  // namespace game
