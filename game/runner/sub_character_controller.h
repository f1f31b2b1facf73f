#pragma once
// One gun-carrying sub-character of the runner, one per board column. The batteries that
// reached its column decide whether its guns fire and how strong they start; a rope ties it
// to its column until the run begins.
#include <vector>

#include "engine/core/component.h"

namespace engine {
class CapsuleCollider;
class Transform;
}  // namespace engine

namespace game {

class LaserBeamController;

class SubCharacterController : public engine::Component {
  public:
    std::vector<LaserBeamController*> aLaserBeams;  // every beam below it, found on creation
    engine::CapsuleCollider* ccHandColliderLeft = nullptr;  // the first capsule below it
    engine::Transform* trRopeConnectionPoint = nullptr;     // set by the scene

    void Awake() override;

    void Toggle(bool bEnable);  // the guns fire or not
    bool IsToggledOn() const { return bIsToggledOn; }
    void SetInitialPowerLevels(int n);
    void ToggleLeftHandCollider(bool bEnable);
    void BreakRopeConnection();
    engine::Transform* GetRopeConnectionPoint() const { return trRopeConnectionPoint; }
    void InitColliders();
    void InitLaserBeams();
    // A sub-character left behind on the platform is no longer part of the runner: its
    // colliders stop counting as the runner's, even a hand collider switched on later.
    void LeaveRunner();

  private:
    bool bIsToggledOn = false;
};

}  // namespace game
