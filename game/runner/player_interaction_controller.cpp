/*
 * On waking, looks up the number of four layers by name and joins their masks into one, so that
 * the header's defaults give way to what the layer table reports.
 */
#include "game/runner/player_interaction_controller.h"

namespace game {

void PlayerInteractionController::Awake() {
    nLayerCollectible = engine::Layers::NameToLayer(strLayerCollectible);
    nLayerArmyGate = engine::Layers::NameToLayer(strLayerArmyGate);
    nLayerPowerGate = engine::Layers::NameToLayer(strLayerPowerGate);
    nLayerBallista = engine::Layers::NameToLayer(strLayerBallista);
    lmInteractables =
        engine::Layers::GetMask(strLayerCollectible) | engine::Layers::GetMask(strLayerArmyGate) |
        engine::Layers::GetMask(strLayerPowerGate) | engine::Layers::GetMask(strLayerBallista);
}

}  // namespace game
