#pragma once
// An upgrade button whose face shows whether the player can afford the next level.
#include <string>

#include "engine/core/component.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace game {

class InventoryManager;
class LevelController;
class LevelManager;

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

// An upgrade button's press: plays the pulse, then asks the hub for the next level of that
// upgrade if the player can pay its price.
void RequestUpgrade(float (LevelManager::*price)(bool) const,
                    int (InventoryManager::*stored)() const, void (LevelController::*request)(int));

}  // namespace game
