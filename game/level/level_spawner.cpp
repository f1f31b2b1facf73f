#include "game/level/level_spawner.h"

#include "engine/random/random.h"
#include "game/core/level_controller.h"
#include "game/core/level_data.h"
#include "game/core/level_manager.h"

namespace game {

void LevelSpawner::Awake() {
    if (auto* lm = LevelManager::Instance()) {
        levelMeta = &lm->levelMetaData;
        datas = lm->datas;
    }
}

void LevelSpawner::ResetLevelData() {
    listJumpUpRamps.clear();
    listSpeedUpTriggers.clear();
}

void LevelSpawner::SpawnLevel() {
    // The same level number always draws the same layout.
    engine::Random::InitState(datas ? datas->nLevelNumber : 1);
    SetRandomLevelTheme();
    StartSequence(InitLevel());
}

void LevelSpawner::SetRandomLevelTheme() {
    // No themes in the scene yet: nothing to apply, and no draw is made.
}

engine::Sequence LevelSpawner::InitLevel() {
    co_await InitSpline();
    co_await CreateRoad();
}

engine::Sequence LevelSpawner::InitSpline() {
    co_await engine::NextFrame();
}

engine::Sequence LevelSpawner::CreateRoad() {
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    if (auto* lm = LevelManager::Instance()) lm->controller->LevelSpawned();
}

}  // namespace game
