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
// The parts of the game scene that can be left out: a test of one subsystem that plays
// level 1 may do without the tutorial's guidance, and a determinism check plays without the
// effects and sounds that answer the player (they must change no log line or stored byte).
struct GameSceneParts {
    bool bTutorial = true;
    bool bFeedback = true;
};
void BuildGameSceneWith(engine::Scene& scene, const GameSceneParts& parts);
inline void BuildGameScene(engine::Scene& scene) {
    BuildGameSceneWith(scene, GameSceneParts{});
}

}  // namespace game
