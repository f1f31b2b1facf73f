#pragma once
// Marks an object on the "Meltable" layer as something the lasers report hits on. Nothing
// reacts to those reports yet: a hit only raises the hub's event.
#include "engine/core/component.h"
#include "game/core/physics_layers.h"
#include "game/runner/laser_target.h"

namespace game {

class MeltableController : public engine::Component, public LaserTarget {
  public:
    int LaserLayer() const override { return PhysicsLayer::kMeltable; }
    LaserHitClock LaserClock() const override { return LaserHitClock::Meltable; }
    float LaserHitInterval(const LevelManager& lm) const override;
    void OnLaserHit(LaserBeamController& laserBeam) override;
};

}  // namespace game
