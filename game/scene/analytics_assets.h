#pragma once
// The analytics objects of the game scene: the standard-event fan-out and the three adapters.
namespace engine {
class Scene;
}

namespace game {

// Creates AnalyticsManager, AnalyticsGA, AnalyticsHalvik and AnalyticsFacebook. The level
// manager must exist already: the progression adapters listen to its hub from when they are
// enabled.
void BuildAnalyticsAssets(engine::Scene& scene);

}  // namespace game
