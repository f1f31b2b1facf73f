#pragma once
// Every button shows in one look when it cannot be used: its face takes the greyed look of
// its sprite (the renderer's "_disabled" variant) and its texts dim. A tap on it anyway gives
// a short shake and a dull click. Only drawn: the button's rules and logs stay its own.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/event/connection.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace game {

class ButtonStateLook : public engine::Component {
  public:
    static constexpr std::string_view kDisabledSuffix = "_disabled";
    static constexpr float kDimmedTextAlpha = 0.55f;  // of the text's own alpha

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

    bool greyed() const { return greyed_; }
    // The sprite name a face shows when greyed, and back.
    static std::string Greyed(std::string_view sprite);
    static std::string Usable(std::string_view sprite);

  private:
    void Show(bool greyed);
    void OnRefused();

    engine::ui::Button* button_ = nullptr;
    engine::ScopedConnection refused_;
    bool greyed_ = false;
    std::vector<std::pair<engine::ui::Text*, float>> dimmed_;  // with their own alpha
};

}  // namespace game
