#pragma once
// Level progression to the publisher's SDK, sent only while that SDK reports ready; a level
// event before then is dropped, not queued. The boot scene initialises the SDK.
#include "engine/core/scene_singleton.h"

namespace game {

class AnalyticsHalvik : public engine::SceneSingleton<AnalyticsHalvik> {
  public:
    void OnEnable() override;

    void InitAndActivate() {}  // nothing to set up here

    // Hub handlers.
    void OnFirstTouchOccured();
    void OnLevelFailed();
    void OnLevelCompleted();
};

}  // namespace game
