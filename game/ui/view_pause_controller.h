#pragma once
// The pause view: up over the frozen level for as long as the game is paused, whatever paused
// it (the II button, focus loss, the platform). RESUME brings the level back; the settings
// open the settings view over it; the exit asks first, as leaving loses the level.
#include "engine/core/component.h"
#include "game/ui/view_link.h"

namespace engine::ui {
class View;
}

namespace game {

class ViewPauseController : public engine::Component {
  public:
    engine::ui::View* view = nullptr;  // the own object's view when not set

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    // Called by the view with its visibility progress, 0 hidden .. 1 shown.
    void OnVisibilityChanged(float f);
    void OnShow();
    void OnHide();

    // Button handlers; the scene binds them to the buttons' clicks.
    void OnButtonResumeClick();
    void OnButtonSettingsClick();
    void OnButtonExitClick();

    // State machine handlers.
    void OnPauseGame();
    void OnResumeGame();

  private:
    ViewLink<ViewPauseController> link_;
};

}  // namespace game
