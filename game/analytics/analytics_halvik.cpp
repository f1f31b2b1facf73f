/*
 * Forwards level starts, failures and completions to the publisher's SDK. OnEnable subscribes the
 * handlers through the shared progress helper, and each handler checks readiness anew, so
 * reporting begins with the first event after the SDK becomes ready.
 */
#include "game/analytics/analytics_halvik.h"

#include "engine/engine.h"
#include "engine/log/log.h"
#include "game/analytics/analytics_progress.h"

namespace game {

namespace {
engine::PublisherSdk& Sdk() {
    return engine::Engine::Current().publisher();
}
}  // namespace

void AnalyticsHalvik::OnEnable() {
    analytics_detail::ListenToProgress(*this);
}

void AnalyticsHalvik::OnFirstTouchOccured() {
    // Returning before the log line keeps the log to events that were really passed on.
    if (!Sdk().IsReady()) return;
    engine::Log("<color='blue'>Halvik -> OnStartGame</color>");
    Sdk().NotifyLevelStarted(analytics_detail::CurrentLevelNumber());
}

void AnalyticsHalvik::OnLevelFailed() {
    if (!Sdk().IsReady()) return;
    engine::Log("<color='orange'>Halvik -> OnLevelFailed</color>");
    Sdk().NotifyLevelFailed(analytics_detail::CurrentLevelNumber());
}

void AnalyticsHalvik::OnLevelCompleted() {
    if (!Sdk().IsReady()) return;
    engine::Log("<color='green'>Halvik -> OnLevelCompleted</color>");
    Sdk().NotifyLevelCompleted(analytics_detail::CurrentLevelNumber());
}

}  // namespace game
