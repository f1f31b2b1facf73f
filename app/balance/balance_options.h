#pragma once
// `voltrun balance`'s command line: how many simulated players, how many levels each, which
// profiles, the tunings compared, where the results go.
#include <cstdint>
#include <string>
#include <vector>

#include "app/session/bots.h"
#include "engine/core/result.h"

namespace balance {

struct BalanceOptions {
    int players = 0;
    int levels = 0;
    std::string tuning;                                // empty: the shipped tuning
    std::string vs;                                    // empty: no second tuning
    std::vector<const session::BotProfile*> profiles;  // players take them in turn
    uint64_t seed = 1;
    int jobs = 0;  // children at a time; 0: one per core
    std::string outDir;
    std::string replotDir;  // only the page and the summary again, from DIR/levels.csv
};

engine::Result<BalanceOptions> ParseBalanceOptions(const std::vector<std::string>& args);
const char* BalanceUsage();

}  // namespace balance
