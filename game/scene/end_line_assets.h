#pragma once
// The road's end: the level-end line template (a platform, three meltable blocks across the
// road with their labels and money models, the decorative caps), the finish piece with the
// podium, and the highscore marker the lines move.
#include "engine/core/prefab.h"

namespace engine {
class Scene;
}

namespace game {

inline constexpr int kEndLineBlocks = 3;
inline constexpr float kEndLineBlockPitch = 3.4f;  // centre to centre across the road

engine::Prefab MakeLevelEndLinePrefab();
// One block on its own, of the line's kind: a bonus item for the run (capacity and label 2).
engine::Prefab MakeLevelEndItemPrefab();
engine::Prefab MakeRoadFinishChunkPrefab();

// Sets the spawner's end-line and finish templates and the level manager's highscore marker;
// needs the level manager and its spawner.
void BuildEndLineAssets(engine::Scene& scene);

}  // namespace game
