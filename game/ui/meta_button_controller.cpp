/*
 * Showing an upgrade and pressing its button each work out the next level's price and compare it
 * with the stored money, so a press does not rely on what the button last showed. ShowUpgrade
 * writes the face, the interactable flag and the texts; RequestUpgrade touches no button and
 * passes the purchase to the hub.
 */
#include "game/ui/meta_button_controller.h"

#include <string>

#include "engine/core/object.h"
#include "engine/ui/widgets.h"
#include "game/audio/haptics_helper.h"
#include "game/core/level_controller.h"
#include "game/core/level_manager.h"
#include "game/storage/inventory_manager.h"
#include "game/ui/money_display.h"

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

void ShowUpgrade(Upgrade u, const UpgradeSlot& slot, const UpgradeButtonLook& look) {
    MetaButtonController* button = slot.button;
    if (!button) return;
    const float fPrice =
        LevelManager::Get().CalculateCostForUpgrade(u, LevelManager::PriceOf::NextLevel);
    const InventoryManager& inv = InventoryManager::Get();
    const bool bAffordable = inv.HasEnoughMoney(fPrice);
    button->SetSprite(bAffordable ? look.spActive : look.spDeactive);
    button->ToggleButton(bAffordable);
    // The slot's text wins over the button's own; with neither, SetText skips the write.
    SetText(slot.textLevel ? slot.textLevel : button->textLevel,
            look.strLevelPrefix + std::to_string(inv.GetLevel(u)));
    SetText(slot.textPrice ? slot.textPrice : button->textPrice,
            LevelManager::GetPriceWithTags(fPrice));
}

void RequestUpgrade(Upgrade u) {
    // Pulses before the price check, so a press that cannot be paid for is still felt.
    HapticsHelper::ShortStrongPulse();
    const InventoryManager& inv = InventoryManager::Get();
    const float fPrice =
        LevelManager::Get().CalculateCostForUpgrade(u, LevelManager::PriceOf::NextLevel);
    if (!inv.HasEnoughMoney(fPrice)) return;
    // The hub takes the level to reach, not a step: a stored level of 4 sends 5.
    LevelManager::Hub().LevelUpgrade(u, inv.GetLevel(u) + 1);
}

}  // namespace game
