#pragma once
// Composition of the game scene: its objects, their components and tuning.
#include <string>

namespace engine {
class Scene;
}

namespace game {

inline const std::string kGameSceneName = "Game";

// The layers the game names: pooled effect kinds and interface layers.
void DefineGameLayers();
void BuildGameScene(engine::Scene& scene);

}  // namespace game
