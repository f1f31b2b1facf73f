#pragma once
// What the progression adapters share: the hub they listen to and the level they report.
#include "game/core/level_controller.h"
#include "game/core/level_data.h"
#include "game/core/level_manager.h"

namespace game::analytics_detail {

// The adapter's three handlers, listened to for as long as it is enabled.
template <class T>
void ListenToProgress(T& self) {
    LevelController& hub = LevelManager::Hub();
    self.Listen(hub.OnFirstTouchOccured, &self, &T::OnFirstTouchOccured);
    self.Listen(hub.OnLevelFailed, &self, &T::OnLevelFailed);
    self.Listen(hub.OnLevelCompleted, &self, &T::OnLevelCompleted);
}

// The level number at the moment of the event.
inline int CurrentLevelNumber() {
    return LevelManager::Get().datas->nLevelNumber;
}

}  // namespace game::analytics_detail
