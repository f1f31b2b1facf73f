#pragma once
// An upgrade button whose face shows whether the player can afford the next level.
#include <string>

#include "engine/core/component.h"
#include "game/storage/upgrades.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace game {

class MetaButtonController : public engine::Component {
  public:
    engine::ui::Button* button = nullptr;  // the own object's button when not set
    engine::ui::Text* textTitle = nullptr;
    engine::ui::Text* textLevel = nullptr;
    engine::ui::Text* textPrice = nullptr;
    engine::ui::Image* imgIcon = nullptr;

    void Awake() override;

    void ToggleButton(bool bEnabled);
    // The face image's sprite: the views pass their active or inactive face.
    void SetSprite(const std::string& sp);
};

// The faces an upgrade button wears.
struct UpgradeButtonLook {
    const std::string& spActive;
    const std::string& spDeactive;
    const std::string& strLevelPrefix;  // before the level: "LV."
};

// One upgrade's button on a view, with the texts it shows its price and level in (the
// button's own when not set). Views and their parts live and die together, hence plain pointers.
struct UpgradeSlot {
    MetaButtonController* button = nullptr;
    engine::ui::Text* textPrice = nullptr;
    engine::ui::Text* textLevel = nullptr;
};

// Shows the upgrade's stored level and next price on its button, usable when affordable.
void ShowUpgrade(Upgrade u, const UpgradeSlot& slot, const UpgradeButtonLook& look);

// An upgrade button's press: plays the pulse, then asks the hub for the next level of that
// upgrade if the player can pay its price.
void RequestUpgrade(Upgrade u);

}  // namespace game
