#pragma once
// The social network's app events: initialise the SDK and mark the app activated, at start
// and on every return from a pause.
#include "engine/core/scene_singleton.h"

namespace game {

class AnalyticsFacebook : public engine::SceneSingleton<AnalyticsFacebook> {
  public:
    void Start() override;
    void OnApplicationPause(bool pauseStatus) override;

    // Activates at once when the SDK is up, else once its initialisation completes.
    void InitAndActivate();
};

}  // namespace game
