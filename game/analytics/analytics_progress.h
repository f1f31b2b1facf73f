#pragma once
// What the progression adapters share: the hub they listen to and the level they report.
#include "engine/event/event.h"
#include "game/core/level_controller.h"
#include "game/core/level_data.h"
#include "game/core/level_manager.h"

namespace game::analytics_detail {

// Subscribes (or unsubscribes) the adapter's three handlers; no hub, nothing to do.
template <class T>
void WireProgress(bool on, T* self) {
    LevelManager* lm = LevelManager::Instance();
    if (!lm || !lm->controller) return;
    LevelController& c = *lm->controller;
    engine::Wire(on, c.OnFirstTouchOccured, self, &T::OnFirstTouchOccured);
    engine::Wire(on, c.OnLevelFailed, self, &T::OnLevelFailed);
    engine::Wire(on, c.OnLevelCompleted, self, &T::OnLevelCompleted);
}

// The level number at the moment of the event.
inline int CurrentLevelNumber() {
    LevelManager* lm = LevelManager::Instance();
    return lm && lm->datas ? lm->datas->nLevelNumber : 0;
}

}  // namespace game::analytics_detail
