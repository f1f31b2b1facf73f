#pragma once
// Marks the finish piece beyond the last end line; the runner jumps onto trPlayerPodium.
#include <string>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace game {

class LevelEndPodiumController : public engine::Component {
  public:
    static inline const std::string strColorMain = "_Color";

    engine::Transform* trPlayerPodium = nullptr;
    engine::Transform* trGiftHolder = nullptr;
    engine::Transform* trGiftModel = nullptr;
};

}  // namespace game
