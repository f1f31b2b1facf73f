#pragma once
// The money line the views share: the amount through the price tags, and the icon's punch
// when it changes.
#include <string>

namespace engine {
class Transform;
namespace ui {
class Text;
}
}  // namespace engine

namespace game {

void SetText(engine::ui::Text* text, const std::string& str);  // an absent text is skipped
void ShowMoney(engine::ui::Text* textMoney, double fAmount);
// The stored amount changed: shown, and the icon (when there is one) punched once.
void OnMoneyChanged(engine::ui::Text* textMoney, engine::Transform* trMoneyIcon, double fAmount);

}  // namespace game
