#pragma once
// The runner: one per level, made by the level spawner at the pre-run finish line. It waits
// there for the batteries of the pre-run, then carries one gun-holding sub-character per
// board column that received any through the run. Its level, shown above it and setting its
// size, rises and falls with what it meets; at 0 the level fails. Gates change its lasers,
// and the end line or the podium ends the run with the level-complete jump.
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "engine/core/scene_singleton.h"
#include "engine/seq/sequence.h"
#include "game/core/physics_layers.h"
#include "game/core/stage.h"

namespace engine {
class Camera;
class Spline;
class Transform;
}  // namespace engine

namespace game {

class CharacterLevelBarController;
class CollectibleController;
class GateController;
class GateOptionController;
class LevelEndLineController;
class MovingObstacleController;
class ObstacleController;
class PlatformTriggerController;
class PlayerAnimationsController;
class PlayerInteractionController;
class PlayerMovementController;
class SubCharacterController;

enum class CharacterState {
    Idle = 0,
    Running = 1,
    BonusRunningJumping = 2,
    Landing = 3,
    Stun = 4,
    Dead = 5
};

enum class ShootingMode { NONE = 0, SINGLE = 1, DOUBLE = 2 };

// A battery that reached the runner in the pre-run: where it came from and its level.
class MergeableColumnActivationData {
  public:
    MergeableColumnActivationData(engine::Vec2i v2iGridCoord_, int nMergeableLevel_)
        : v2iGridCoord(v2iGridCoord_), nMergeableLevel(nMergeableLevel_) {}
    engine::Vec2i v2iGridCoord;  // (row, column)
    int nMergeableLevel = 0;
};

class PlayerController : public engine::SceneSingleton<PlayerController> {
  public:
    static inline const std::string strTagPlayer = "Player";
    static inline const std::string strLayerObstacleHit = "VFX_Obstacle_Hit";
    static inline const std::string strLayerMoneySplash = "VFX_Money_Splash";
    static inline const std::string strLayerVFXPlayerDestroySplash = "VFX_Player_Destroy_Splash";
    static inline const std::string strPlanePosition = "_PlanePosition";
    static inline const std::string strLeftPointerHolder = "LeftPointerHolder";
    static inline const std::string strRightPointerHolder = "RightPointerHolder";

    static constexpr float kSubCharacterHeight = -0.65f;  // where sub-characters are made
    static constexpr float kLevelPunchSeconds = 0.5f;
    static constexpr float kBarPunchSeconds = 0.15f;
    static constexpr float kDestroySeconds = 0.25f;

    PlayerMovementController* movementController = nullptr;
    PlayerInteractionController* interactionController = nullptr;
    PlayerAnimationsController* animationsController = nullptr;
    CharacterLevelBarController* levelBarController = nullptr;
    engine::Camera* cameraMain = nullptr;
    engine::LayerMask lmObstacle = MaskOf(PhysicsLayer::kObstacle);
    engine::LayerMask lmCollectible = MaskOf(PhysicsLayer::kCollectible);
    int nLayerCollectible = PhysicsLayer::kCollectible;
    int nLayerObstacle = PhysicsLayer::kObstacle;
    int nLayerCleaningArea = PhysicsLayer::kCleaningArea;

    // Set by the scene.
    engine::Prefab trSubCharacterPrefab;  // none: no sub-characters
    engine::Transform* trModelHolder = nullptr;
    float fPlayerScaleMin = 0.5f;
    float fPlayerScaleMax = 1.25f;

    std::vector<engine::Handle<SubCharacterController>> listSubCharacters;  // column order
    std::vector<engine::Handle<engine::Transform>> listLeftPointerHolders;
    std::vector<engine::Handle<engine::Transform>> listRightPointerHolders;
    CharacterState characterState = CharacterState::Idle;
    ShootingMode shootingMode = ShootingMode::SINGLE;
    bool bIsEnabled = false;
    bool bIsPlayerReachedLevelEndMultipliers = false;
    int nPlayerLevel = 0;  // never below 0
    int nPlayerStartingLevel = 1;
    bool bIsInCleaningStage = false;  // pointers stay hidden while set
    std::vector<MergeableColumnActivationData> listMergeableColumnActivationDatas;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Initialize(bool bInitialize);
    void InitPlayerModels();
    void SetEnabled(bool bEnable) { bIsEnabled = bEnable; }
    bool IsEnabled() const { return bIsEnabled; }
    void SetPlayerLevel(int n, bool bTriggerEvent);
    void IncreasePlayerLevel(int n);
    int GetPlayerLevel() const { return nPlayerLevel; }
    float CalculateScaleFactor(int nLevel) const;
    void UpdateVisuals();
    void SetShootingMode(ShootingMode sm);
    ShootingMode GetShootingMode() const { return shootingMode; }
    engine::Transform* GetModelHolder() const { return trModelHolder; }
    void MoveToStartPosition();

    // State machine handlers.
    void OnPrepareNewGame(bool bIsRematch);
    void OnFinishGame(bool bWin);
    // Hub handlers.
    void OnFirstTouchOccured();
    void OnStageChanged(Stage stage);
    void OnPlayerLevelChanged(int nLevel);
    void OnPlayerGrabbedCollectible(PlayerController* player, CollectibleController* collectible);
    void OnPlayerHitMovingObstacle(MovingObstacleController* obstacle);
    void OnPlayerHitObstacle(ObstacleController* obstacle);
    void OnPlayerHitPlatformTrigger(PlatformTriggerController* platformTrigger);
    void OnPlayerSwitchedSpline(PlayerController* character, engine::Spline* splineFrom,
                                engine::Spline* splineTo);
    void OnGateTriggered(GateController* gate, GateOptionController* gateOption);
    void OnMergeableActivatedPlayerSubCharacter(engine::Vec2i v2iGridCoord, int nMergeableLevel);
    void OnPlayerStoppedAtLevelEndLine(LevelEndLineController* levelEndLine, int nDamageLevel);
    void OnLevelEndPodiumReached();
    void OnLevelCompleted();
    void OnLevelFailed();
    // Movement handler.
    void OnRoadEndReached(double dPercent);
    // Storage handler.
    void OnStorageStartingLevelChanged(int n);

  private:
    void InitSubCharacters();
    void ActivateSubCharacters();
    engine::Sequence LevelCompleteAnimation(bool bIsPodiumReached);
    engine::Sequence ReapplyLasers();

    engine::Vec3 v3StartPosition;  // where the level put the runner before its first frame
    bool bRoadEndSubscribed = false;
    std::vector<engine::Handle<engine::Object>> listOwnSubCharacterObjects;  // for a remake
};

}  // namespace game
