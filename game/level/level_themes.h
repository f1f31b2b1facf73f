#pragma once
// The colour tables the game ships with; a tuning file may replace them.
#include <vector>

#include "game/level/level_theme.h"

namespace game {

std::vector<LevelTheme> ShippedLevelThemes();

}  // namespace game
