#pragma once
// Drives one level from preparation to its end: stages, camera moves, the win and fail
// sequences, upgrade purchases, and the prices and tuning derived from stored levels.
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/scene_singleton.h"
#include "engine/core/transform.h"
#include "game/core/level_meta_data_so.h"
#include "game/core/stage.h"
#include "game/storage/upgrades.h"

namespace engine {
class Spline;
}

namespace game {

class InputHelper;
class LevelController;
class LevelData;
class LevelEndLineController;
class LevelSpawner;
class PlayerController;
struct MergeableSO;

class LevelManager : public engine::SceneSingleton<LevelManager> {
  public:
    static inline const std::string strPricePrefix = "$";

    Stage stage = Stage::None;
    // The runner stands at the podium: shots that still land there are not the player's doing.
    bool bIsPodiumReached = false;
    // This object's own parts, made in Awake, and the scene's objects it is given when the
    // scene is composed: they live as long as the manager.
    LevelController* controller = nullptr;
    LevelData* datas = nullptr;
    InputHelper* inputHelper = nullptr;
    LevelSpawner* levelSpawner = nullptr;
    LevelMetaDataSO levelMetaData;
    engine::Spline* spline = nullptr;
    engine::Spline* ascBonusRoadSplines[2] = {nullptr, nullptr};
    engine::Transform* trLevelPlayerHolder = nullptr;
    engine::Transform* trLevelEnvironmentHolder = nullptr;
    engine::Transform* trLevelPlatformHolder = nullptr;
    engine::Transform* trLevelDestructiblesHolder = nullptr;
    engine::Transform* trGround = nullptr;
    engine::Transform* trHighscoreIndicator = nullptr;
    // The level's runner goes with the level it was spawned for.
    engine::Handle<PlayerController> player;
    engine::Color colGatePositive, colGateNegative, colGateDischarged;
    // The end lines belong to the level that spawned them and go with it.
    std::vector<engine::Handle<LevelEndLineController>> listLevelEndLines;
    engine::SequenceHandle crFailCutScene;
    engine::SequenceHandle crWinAnimation;  // the wait before a won game finishes
    float fVertOffset = 0;
    std::vector<const MergeableSO*> listMergeables;

    // The level's events, which nearly everything listens to: made in Awake, it lives as long
    // as the manager, so holding on to it is safe.
    static LevelController& Hub() {
        LevelController* hub = Get().controller;
        ENGINE_ASSERT(hub, "the level's events were reached before LevelManager woke");
        return *hub;
    }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void SetStage(Stage s, StageEvents events = StageEvents::Raise);
    Stage GetStage() const { return stage; }
    void SetPlayer(PlayerController* p);
    PlayerController* GetPlayer() const { return player.Get(); }
    LevelSpawner* GetLevelSpawner() const { return levelSpawner; }
    const LevelMetaDataSO& GetLevelMeta() const { return levelMetaData; }
    // The marker shows and glides to the target; hidden, it waits for the next record.
    void ShowHighscoreIndicator(engine::Vec3 v3Target);
    void HideHighscoreIndicator();
    void StartFailCutScene();
    void StopFailCutScene();
    void PrepareLevel();
    void ResetLevelData();
    void ClearPreviousLevelObjects();
    void ClearPreviousLevel();
    void CreateLevelObjects();
    void DestroyChildObjects(engine::Transform* trParent);
    void SaveLevelsProgression() {}

