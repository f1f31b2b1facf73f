#pragma once
// The sound of the game scene: the audio manager with its music and effect clips.
namespace engine {
class Scene;
}

namespace game {

// Creates the AudioManager object. The state machine and the settings must exist already:
// the manager applies the stored settings when created and listens to both from then on.
void BuildAudioAssets(engine::Scene& scene);

}  // namespace game
