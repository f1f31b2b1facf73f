#pragma once
// The finish piece beyond the last end line. It only marks places: the runner jumps onto
// trPlayerPodium when it gets through every line; the gifts keep their scene look.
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