    // Prices and tuning, read fresh from the store and the run data on every call.
    // An upgrade's price for the level after the stored one, or what the stored one cost.
    enum class PriceOf { NextLevel, PreviousLevel };
    float CalculateCostForUpgrade(Upgrade u, PriceOf which) const;
    float CalculateCostForNextStartingLevelUpgrade(bool bCalculateForPreviousLevel) const {
        return CalculateCostForUpgrade(Upgrade::StartingLevel, Which(bCalculateForPreviousLevel));
    }
    float CalculateCostForNextShieldUpgrade(bool bCalculateForPreviousLevel) const {
        return CalculateCostForUpgrade(Upgrade::Shield, Which(bCalculateForPreviousLevel));
    }
    float CalculateCostForNextRangeUpgrade(bool bCalculateForPreviousLevel) const {
        return CalculateCostForUpgrade(Upgrade::Range, Which(bCalculateForPreviousLevel));
    }
    float CalculateCostForNextPowerUpgrade(bool bCalculateForPreviousLevel) const {
        return CalculateCostForUpgrade(Upgrade::Power, Which(bCalculateForPreviousLevel));
    }
    float CalculateCostForNextFireRateUpgrade(bool bCalculateForPreviousLevel) const {
        return CalculateCostForUpgrade(Upgrade::FireRate, Which(bCalculateForPreviousLevel));
    }
    float CalculateCostForNextCleanerWidthUpgrade(bool bCalculateForPreviousLevel) const {
        return CalculateCostForUpgrade(Upgrade::CleanerWidth, Which(bCalculateForPreviousLevel));
    }
    float CalculateCostForNextCleanerPowerUpgrade(bool bCalculateForPreviousLevel) const {
        return CalculateCostForUpgrade(Upgrade::CleanerPower, Which(bCalculateForPreviousLevel));
    }
    float CalculateCostForNextIncomeUpgrade(bool bCalculateForPreviousLevel) const {
        return CalculateCostForUpgrade(Upgrade::Income, Which(bCalculateForPreviousLevel));
    }
    double CalculateCostForNextMergeableSpawn() const;
    int GetCummulativeShieldLevel() const;
    int GetCummulativeRangeLevel() const;
    int GetCummulativePowerLevel() const;
    int GetCummulativeFireRateLevel() const;
    float CalculateCurrentFillAmount() const;
    float CalculateMeltableHitInterval() const;
    float CalculateGateFillHitInterval() const { return CalculateMeltableHitInterval(); }
    float CalculateGateValueHitInterval() const { return CalculateMeltableHitInterval(); }
    float CalculateLevelEndLineItemValueHitInterval() const {
        return CalculateMeltableHitInterval();
    }
    static std::string GetPriceWithTags(double fPrice);

    // State machine handlers.
    void OnGameInitialize() {}
    void OnPrepareNewGame(bool bIsRematch);
    void OnStartGame() {}
    void OnPauseGame() {}
    void OnResumeGame() {}
    void OnReviveGame() {}
    void OnFinishGameWaitUserAction(bool) {}
    void OnFinishGame(bool bWin);
    void OnExitGame();
    // Hub handlers.
    void OnFirstTouchOccured() {}
    void OnLevelFailed();
    void OnLevelCompleted();
    void OnLevelDraw();
    void OnStageCompleted(Stage) {}
    void OnStageChanged(Stage s);
    void OnLevelChanged(int) {}
    void OnLevelProgressValueChanged(float, float, float) {}
    void OnScoreValueChanged() {}
    void OnLevelEndPodiumReached();
    // The hub's upgrade request for a kind: buys the level if the money covers its price.
    void OnLevelUpgrade(Upgrade u, int nNewLevel);
    // The hub's done event for a kind: pays for the level bought.
    void OnLevelUpgraded(Upgrade u, int nNewLevel, float fCost);

  private:
    static constexpr PriceOf Which(bool bCalculateForPreviousLevel) {
        return bCalculateForPreviousLevel ? PriceOf::PreviousLevel : PriceOf::NextLevel;
    }
    void ListenToUpgrades();

    engine::Sequence LoadStage(Stage s);
    engine::Sequence LoadStageMerge();
    engine::Sequence LoadStageLevelRun();
    engine::Sequence PlayFailAnimation();
    engine::Sequence PlayFailCutScene();
    engine::Sequence PlayWinAnimation();
};

}  // namespace game
