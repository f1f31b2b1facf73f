#pragma once
// Holds the runner and the layers of the objects it could interact with. The game gives it
// nothing to do; the runner's reactions live in PlayerController.
#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "game/core/physics_layers.h"

namespace game {

class PlayerController;

class PlayerInteractionController : public engine::Component {
  public:
    int nLayerCollectible = PhysicsLayer::kCollectible;
    int nLayerArmyGate = PhysicsLayer::kArmyGate;
    int nLayerPowerGate = PhysicsLayer::kPowerGate;
    int nLayerBallista = PhysicsLayer::kBallista;
    float fInteractionInterval = 0.25f;  // seconds
    float fInteractionTimer = 0;
    PlayerController* player = nullptr;
    float fInteractionScanRadius = 1;
    engine::LayerMask lmInteractables =
        MaskOf(PhysicsLayer::kCollectible) | MaskOf(PhysicsLayer::kArmyGate) |
        MaskOf(PhysicsLayer::kPowerGate) | MaskOf(PhysicsLayer::kBallista);

    void Init(PlayerController* player_) { player = player_; }
};

}  // namespace game
