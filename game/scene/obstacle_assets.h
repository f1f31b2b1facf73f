#pragma once
// Road content that levels may place and tests do place: collectibles, static and moving
// obstacles, speed-up pads, jump ramps, meltable blocks and an enemy figure; and the two
// bonus roads with their meshes and junctions, switched off as every level keeps them.
#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "game/level/collectible_controller.h"
#include "game/level/platform_trigger_controller.h"

namespace engine {
class Scene;
}

namespace game {

// The templates, kept in the scene where level content code can find them.
class ObstacleAssets : public engine::Component {
  public:
    engine::Prefab trCollectibleStandingPrefab;
    engine::Prefab trCollectibleMovingPrefab;
    engine::Prefab trObstaclePrefab;
    engine::Prefab trMovingObstaclePrefab;
    engine::Prefab trSpeedUpPrefab;
    engine::Prefab trJumpRampPrefab;
    engine::Prefab trMeltablePrefab;
    engine::Prefab trEnemyPrefab;
};

inline constexpr int kMovingObstacleModels = 3;
inline constexpr int kEnemyBodyParts = 6;

engine::Prefab MakeCollectiblePrefab(CollectibleType type);
engine::Prefab MakeObstaclePrefab(int nHealth = 3);
engine::Prefab MakeMovingObstaclePrefab();
engine::Prefab MakePlatformTriggerPrefab(PlatformTriggerType type);
engine::Prefab MakeMeltablePrefab();
engine::Prefab MakeEnemyPrefab();

// Adds the templates and sets up the bonus roads on the level manager's bonus splines;
// needs the level manager with its splines.
void BuildObstacleAssets(engine::Scene& scene);

}  // namespace game
