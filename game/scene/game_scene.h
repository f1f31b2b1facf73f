#pragma once
// Composition of the game scene: its objects, their components and tuning.
#include <string>

namespace engine {
class Scene;
}

namespace game {

struct Tuning;

inline const std::string kGameSceneName = "Game";

// The scene's managers, in the order BuildGameSceneWith composes them. A component wakes and
// listens the moment it is added, so each may rely on those made before it:
//   GameMotor (the state machine); StorageEventsManager, InventoryManager, PlayerStatsManager,
//   GameSettingsManager (the stores); HapticsHelper; PoolingManager; InputHelper;
//   LevelManager, which adds the hub (LevelController), the run data (LevelData) and the
//   LevelSpawner to its own object; LevelDebugger; then each subsystem's builder: the level
//   (roads, CameraController), the interface (UIManager, the views, PauseFreeze, GamePauser),
//   the tutorial (TutorialController, when built), the board, end line, obstacle, gate and
//   runner prefabs, AudioManager, SoundCues, the analytics (AnalyticsManager and its
//   adapters) and FeedbackEffects. The board (GridManager) and the runner (PlayerController)
//   are spawned with each level and go with it: hold them through a handle.
// How a component reaches them: T::Get(), which stops at once when the manager is missing,
// and the level's events through LevelManager::Hub(). A scene object a component needs (a
// holder, a spline, the input helper) is handed to it by the builder that makes both.
// T::Instance() is left only where a component truly runs without the manager, with a comment
// saying when.

// The layers the game names: pooled effect kinds and interface layers.
void DefineGameLayers();
// The parts of the game scene that can be left out: a test of one subsystem that plays
// level 1 may do without the tutorial's guidance, and a determinism check plays without the
// effects and sounds that answer the player (they must change no log line or stored byte).
struct GameSceneParts {
    bool bTutorial = true;
    bool bFeedback = true;
    const Tuning* tuning = nullptr;  // null: the shipped values
};
void BuildGameSceneWith(engine::Scene& scene, const GameSceneParts& parts);
inline void BuildGameScene(engine::Scene& scene) {
    BuildGameSceneWith(scene, GameSceneParts{});
}

}  // namespace game
