#pragma once
// A speed-up pad or a jump ramp: the runner that touches it hands it to its movement, which
// speeds up or jumps by its type, once per runner however many colliders touch it.
#include <string>

#include "engine/core/component.h"
#include "game/core/physics_layers.h"
#include "game/level/road_content.h"
#include "game/level/runner_contact.h"

namespace engine {
class MeshRenderer;
}

namespace game {

enum class PlatformTriggerType { None = 0, SpeedUp = 1, JumpRamp = 2 };

class PlatformTriggerController : public RunnerContact {
  public:
    bool bIsEnabled = false;
    engine::MeshRenderer* mr = nullptr;  // the own object's when not set
    PlatformTriggerType platformTriggerType = PlatformTriggerType::None;

    void Awake() override;
    void OnEnable() override;

    bool IsEnabled() const { return bIsEnabled; }
    void SetEnabled(bool b) { bIsEnabled = b; }
    PlatformTriggerType GetPlatformTriggerType() const { return platformTriggerType; }
    void PlayerHitPlatformTrigger();

    void OnPrepareNewGame(bool bIsRematch);
    void OnStartGame() {}
    void OnFirstTouchOccured();

  protected:
    void OnRunnerContact(engine::Object& runnerPart) override;

  private:
    RunnerContacts counted;  // runners it has been handed to
};

}  // namespace game
