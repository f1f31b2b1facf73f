#pragma once
// The runner: one per level, made by the level spawner at the pre-run finish line. For now
// it is the body the batteries run into; the run itself comes with the runner's movement.
#include <string>

#include "engine/core/scene_singleton.h"

namespace game {

class PlayerController : public engine::SceneSingleton<PlayerController> {
  public:
    static inline const std::string strTagPlayer = "Player";
};

}  // namespace game
