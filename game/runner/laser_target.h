#pragma once
// What a laser beam can strike. The beam finds the target on the collider its ray met and
// calls it; the target raises the hub's event for its kind and reacts to the hit itself.
namespace game {

class LaserBeamController;
class LevelManager;

// A beam reports hits on each kind of target at most once per hit interval, with a clock of
// its own per kind; a new kind of target shares the clock of the kind it paces like.
enum class LaserHitClock { Meltable, Collectible, GateValue, LevelEndLineItemValue, kCount };

class LaserTarget {
  public:
    // Hits count only while the target's object sits on this physics layer.
    virtual int LaserLayer() const = 0;
    virtual LaserHitClock LaserClock() const = 0;
    virtual float LaserHitInterval(const LevelManager& lm) const = 0;
    // One counted hit, the interval having passed.
    virtual void OnLaserHit(LaserBeamController& laserBeam) = 0;

  protected:
    ~LaserTarget() = default;
};

}  // namespace game
