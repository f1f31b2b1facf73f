#pragma once
#include "engine/core/component.h"

namespace game {

// Developer keys: L fails and W completes the current level.
class LevelDebugger : public engine::Component {
  public:
    void Update() override;
};

}  // namespace game
