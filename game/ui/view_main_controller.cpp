/*
 * Links the view to this controller from Awake to OnDestroy, reports a screen visit when the view
 * reaches its shown end, and hands the play press to the state machine.
 */
#include "game/ui/view_main_controller.h"

#include "engine/log/log.h"
#include "game/analytics/analytics_manager.h"
#include "game/core/game_motor.h"

namespace game {

void ViewMainController::Awake() {
    link_.Bind(*this, view);
}

void ViewMainController::OnDestroy() {
    link_.Unbind();
}

void ViewMainController::OnVisibilityChanged(float f) {
    if (ReachedShown(view, f)) OnShow();
    if (ReachedHidden(view, f)) OnHide();
}

void ViewMainController::OnShow() {
    engine::Log("<color='green'>ViewMainController OnShow</color>");
    // Without an analytics manager the visit goes unreported.
    if (auto* am = AnalyticsManager::Instance()) am->ScreenVisit(screenName);
}

void ViewMainController::OnHide() {
    engine::Log("<color='yellow'>ViewMainController OnHide</color>");
}

void ViewMainController::OnButtonPlayClick() {
    GameMotor::Get().StartGame();
}

}  // namespace game
