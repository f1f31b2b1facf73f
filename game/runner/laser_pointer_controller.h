#pragma once
// A laser pointer in a sub-character's hand. When the runner stops at the level end line it
// lets go of it, and the pointer falls to the ground and stays there.
#include "engine/core/component.h"

namespace engine {
class CapsuleCollider;
class Rigidbody;
}  // namespace engine

namespace game {

class LevelEndLineController;

class LaserPointerController : public engine::Component {
  public:
    static constexpr float kDropDelay = 0.35f;  // seconds after the stop
    static constexpr float kGravity = 9.81f;    // units/s², for the fall bodies do not simulate
    static constexpr float kGroundHeight = 0.05f;

    engine::Rigidbody* rb = nullptr;         // added on the first drop
    engine::CapsuleCollider* col = nullptr;  // set by the scene, or added on creation

    void Awake() override;
    void OnEnable() override;

    void Drop();
    void OnPlayerStoppedAtLevelEndLine(LevelEndLineController* levelEndLine, int nDamageLevel);

  private:
};

}  // namespace game
