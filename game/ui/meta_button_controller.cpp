#include "game/ui/meta_button_controller.h"

#include "engine/core/object.h"
#include "engine/ui/widgets.h"
#include "game/audio/haptics_helper.h"
#include "game/core/level_controller.h"
#include "game/core/level_manager.h"
#include "game/storage/inventory_manager.h"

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

void RequestUpgrade(float (LevelManager::*price)(bool) const,
                    int (InventoryManager::*stored)() const,
                    void (LevelController::*request)(int)) {
    HapticsHelper::ShortStrongPulse();
    const LevelManager* lm = LevelManager::Instance();
    const InventoryManager* inv = InventoryManager::Instance();
    if (!lm || !lm->controller || !inv) return;
    const float fPrice = (lm->*price)(false);
    if (!inv->HasEnoughMoney(fPrice)) return;
    // Called through a local: g++'s vptr check misreads `lm->controller->*request`.
    LevelController* hub = lm->controller;
    const int nNewLevel = (inv->*stored)() + 1;
    (hub->*request)(nNewLevel);
}

}  // namespace game
