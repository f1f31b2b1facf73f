#pragma once
// The idle-arcade view: the money and a button that jumps the level straight to its run.
#include "engine/core/component.h"
#include "game/ui/view_link.h"

namespace engine {
class Transform;
namespace ui {
class Text;
class View;
}  // namespace ui
}  // namespace engine

namespace game {

class ViewIdleArcadeController : public engine::Component {
  public:
    engine::ui::View* view = nullptr;  // the own object's view when not set
    int screenName = 0;                // analytics screen id; 0 means none
    engine::Transform* trMetaPanel = nullptr;
    engine::ui::Text* textMoney = nullptr;
    engine::Transform* trMoneyIcon = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    // Called by the view with its visibility progress, 0 hidden .. 1 shown.
    void OnVisibilityChanged(float f);
    void OnShow();

    // Button handler; the scene binds it to the button's click.
    void OnButtonLevelRunClick();

    // Storage handler.
    void OnStorageMoneyAmountChanged(double f);

  private:
    ViewLink<ViewIdleArcadeController> link_;
};

}  // namespace game
