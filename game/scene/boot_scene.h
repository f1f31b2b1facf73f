#pragma once
// Composition of the boot scene: a logo over a plain background, a footer line for the loading
// progress, and the loader that waits for the publisher's SDK and then opens the game scene.
#include <string>

namespace engine {
class Scene;
}

namespace game {

inline const std::string kBootSceneName = "Boot";

void BuildBootScene(engine::Scene& scene);

}  // namespace game
