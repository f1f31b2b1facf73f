#pragma once
// A speed-up pad or a jump ramp: the runner that touches it hands it to its movement, which
// speeds up or jumps by its type, once per runner however many colliders touch it.
#include <string>

#include "engine/core/component.h"
#include "game/level/road_content.h"

namespace engine {
class MeshRenderer;
}

namespace game {

enum class PlatformTriggerType { None = 0, SpeedUp = 1, JumpRamp = 2 };

class PlatformTriggerController : public engine::Component {
  public:
    static inline const std::string strLayerPlayer = "Player";

    bool bIsEnabled = false;
    int nLayerPlayer = -1;
    engine::MeshRenderer* mr = nullptr;  // the own object's when not set
    PlatformTriggerType platformTriggerType = PlatformTriggerType::None;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Object& other) override;

    bool IsEnabled() const { return bIsEnabled; }
    void SetEnabled(bool b) { bIsEnabled = b; }
    PlatformTriggerType GetPlatformTriggerType() const { return platformTriggerType; }
    void PlayerHitPlatformTrigger();

    void OnPrepareNewGame(bool bIsRematch);
    void OnStartGame() {}
    void OnFirstTouchOccured();

  private:
    void Subscribe(bool on);
    RunnerContacts counted;  // runners it has been handed to
};

}  // namespace game
