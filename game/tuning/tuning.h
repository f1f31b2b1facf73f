#pragma once
// Everything a designer may change without a rebuild: the tuning record, the board's
// definition, the level content's tables and the colour themes. A default Tuning holds the shipped
// values, and a game scene given none plays with those.
#include "game/core/level_meta_data_so.h"
#include "game/level/level_content_table.h"
#include "game/level/level_themes.h"
#include "game/merge/grid_meta_so.h"

namespace game {

struct Tuning {
    LevelMetaDataSO levelMetaData;
    GridMetaValues board;
    LevelContentTable levelContent;
    std::vector<LevelTheme> levelThemes = ShippedLevelThemes();
};

}  // namespace game
