#include "game/ui/meta_button_controller.h"

#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace game {

void MetaButtonController::Awake() {
    if (!button) button = object().GetComponent<engine::ui::Button>();
}

void MetaButtonController::ToggleButton(bool bEnabled) {
    if (button) button->interactable = bEnabled;
}

void MetaButtonController::SetSprite(const std::string& sp) {
    if (!button) return;
    if (engine::ui::Image* face = button->image()) face->sprite = sp;
}

}  // namespace game
