#pragma once
// The main menu view: on screen alone after the player leaves a level. Its play button starts
// the game that was prepared behind it.
#include "engine/core/component.h"
#include "game/ui/view_link.h"

namespace engine::ui {
class View;
}

namespace game {

class ViewMainController : public engine::Component {
  public:
    engine::ui::View* view = nullptr;  // the own object's view when not set
    int screenName = 1;                // analytics screen id: the main menu

    void Awake() override;
    void OnDestroy() override;

    // Called by the view with its visibility progress, 0 hidden .. 1 shown.
    void OnVisibilityChanged(float f);
    void OnShow();
    void OnHide();

    // Button handlers; the scene binds them to the buttons' clicks (and opens the settings
    // view from the settings button itself).
    void OnButtonPlayClick();
    void OnButtonSettingsClick() {}

  private:
    ViewLink<ViewMainController> link_;
};

}  // namespace game
