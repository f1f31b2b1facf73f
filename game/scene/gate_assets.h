#pragma once
// The main road's content templates: the single gate with its option panel and charge
// display, the bonus blocks placed on the run, and the finish gate at the road's end.
#include <vector>

#include "engine/core/prefab.h"

namespace engine {
class Scene;
}

namespace game {

engine::Prefab MakeGateSinglePrefab();
// Two options side by side; the generated levels place single gates only.
engine::Prefab MakeGateTwinPrefab();
std::vector<engine::Prefab> MakeLevelRunBonusItemPrefabs();
engine::Prefab MakeLevelFinishGatePrefab();

// Sets the spawner's gate, bonus-item and finish-gate templates; needs the level manager and
// its spawner.
void BuildGateAssets(engine::Scene& scene);

}  // namespace game
