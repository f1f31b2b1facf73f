#include "game/tuning/apply_tuning.h"

#include "game/core/level_manager.h"
#include "game/level/level_spawner.h"
#include "game/tuning/tuning.h"

namespace game {

void ApplyTuning(LevelManager& lm, const Tuning& tuning) {
    lm.levelMetaData = tuning.levelMetaData;
    if (!lm.levelSpawner) return;
    // The board's templates stay the scene's; only its numbers are tuned.
    static_cast<GridMetaValues&>(lm.levelSpawner->gridMeta) = tuning.board;
    lm.levelSpawner->levelContent = tuning.levelContent;
    lm.levelSpawner->aLevelThemes = tuning.levelThemes;
}

}  // namespace game
