#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

// Spins its object about its own axes at v3Rotate × v3Speed degrees per second.
class BasicObjectRotator : public engine::Component {
  public:
    bool bIsRotationEnabled = true;
    engine::Vec3 v3Speed{1, 1, 1};
    engine::Vec3 v3Rotate{1, 0, 0};

    void Update() override;
};

}  // namespace game
