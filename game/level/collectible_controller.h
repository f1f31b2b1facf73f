#pragma once
// A battery-like pickup on the road carrying a level of 1 to 20: the runner that touches it
// takes its level. It may stand or run forward along the main road; it shrinks away at the
// end of its spline or in a cleaning area, and laser hits only make it wobble.
#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "game/core/physics_layers.h"
#include "game/level/runner_contact.h"
#include "game/runner/laser_target.h"

namespace engine {
class Collider;
class SplineFollower;
class TrailRenderer;
class Transform;
}  // namespace engine

namespace game {

enum class CollectibleType { None = 0, Standing = 1, MovingForward = 2, MovingBackward = 3 };

class CollectibleController : public RunnerContact, public LaserTarget {
  public:
    static inline const std::string strLayerVFXCollectibleDestroySplash =
        "VFX_Collectible_Destroy_Splash";
    static inline const std::string strAnimCrash = "Crash";
    static constexpr float kCleaningAreaRadius = 0.25f;
    static constexpr float kHapticInterval = 0.1f;  // seconds between light pulses

    int nCollectibleLevel = 1;  // drawn from 1..20 when the object starts
    bool bIsEnabled = false;
    engine::Transform* trBatteryHolder = nullptr;  // wobbled by laser hits
    CollectibleType collectibleType = CollectibleType::Standing;
    engine::SplineFollower* splineFollower = nullptr;
    float fDefaultFollowSpeed = 2;  // units/s; the tuning's at creation
    bool bIsFollowing = false;
    std::array<engine::Collider*, 1> acolCleaningArea{};
    engine::LayerMask lmCleaningArea = 0;
    engine::TrailRenderer* trail = nullptr;  // emits only while running
    float fLastHapticTime = -1;              // game seconds; before any pulse

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;

    int GetLevel() const { return nCollectibleLevel; }
    int CalculateLevel() const { return nCollectibleLevel; }
    void SetLevel(int n) { nCollectibleLevel = n; }
    bool IsEnabled() const { return bIsEnabled; }
    void SetEnabled(bool b) { bIsEnabled = b; }
    CollectibleType GetCollectibleType() const { return collectibleType; }
    void SetCollectibleType(CollectibleType ct) { collectibleType = ct; }
    bool IsFollowing() const { return bIsFollowing; }
    // Along the spline at the default speed, or held where it is.
    void StartFollowing();
    void StopFollowing();
    void SetFollowSpeed(float f);
    void SetSplineFollowing(bool b);
    void DestroyAnimated();

    void OnPrepareNewGame(bool bIsRematch);
    void OnStartGame() {}
    void OnFirstTouchOccured();
    // Raises the hub's hit and wobbles, while enabled.
    void OnLaserHit(LaserBeamController& laserBeam) override;
    int LaserLayer() const override { return PhysicsLayer::kCollectible; }
    LaserHitClock LaserClock() const override { return LaserHitClock::Collectible; }
    float LaserHitInterval(const LevelManager& lm) const override;
    void OnSplineEndReached(double dPercent);

  protected:
    void OnRunnerContact(engine::Object& runnerPart) override;

  private:
    void SetTrailEmitting(bool b);
};

}  // namespace game
