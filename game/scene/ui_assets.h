#pragma once
// The interface of the game scene: one canvas with the eight full-screen views and the view
// manager that switches between them.
namespace engine {
class Scene;
}

namespace game {

// Builds the canvas, the views and the UIManager. The state machine, the level manager and
// the storage events must exist already: the play view listens to them from the start.
void BuildUiAssets(engine::Scene& scene);

}  // namespace game
