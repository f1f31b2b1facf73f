#pragma once
// Holds the runner and the layers of the objects it could interact with. The game gives it
// nothing to do; the runner's reactions live in PlayerController.
#include <string>

#include "engine/core/component.h"
#include "engine/core/layers.h"

namespace game {

class PlayerController;

class PlayerInteractionController : public engine::Component {
  public:
    static inline const std::string strLayerCollectible = "Collectible";
    static inline const std::string strLayerArmyGate = "ArmyGate";
    static inline const std::string strLayerPowerGate = "PowerGate";
    static inline const std::string strLayerBallista = "Ballista";

    int nLayerCollectible = -1;
    int nLayerArmyGate = -1;
    int nLayerPowerGate = -1;
    int nLayerBallista = -1;
    float fInteractionInterval = 0.25f;  // seconds
    float fInteractionTimer = 0;
    PlayerController* player = nullptr;
    float fInteractionScanRadius = 1;
    engine::LayerMask lmInteractables = 0;

    void Awake() override;
    void Init(PlayerController* player_) { player = player_; }
};

}  // namespace game
