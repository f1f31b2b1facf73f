#pragma once
// A static obstacle on the road: each hit pushes the runner back, and after nHealth hits it
// breaks. A runner counts one hit per contact however many of its colliders touch.
#include <string>

#include "engine/core/component.h"
#include "game/core/physics_layers.h"
#include "game/level/road_content.h"
#include "game/level/runner_contact.h"

namespace engine {
class Animator;
}

namespace game {

enum class ObstacleType { None = 0, GroundLevel = 1, UpperLevel = 2, Side = 3 };
enum class ObstacleObjectType { None = 0, Barrier = 1 };

class ObstacleController : public RunnerContact {
  public:
    static inline const std::string strAnimCrash = "Crash";

    int nDamageFactor = 1;
    int nHealth = 3;  // hits left before it breaks
    bool bIsEnabled = false;
    engine::Animator* animator = nullptr;  // the own object's when not set
    ObstacleType obstacleType = ObstacleType::None;
    ObstacleObjectType obstacleObjectType = ObstacleObjectType::None;
    float fObjectScaleFactor = 1;  // uniform scale set when the level is spawned

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;

    bool IsEnabled() const { return bIsEnabled; }
    void SetEnabled(bool b) { bIsEnabled = b; }
    ObstacleType GetObstacleType() const { return obstacleType; }

    void OnPrepareNewGame(bool bIsRematch);
    void OnStartGame() {}
    void OnFirstTouchOccured();
    void OnLevelSpawned();

  protected:
    void OnRunnerContact(engine::Object& runnerPart) override;

  private:
    RunnerContacts touching;  // runners still against it since their hit
};

}  // namespace game
