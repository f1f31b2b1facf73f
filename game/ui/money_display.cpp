/*
 * Every amount goes through the same price formatting before it reaches a text, and a change also
 * punches the icon.
 */
#include "game/ui/money_display.h"

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/widgets.h"
#include "game/core/level_manager.h"

namespace game {

void SetText(engine::ui::Text* text, const std::string& str) {
    if (text) text->text = str;
}

void ShowMoney(engine::ui::Text* textMoney, double fAmount) {
    SetText(textMoney, LevelManager::GetPriceWithTags(fAmount));
}

void OnMoneyChanged(engine::ui::Text* textMoney, engine::Transform* trMoneyIcon, double fAmount) {
    ShowMoney(textMoney, fAmount);
    if (!trMoneyIcon) return;
    engine::TweenManager& tweens = trMoneyIcon->object().scene().tweens();
    // Finishes a punch still running so the icon is back at its own scale; otherwise quick changes
    // would start from a swollen one.
    tweens.Complete(trMoneyIcon);
    tweens.PunchScale(*trMoneyIcon, {0.1f, 0.1f, 0.1f}, 0.25f, 10, 1);
}

}  // namespace game
