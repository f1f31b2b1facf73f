#pragma once
// The tutorial's part of the game scene: its controller, wired to the play view.

namespace engine {
class Scene;
}

namespace game {

// Needs the play view (the UI assets) to be built first.
void BuildTutorialAssets(engine::Scene& scene);

}  // namespace game
