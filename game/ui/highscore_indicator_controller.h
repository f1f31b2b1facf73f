#pragma once
// The highscore marker on the road: pulses its height while it is shown.
#include "engine/core/component.h"

namespace game {

class HighscoreIndicatorController : public engine::Component {
  public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
