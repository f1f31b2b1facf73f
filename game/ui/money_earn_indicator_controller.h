#pragma once
// A floating money text that drifts up and fades.
#include <string>

#include "engine/core/component.h"

namespace engine::ui {
class RectTransform;
class Text;
}  // namespace engine::ui

namespace game {

class MoneyEarnIndicatorController : public engine::Component {
  public:
    engine::ui::Text* text = nullptr;
    engine::ui::RectTransform* recttr = nullptr;
    float fDuration = 2;  // seconds

    void SetText(const std::string& str);
    // Rises from a random x in [-80, 80] while fading out; draws once from the shared random.
    void AnimateFadeMove();
};

}  // namespace game
