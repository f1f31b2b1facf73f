#pragma once
// The exit confirmation: leaving a level throws its progress away, so the X of the play view
// and the exit of the pause view ask first. A level in play is paused under the question, which
// stands alone over it; cancelling puts the player back where they were (the running level, or
// the pause view).
#include "engine/core/scene_singleton.h"
#include "game/ui/view_link.h"

namespace engine::ui {
class View;
}

namespace game {

class ViewExitConfirmController : public engine::SceneSingleton<ViewExitConfirmController> {
  public:
    engine::ui::View* view = nullptr;       // the own object's view when not set
    engine::ui::View* viewPause = nullptr;  // shown again by a cancel that stays paused

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

    // Called by the view with its visibility progress, 0 hidden .. 1 shown.
    void OnVisibilityChanged(float f);
    void OnShow();
    void OnHide();

    // Puts the question. Outside a level there is nothing to lose, so it leaves at once.
    void Ask();
    bool IsAsking() const;

    // Button handlers; the scene binds them to the buttons' clicks.
    void OnButtonConfirmClick();
    void OnButtonCancelClick();

  private:
    bool bResumeOnCancel = false;  // the question paused a running level itself
    ViewLink<ViewExitConfirmController> link_;
};

}  // namespace game
