#pragma once
// A battery-like pickup on the road carrying a level of 1 to 20: the runner that touches it
// takes its level. It may stand or run forward along the main road; it shrinks away at the
// end of its spline or in a cleaning area, and laser hits only make it wobble.
#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/layers.h"

namespace engine {
class Collider;
class SplineFollower;
class TrailRenderer;
class Transform;
}  // namespace engine

namespace game {

class LaserBeamController;

enum class CollectibleType { None = 0, Standing = 1, MovingForward = 2, MovingBackward = 3 };

class CollectibleController : public engine::Component {
  public:
    static inline const std::string strLayerPlayer = "Player";
    static inline const std::string strLayerVFXCollectibleDestroySplash =
        "VFX_Collectible_Destroy_Splash";
    static inline const std::string strAnimCrash = "Crash";
    static constexpr float kCleaningAreaRadius = 0.25f;
    static constexpr float kHapticInterval = 0.1f;  // seconds between light pulses

    int nCollectibleLevel = 1;  // drawn from 1..20 when the object starts
    bool bIsEnabled = false;
    engine::Transform* trBatteryHolder = nullptr;  // wobbled by laser hits
    int nLayerPlayer = -1;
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
    void OnDisable() override;
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Object& other) override;

    int GetLevel() const { return nCollectibleLevel; }
    int CalculateLevel() const { return nCollectibleLevel; }
    void SetLevel(int n) { nCollectibleLevel = n; }
    bool IsEnabled() const { return bIsEnabled; }
    void SetEnabled(bool b) { bIsEnabled = b; }
    CollectibleType GetCollectibleType() const { return collectibleType; }
    void SetCollectibleType(CollectibleType ct) { collectibleType = ct; }
    bool IsFollowing() const { return bIsFollowing; }
    void SetFollowing(bool b, bool bSetSplineFollow);
    void SetFollowSpeed(float f);
    void SetSplineFollowing(bool b);
    void DestroyAnimated();

    void OnPrepareNewGame(bool bIsRematch);
    void OnStartGame() {}
    void OnFirstTouchOccured();
    void OnLaserCollectibleHit(CollectibleController* collectible, LaserBeamController* laserBeam);
    void OnSplineEndReached(double dPercent);

  private:
    void Subscribe(bool on);
    void SetTrailEmitting(bool b);
};

}  // namespace game
