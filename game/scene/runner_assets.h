#pragma once
// The runner template: a hover deck that carries one gun-holding sub-character per board
// column, its level bar, its body collider and the catch area the pre-run batteries run into.
#include "engine/core/prefab.h"

namespace engine {
class Scene;
}

namespace game {

struct GridMetaSO;

// One sub-character: body, two hands with laser pointers and their guns, and the point its
// column's rope ties to.
engine::Prefab MakeSubCharacterPrefab();
// The runner for a board laid out by `grid` (its columns set the catch area's width).
engine::Prefab MakePlayerPrefab(const GridMetaSO& grid);

// Sets the spawner's player template; needs the level manager and its spawner.
void BuildRunnerAssets(engine::Scene& scene);

}  // namespace game
