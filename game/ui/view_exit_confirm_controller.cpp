#include "game/ui/view_exit_confirm_controller.h"

#include "engine/log/log.h"
#include "engine/ui/view.h"
#include "game/core/game_motor.h"
#include "game/core/game_pauser.h"
#include "game/ui/ui_manager.h"

namespace game {

void ViewExitConfirmController::Awake() {
    link_.Bind(*this, view);
}

void ViewExitConfirmController::OnDestroy() {
    link_.Unbind();
}

// A player who left the application while asked comes back to a paused level: cancelling
// then returns to the pause view, not straight into the run.
void ViewExitConfirmController::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) bResumeOnCancel = false;
}

void ViewExitConfirmController::OnApplicationPause(bool paused) {
    if (paused) bResumeOnCancel = false;
}

void ViewExitConfirmController::OnVisibilityChanged(float f) {
    if (ReachedShown(view, f)) OnShow();
    if (ReachedHidden(view, f)) OnHide();
}

void ViewExitConfirmController::OnShow() {
    engine::Log("<color='green'>ViewExitConfirmController OnShow</color>");
}

void ViewExitConfirmController::OnHide() {
    engine::Log("<color='yellow'>ViewExitConfirmController OnHide</color>");
}

bool ViewExitConfirmController::IsAsking() const {
    return view && (view->IsVisible() || view->IsShowing());
}

void ViewExitConfirmController::Ask() {
    GameMotor& gm = GameMotor::Get();
    if (IsAsking()) return;
    bResumeOnCancel = false;
    if (gm.IsPlaying()) {
        // The level holds still while the player decides; the pause lands at the frame's end.
        GamePauser::Get().RequestPause();
        bResumeOnCancel = true;
    } else if (gm.GetState() != GameState::PAUSED) {
        gm.ExitGame(true);
        return;
    }
    UIManager::Get().ShowView(view, ViewTransition::Animated);
}

// What X did before it asked. The main view the exit brings takes this one away with the rest.
void ViewExitConfirmController::OnButtonConfirmClick() {
    bResumeOnCancel = false;
    GameMotor::Get().ExitGame(true);
}

void ViewExitConfirmController::OnButtonCancelClick() {
    const bool bResume = bResumeOnCancel;
    bResumeOnCancel = false;
    UIManager& ui = UIManager::Get();
    ui.HideView(view, ViewTransition::Animated);
    GameMotor& gm = GameMotor::Get();
    if (gm.GetState() != GameState::PAUSED) return;
    if (bResume)
        gm.ResumeGame();
    else
        ui.ShowView(viewPause, ViewTransition::Animated);
}

}  // namespace game
