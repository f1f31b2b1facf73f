#pragma once
// An obstacle that runs along the main road carrying a level: a runner of at least its level
// absorbs it and gains that level, a weaker one loses it. It stays enabled after a hit (the
// runner's handler reads it), so each runner is counted once.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/core/physics_layers.h"
#include "game/level/road_content.h"
#include "game/level/runner_contact.h"

namespace engine {
class Animator;
class SplineFollower;
class Transform;
}  // namespace engine

namespace game {

class CharacterLevelBarController;

class MovingObstacleController : public RunnerContact {
  public:
    static inline const std::string strAnimCrash = "Crash";
    static inline const std::string strLayerVFXMovingObstacleDestroySplash =
        "VFX_Moving_Obstacle_Destroy_Splash";
    static constexpr engine::Color kColWeaker{1, 0, 0, 1};    // the runner is below its level
    static constexpr engine::Color kColStronger{0, 1, 0, 1};  // the runner would absorb it

    CharacterLevelBarController* levelBarController = nullptr;
    engine::SplineFollower* splineFollower = nullptr;
    float fDefaultFollowSpeed = 6;  // units/s
    int nLevel = 1;                 // never below 0
    bool bIsEnabled = false;
    bool bIsFollowing = false;
    std::vector<engine::Object*> listModels;  // one shown, by how far the runner is behind
    engine::Animator* animator = nullptr;
    engine::Transform* trModelHolder = nullptr;

    void Awake() override;
    void OnEnable() override;
    void Start() override;

    bool IsEnabled() const { return bIsEnabled; }
    void SetEnabled(bool b) { bIsEnabled = b; }
    int GetLevel() const { return nLevel; }
    void SetLevel(int n, bool bTriggerEvent = true);
    bool IsFollowing() const { return bIsFollowing; }
    // Along the spline at the default speed, or held where it is.
    void StartFollowing();
    void StopFollowing();
    void SetFollowSpeed(float f);
    void SetSplineFollowing(bool b);
    void UpdateVisualIndicators(int nPlayerLevel);
    void UpdateModel(int nPlayerLevel);
    void DestroyAnimated();
    // The uniform size a level gives when the divisor of the starting-level rule is c.
    static float ScaleForLevel(int nLevel, int c);

    void OnStartGame() {}
    void OnFirstTouchOccured();
    void OnPlayerLevelChanged(int nPlayerLevel);
    void OnSplineEndReached(double dPercent);

  protected:
    void OnRunnerContact(engine::Object& runnerPart) override;

  private:
    RunnerContacts counted;  // runners that have hit it
};

}  // namespace game
