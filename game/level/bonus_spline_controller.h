#pragma once
// A side road off the main road: its junction bridges, its mesh and the collectibles on it.
// Levels keep both side roads switched off; when the runner has passed one, the road
// vanishes from its start to its end and its collectibles shrink away one after another.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Spline;
class SplineMesh;
}  // namespace engine

namespace game {

class CollectibleController;
class JunctionSwitch;

class BonusSplineController : public engine::Component {
  public:
    static inline const std::string strLayerVFXBonusRoadDestroy = "VFX_Bonus_Road_Destroy";
    static inline const std::string strLayerVFXCollectibleDestroySplash =
        "VFX_Collectible_Destroy_Splash";
    static constexpr float kHideRoadSeconds = 2;
    static constexpr float kShrinkSeconds = 0.25f;

    std::vector<JunctionSwitch*> aJunctions;   // the switches that lead onto this road
    engine::Spline* spline = nullptr;          // the own object's when not set
    engine::SplineMesh* splineMesh = nullptr;  // the own object's when not set
    std::vector<engine::Handle<CollectibleController>> listCollectibles;

    void Awake() override;
    void OnEnable() override;

    // The first bridge of every junction that has one may be crossed, or not.
    void SetEnabled(bool bEnable);
    void AddCollectible(CollectibleController* collectible);
    void ResetRoadClipRange();
    void AnimatedHideRoadClipRange();
    engine::Sequence AnimatedHideCollectibles(float fAnimDuration);

    void OnPrepareNewGame(bool bIsRematch);
    void OnPlayerPassedBonusRoad(BonusSplineController* bsc);

  private:
    void NewGame();
};

}  // namespace game
