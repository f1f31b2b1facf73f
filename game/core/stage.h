#pragma once
#include <cstdint>
#include <string_view>

namespace game {

enum class Stage : int32_t { None = 0, Merge = 1, PreRun = 2, LevelRun = 3 };

// Whether a stage set is announced on the hub (its log line, camera move and listeners), or
// only noted, as a test arranging a board does.
enum class StageEvents : uint8_t { Raise, Silent };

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
