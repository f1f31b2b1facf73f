#include "game/ui/view_pause_controller.h"

#include "engine/event/event.h"
#include "engine/log/log.h"
#include "engine/ui/view.h"
#include "game/core/game_motor.h"
#include "game/ui/ui_manager.h"
#include "game/ui/view_exit_confirm_controller.h"

namespace game {

void ViewPauseController::Awake() {
    link_.Bind(*this, view);
}

void ViewPauseController::OnDestroy() {
    link_.Unbind();
}

void ViewPauseController::OnEnable() {
    GameMotor& gm = GameMotor::Get();
    Listen(gm.OnPauseGame, this, &ViewPauseController::OnPauseGame);
    Listen(gm.OnResumeGame, this, &ViewPauseController::OnResumeGame);
}

void ViewPauseController::OnVisibilityChanged(float f) {
    if (ReachedShown(view, f)) OnShow();
    if (ReachedHidden(view, f)) OnHide();
}

void ViewPauseController::OnShow() {
    engine::Log("<color='green'>ViewPauseController OnShow</color>");
}

void ViewPauseController::OnHide() {
    engine::Log("<color='yellow'>ViewPauseController OnHide</color>");
}

// An exit or a finish takes the view away with the others (the view manager shows its own
// view alone), so only the pause and the resume are heard here. A pause the exit question
// brought leaves the question alone on screen.
void ViewPauseController::OnPauseGame() {
    auto* confirm = ViewExitConfirmController::Instance();
    if (confirm && confirm->IsAsking()) return;
    if (auto* ui = UIManager::Instance()) ui->ShowView(view, ViewTransition::Animated);
}

void ViewPauseController::OnResumeGame() {
    if (auto* ui = UIManager::Instance()) ui->HideView(view, ViewTransition::Animated);
}

void ViewPauseController::OnButtonResumeClick() {
    GameMotor::Get().ResumeGame();
}

void ViewPauseController::OnButtonSettingsClick() {
    UIManager& ui = UIManager::Get();
    ui.ShowView(ui.viewSettings, ViewTransition::Animated);
}

// The question takes this view's place; a cancel brings it back.
void ViewPauseController::OnButtonExitClick() {
    ViewExitConfirmController& confirm = ViewExitConfirmController::Get();
    confirm.Ask();
    if (confirm.IsAsking()) UIManager::Get().HideView(view, ViewTransition::Animated);
}

}  // namespace game
