#pragma once
// Level progression to the game-analytics service: a start at the first touch, then a fail
// or a completion, each with the level number.
#include "engine/core/scene_singleton.h"

namespace game {

class AnalyticsGA : public engine::SceneSingleton<AnalyticsGA> {
  public:
    void Awake() override;  // initialises the SDK
    void OnEnable() override;
    void OnApplicationPause(bool pauseStatus) override;  // back from a pause: initialise again

    void InitAndActivate();

    // Hub handlers.
    void OnFirstTouchOccured();
    void OnLevelFailed();
    void OnLevelCompleted();
};

}  // namespace game
