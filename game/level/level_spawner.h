#pragma once
// Builds one level from its number over three frames, then announces it through the hub.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace game {

struct LevelMetaDataSO;
class LevelData;

class LevelSpawner : public engine::Component {
  public:
    const LevelMetaDataSO* levelMeta = nullptr;
    LevelData* datas = nullptr;
    std::vector<engine::Transform*> listJumpUpRamps;
    std::vector<engine::Transform*> listSpeedUpTriggers;
    std::vector<engine::Transform*> listMovingObstacles;

    void Awake() override;
    void SpawnLevel();
    void ResetLevelData();

  private:
    void SetRandomLevelTheme();
    engine::Sequence InitLevel();
    engine::Sequence InitSpline();
    engine::Sequence CreateRoad();
};

}  // namespace game
