#pragma once
// A post on the road that the lasers charge; a runner touching a charged post gains a level.
#include "engine/core/object.h"
#include "game/core/level_manager.h"
#include "game/level/runner_contact.h"
#include "game/runner/laser_target.h"
#include "game/runner/player_controller.h"

namespace game {

class ChargePostController : public RunnerContact, public LaserTarget {
  public:
    int nCharge = 0;
    int nChargeToGive = 3;

    int LaserLayer() const override { return PhysicsLayer::kObstacle; }
    LaserHitClock LaserClock() const override { return LaserHitClock::Meltable; }
    float LaserHitInterval(const LevelManager& lm) const override {
        return lm.CalculateMeltableHitInterval();
    }
    void OnLaserHit(LaserBeamController& /*laserBeam*/) override { ++nCharge; }

  protected:
    void OnRunnerContact(engine::Object& /*runnerPart*/) override {
        if (nCharge < nChargeToGive) return;
        nCharge = 0;
        PlayerController::Get().IncreasePlayerLevel(1);
    }
};

}  // namespace game
