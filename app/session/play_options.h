#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/result.h"
#include "game/tuning/tuning.h"

namespace session {

struct PlayOptions {
    bool headless = false;
    bool memoryStore = false;
    std::string storePath;             // empty: the default store
    std::string bot;                   // empty: no bot
    std::string botProfile;            // empty: the bot plays as it always has
    uint64_t botSeed = 0;              // the profile's own generator starts here
    std::string scriptPath;            // empty: no script; "-" reads stdin
    int levels = 0;                    // stop after this many finished levels; 0: no limit
    std::optional<double> maxSeconds;  // simulated seconds
    int screenWidth = 1080;
    int screenHeight = 1920;
    bool screenGiven = false;       // --screen was given (a window then opens at that size)
    std::array<int, 4> safeArea{};  // insets in pixels: top, bottom, left, right
    std::string logPath = "-";      // "-" is stdout
    std::string reportPath;
    std::string levelsCsvPath;                 // empty: no row of figures per level
    std::string analyticsPath;                 // empty: no analytics file
    std::string soundsPath;                    // empty: no record of the mixer's commands
    std::string stateHashPath;                 // empty: no state hashes
    std::string recordPath;                    // empty: the session is not recorded
    int stateHashEvery = 1;                    // frames between two state hashes
    std::optional<float> publisherReadyDelay;  // seconds; empty: the engine's default
    bool color = false;
    std::string tuningPath;  // empty: the shipped tuning
    // The file's tuning once read (ReadPlayTuning); Play reads it itself when it is not.
    std::shared_ptr<const game::Tuning> tuning;
};

// Fails with the usage error.
engine::Result<PlayOptions> ParsePlayOptions(const std::vector<std::string>& args);
const char* PlayUsage();

}  // namespace session
