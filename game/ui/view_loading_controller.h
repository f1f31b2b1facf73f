#pragma once
// The loading view: covers the screen while a level is built.
#include "engine/core/component.h"
#include "game/ui/view_link.h"

namespace engine::ui {
class View;
}

namespace game {

class ViewLoadingController : public engine::Component {
  public:
    engine::ui::View* view = nullptr;  // the own object's view when not set

    void Awake() override;
    void OnDestroy() override;

    // Called by the view with its visibility progress, 0 hidden .. 1 shown.
    void OnVisibilityChanged(float f);
    void OnShow();
    void OnHide();

  private:
    ViewLink<ViewLoadingController> link_;
};

}  // namespace game
