#pragma once
// The short table a balance run ends with on the terminal: the levels where players fail
// most, and the money curve (the median money after each level, sampled).
#include <string>
#include <vector>

#include "app/balance/levels_table.h"

namespace balance {

std::string SummaryText(const LevelsTable& table, const std::vector<TuningStats>& stats);

}  // namespace balance
