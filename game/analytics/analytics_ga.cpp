/*
 * Turns the game's progress signals into progression events. Awake sets up the SDK, OnEnable
 * subscribes the three handlers through the shared progress helper, and the handlers differ only
 * in their log line and the status they pass to Progress.
 */
#include "game/analytics/analytics_ga.h"

#include <string>

#include "engine/engine.h"
#include "engine/log/log.h"
#include "game/analytics/analytics_progress.h"

namespace game {

namespace {
engine::GameAnalyticsSdk& Sdk() {
    return engine::Engine::Current().gameAnalytics();
}

// Reads the level number when the event is sent, so a handler must run before the game moves on to
// another level. Level 7 is sent as the text "7".
void Progress(engine::ProgressionStatus status) {
    Sdk().AddProgressionEvent(status, std::to_string(analytics_detail::CurrentLevelNumber()));
}
}  // namespace

void AnalyticsGA::Awake() {
    InitAndActivate();
}

void AnalyticsGA::OnEnable() {
    analytics_detail::ListenToProgress(*this);
}

void AnalyticsGA::OnApplicationPause(bool pauseStatus) {
    if (!pauseStatus) InitAndActivate();
}

void AnalyticsGA::InitAndActivate() {
    Sdk().Initialize();
}

void AnalyticsGA::OnFirstTouchOccured() {
    engine::Log("<color='blue'>GA -> OnStartGame</color>");
    Progress(engine::ProgressionStatus::Start);
}

void AnalyticsGA::OnLevelFailed() {
    engine::Log("<color='orange'>GA -> OnLevelFailed</color>");
    Progress(engine::ProgressionStatus::Fail);
}

void AnalyticsGA::OnLevelCompleted() {
    engine::Log("<color='green'>GA -> OnLevelCompleted</color>");
    Progress(engine::ProgressionStatus::Complete);
}

}  // namespace game
