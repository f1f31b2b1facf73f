#pragma once
// The fan-out of level reports to the analytics outlets. The outlets join the scene with
// the analytics layer; until then these reports have nowhere to go.
#include <string>

#include "engine/core/scene_singleton.h"

namespace game {

class AnalyticsManager : public engine::SceneSingleton<AnalyticsManager> {
  public:
    enum class AdType { Rewarded = 0 };
    void LevelComplete(int /*nLevel*/) {}
    void LevelFail(int /*nLevel*/) {}
    void AdOffer(AdType /*type*/, int /*nNetwork*/, const std::string& /*strPlacement*/) {}
    void ScreenVisit(int /*nScreen*/) {}
};

}  // namespace game
