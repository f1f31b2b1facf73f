#pragma once
// The camera rig: the level manager moves it between the board view and the run view.
#include "engine/core/math.h"
#include "engine/core/scene_singleton.h"

namespace game {

class CameraController : public engine::SceneSingleton<CameraController> {
  public:
    bool bFollowingPlayer = false;
    engine::Vec3 v3StartLocalEulerAngles;

    void Awake() override { v3StartLocalEulerAngles = transform().localEulerAngles(); }
};

}  // namespace game
