#pragma once
// The level content of the game scene: the road splines, ground and sky, colour themes, road
// pieces, pre-run blocks, ropes, the board under them, the runner template and the camera rig.
namespace engine {
class Scene;
}

namespace game {

// Needs the level manager (with its spawner) to exist already.
void BuildLevelAssets(engine::Scene& scene);

}  // namespace game
