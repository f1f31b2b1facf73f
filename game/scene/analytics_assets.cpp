/*
 * Creates four separate objects with one component each, the manager before the three adapters.
 */
#include "game/scene/analytics_assets.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/analytics/analytics_facebook.h"
#include "game/analytics/analytics_ga.h"
#include "game/analytics/analytics_halvik.h"
#include "game/analytics/analytics_manager.h"

namespace game {

void BuildAnalyticsAssets(engine::Scene& scene) {
    // The flag is set after AddComponent returns, so anything run during the adding sees its
    // earlier value.
    scene.CreateObject("AnalyticsManager").AddComponent<AnalyticsManager>()->bIsEnabled = true;
    scene.CreateObject("AnalyticsGA").AddComponent<AnalyticsGA>();
    scene.CreateObject("AnalyticsHalvik").AddComponent<AnalyticsHalvik>();
    scene.CreateObject("AnalyticsFacebook").AddComponent<AnalyticsFacebook>();
}

}  // namespace game
