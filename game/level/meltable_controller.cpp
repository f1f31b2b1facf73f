/*
 * Paces laser hits by the level manager's interval and passes each hit on as a hub event naming
 * both objects.
 */
#include "game/level/meltable_controller.h"

#include "game/core/level_controller.h"
#include "game/core/level_manager.h"

namespace game {

float MeltableController::LaserHitInterval(const LevelManager& lm) const {
    return lm.CalculateMeltableHitInterval();
}

void MeltableController::OnLaserHit(LaserBeamController& laserBeam) {
    LevelManager::Hub().LaserMeltableHit(this, &laserBeam);
}

}  // namespace game
