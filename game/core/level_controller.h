#pragma once
// The level event hub: every happening of a level passes through one of these lists.
// It decides nothing itself, except that a level ends (fail, complete, draw) at most once.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/event/event.h"
#include "game/core/stage.h"

namespace engine {
class Spline;
}

namespace game {

class BonusSplineController;
class CollectibleController;
class GateController;
class GateOptionController;
class GridCellController;
class GridManager;
class LaserBeamController;
class LevelEndLineController;
class LevelEndLineItemController;
class MeltableController;
class MergeableController;
class MovingObstacleController;
class ObstacleController;
class PlatformTriggerController;
class PlayerController;
class PreRunObstacle;

class LevelController : public engine::Component {
  public:
    bool isLevelEnded = false;

    // Level lifecycle.
    engine::Event<> OnLevelSpawned;
    engine::Event<> OnFirstTouchOccured;
    engine::Event<> OnLevelFailed;
    engine::Event<> OnLevelCompleted;
    engine::Event<> OnLevelDraw;
    engine::Event<> OnStageLoaded;
    engine::Event<Stage> OnStageCompleted;
    engine::Event<Stage> OnStageChanged;
    engine::Event<int> OnLevelChanged;
    engine::Event<float, float, float> OnLevelProgressValueChanged;  // fMin, fMax, fVal
    engine::Event<> OnScoreValueUpdated;
    // Runner and player.
    engine::Event<PlayerController*> OnPlayerStartedMoving;
    engine::Event<PlayerController*> OnPlayerStoppedMoving;
    engine::Event<PlayerController*, CollectibleController*> OnPlayerGrabbedCollectible;
    engine::Event<double> OnPlayerReachedRoadEnd;  // dPercent
    engine::Event<> OnLevelEndPodiumReached;
    engine::Event<PlayerController*, engine::Spline*, engine::Spline*> OnPlayerSwitchedSpline;
    engine::Event<ObstacleController*> OnPlayerHitObstacle;
    engine::Event<PlatformTriggerController*> OnPlayerHitPlatformTrigger;
    engine::Event<MovingObstacleController*> OnPlayerHitMovingObstacle;
    engine::Event<int> OnPlayerLevelChanged;  // nPlayerLevel
    engine::Event<BonusSplineController*> OnPlayerPassedBonusRoad;
    engine::Event<LevelEndLineController*, int> OnPlayerPassedLevelEndLine;     // nDamageLevel
    engine::Event<LevelEndLineController*, int> OnPlayerStoppedAtLevelEndLine;  // nDamageLevel
    engine::Event<GateController*, GateOptionController*> OnGateTriggered;
    // Upgrades: requests carry nNewLevel; done events carry nNewLevel and fCost.
    engine::Event<int> OnStartingLevelUpgrade;
    engine::Event<int, float> OnStartingLevelUpgraded;
    engine::Event<int> OnShieldLevelUpgrade;
    engine::Event<int, float> OnShieldLevelUpgraded;
    engine::Event<int> OnRangeLevelUpgrade;
    engine::Event<int, float> OnRangeLevelUpgraded;
    engine::Event<int> OnPowerLevelUpgrade;
    engine::Event<int, float> OnPowerLevelUpgraded;
    engine::Event<int> OnFireRateLevelUpgrade;
    engine::Event<int, float> OnFireRateLevelUpgraded;
    engine::Event<int> OnIncomeLevelUpgrade;
    engine::Event<int, float> OnIncomeLevelUpgraded;
    engine::Event<int> OnCleanerWidthLevelUpgrade;
    engine::Event<int, float> OnCleanerWidthLevelUpgraded;
    engine::Event<int> OnCleanerPowerLevelUpgrade;
    engine::Event<int, float> OnCleanerPowerLevelUpgraded;
    // Lasers and gates.
    engine::Event<MeltableController*, LaserBeamController*> OnLaserMeltableHit;
    engine::Event<CollectibleController*, LaserBeamController*> OnLaserCollectibleHit;
    engine::Event<GateOptionController*, LaserBeamController*> OnLaserGateOptionHit;
    engine::Event<GateOptionController*> OnGateOptionCapacityFulled;
    engine::Event<> OnExtraFireRateIncreased;
    engine::Event<> OnExtraRangeIncreased;
    engine::Event<> OnExtraPowerIncreased;
    engine::Event<LevelEndLineItemController*, LaserBeamController*> OnLaserLevelEndLineItemHit;
    engine::Event<LevelEndLineItemController*> OnLevelEndLineItemCapacityFulled;
    // Merge board and pre-run.
    engine::Event<GridManager*> OnGridSpawned;
    engine::Event<GridManager*> OnGridLoaded;
    engine::Event<MergeableController*> OnMergeableSelected;
    engine::Event<MergeableController*> OnMergeableDropped;
    engine::Event<MergeableController*> OnMergeableSpawned;
    engine::Event<MergeableController*> OnMergeableMerged;  // mergeableNew
    engine::Event<MergeableController*, GridCellController*> OnMergeableAssignedToCell;
    engine::Event<MergeableController*> OnMergeableDestroyed;
    engine::Event<MergeableController*> OnMergeableTriggeredPlayer;
    engine::Event<engine::Vec2i, int>
        OnMergeableActivatedPlayerSubCharacter;  // v2iGridCoord, nMergeableLevel
    engine::Event<MergeableController*, PreRunObstacle*> OnMergeableTriggeredPreRunObstacle;
    engine::Event<MergeableController*> OnMergeableConsumed;
    engine::Event<MergeableController*> OnMergeableBought;    // paid for, on its cell
    engine::Event<MergeableController*> OnMergeableThrashed;  // dropped into the bin
    // Buttons.
    engine::Event<> OnButtonGOClicked;
    engine::Event<> OnButtonSpawnMergeableClicked;
    engine::Event<> OnPreRunStarted;
    engine::Event<PreRunObstacle*> OnPreRunObstacleDestroyed;
    engine::Event<PreRunObstacle*> OnPreRunObstacleBroken;  // as it breaks, before its fade

    void OnEnable() override;
    void OnPrepareNewGame(bool bIsRematch);

    void LevelSpawned() { OnLevelSpawned.Raise(); }
    void FirstTouchOccured();
    void FailLevel();
    void CompleteLevel();
    void DrawLevel();
    void StageLoaded();
    void CompleteStage(Stage stage);
    void ChangeStage(Stage stage);
    void ChangeLevel(int nLevel);
    void ChangeLevelProgressValue(float fMin, float fMax, float fVal) {
        OnLevelProgressValueChanged.Raise(fMin, fMax, fVal);
    }
    void UpdateScoreValue() { OnScoreValueUpdated.Raise(); }

    void PlayerStartedMoving(PlayerController* p) { OnPlayerStartedMoving.Raise(p); }
    void PlayerStoppedMoving(PlayerController* p) { OnPlayerStoppedMoving.Raise(p); }
    void PlayerGrabbedCollectible(PlayerController* p, CollectibleController* c) {
        OnPlayerGrabbedCollectible.Raise(p, c);
    }
    void PlayerReachedRoadEnd(double dPercent) { OnPlayerReachedRoadEnd.Raise(dPercent); }
    void LevelEndPodiumReached() { OnLevelEndPodiumReached.Raise(); }
    void PlayerSwitchedSpline(PlayerController* c, engine::Spline* from, engine::Spline* to) {
        OnPlayerSwitchedSpline.Raise(c, from, to);
    }
    void PlayerHitObstacle(ObstacleController* o) { OnPlayerHitObstacle.Raise(o); }
    void PlayerHitPlatformTrigger(PlatformTriggerController* t) {
        OnPlayerHitPlatformTrigger.Raise(t);
    }
    void PlayerHitMovingObstacle(MovingObstacleController* o) {
        OnPlayerHitMovingObstacle.Raise(o);
    }
    void PlayerLevelChanged(int nPlayerLevel) { OnPlayerLevelChanged.Raise(nPlayerLevel); }
    void PlayerPassedBonusRoad(BonusSplineController* b) { OnPlayerPassedBonusRoad.Raise(b); }
    void PlayerPassedLevelEndLine(LevelEndLineController* l, int nDamageLevel) {
        OnPlayerPassedLevelEndLine.Raise(l, nDamageLevel);
    }
    void PlayerStoppedAtLevelEndLine(LevelEndLineController* l, int nDamageLevel) {
        OnPlayerStoppedAtLevelEndLine.Raise(l, nDamageLevel);
    }
    void GateTriggered(GateController* g, GateOptionController* o) { OnGateTriggered.Raise(g, o); }

    void StartingLevelUpgrade(int n) { OnStartingLevelUpgrade.Raise(n); }
    void StartingLevelUpgraded(int n, float c) { OnStartingLevelUpgraded.Raise(n, c); }
    void ShieldLevelUpgrade(int n) { OnShieldLevelUpgrade.Raise(n); }
    void ShieldLevelUpgraded(int n, float c) { OnShieldLevelUpgraded.Raise(n, c); }
    void RangeLevelUpgrade(int n) { OnRangeLevelUpgrade.Raise(n); }
    void RangeLevelUpgraded(int n, float c) { OnRangeLevelUpgraded.Raise(n, c); }
    void PowerLevelUpgrade(int n) { OnPowerLevelUpgrade.Raise(n); }
    void PowerLevelUpgraded(int n, float c) { OnPowerLevelUpgraded.Raise(n, c); }
    void FireRateLevelUpgrade(int n) { OnFireRateLevelUpgrade.Raise(n); }
    void FireRateLevelUpgraded(int n, float c) { OnFireRateLevelUpgraded.Raise(n, c); }
    void IncomeLevelUpgrade(int n) { OnIncomeLevelUpgrade.Raise(n); }
    void IncomeLevelUpgraded(int n, float c) { OnIncomeLevelUpgraded.Raise(n, c); }
    void CleanerWidthLevelUpgrade(int n) { OnCleanerWidthLevelUpgrade.Raise(n); }
    void CleanerWidthLevelUpgraded(int n, float c) { OnCleanerWidthLevelUpgraded.Raise(n, c); }
    void CleanerPowerLevelUpgrade(int n) { OnCleanerPowerLevelUpgrade.Raise(n); }
    void CleanerPowerLevelUpgraded(int n, float c) { OnCleanerPowerLevelUpgraded.Raise(n, c); }

    void LaserMeltableHit(MeltableController* m, LaserBeamController* l) {
        OnLaserMeltableHit.Raise(m, l);
    }
    void LaserCollectibleHit(CollectibleController* c, LaserBeamController* l) {
        OnLaserCollectibleHit.Raise(c, l);
    }
    void LaserGateOptionHit(GateOptionController* g, LaserBeamController* l) {
        OnLaserGateOptionHit.Raise(g, l);
    }
    void GateOptionCapacityFulled(GateOptionController* g) { OnGateOptionCapacityFulled.Raise(g); }
    void ExtraFireRateIncreased() { OnExtraFireRateIncreased.Raise(); }
    void ExtraRangeIncreased() { OnExtraRangeIncreased.Raise(); }
    void ExtraPowerIncreased() { OnExtraPowerIncreased.Raise(); }
    void LaserLevelEndLineItemHit(LevelEndLineItemController* i, LaserBeamController* l) {
        OnLaserLevelEndLineItemHit.Raise(i, l);
    }
    void LevelEndLineItemCapacityFulled(LevelEndLineItemController* i) {
        OnLevelEndLineItemCapacityFulled.Raise(i);
    }

    void GridSpawned(GridManager* g) { OnGridSpawned.Raise(g); }
    void GridLoaded(GridManager* g) { OnGridLoaded.Raise(g); }
    void MergeableSelected(MergeableController* m) { OnMergeableSelected.Raise(m); }
    void MergeableDropped(MergeableController* m) { OnMergeableDropped.Raise(m); }
    void MergeableSpawned(MergeableController* m) { OnMergeableSpawned.Raise(m); }
    void MergeableMerged(MergeableController* m) { OnMergeableMerged.Raise(m); }
    void MergeableAssignedToCell(MergeableController* m, GridCellController* c) {
        OnMergeableAssignedToCell.Raise(m, c);
    }
    void MergeableDestroyed(MergeableController* m) { OnMergeableDestroyed.Raise(m); }
    void MergeableTriggeredPlayer(MergeableController* m) { OnMergeableTriggeredPlayer.Raise(m); }
    void MergeableActivatedPlayerSubCharacter(engine::Vec2i v2iGridCoord, int nMergeableLevel) {
        OnMergeableActivatedPlayerSubCharacter.Raise(v2iGridCoord, nMergeableLevel);
    }
    void MergeableTriggeredPreRunObstacle(MergeableController* m, PreRunObstacle* p) {
        OnMergeableTriggeredPreRunObstacle.Raise(m, p);
    }
    void MergeableConsumed(MergeableController* m) { OnMergeableConsumed.Raise(m); }
    void MergeableBought(MergeableController* m) { OnMergeableBought.Raise(m); }
    void MergeableThrashed(MergeableController* m) { OnMergeableThrashed.Raise(m); }
    void ButtonGOClicked() { OnButtonGOClicked.Raise(); }
    void ButtonSpawnMergeableClicked() { OnButtonSpawnMergeableClicked.Raise(); }
    void PreRunStarted() { OnPreRunStarted.Raise(); }
    void PreRunObstacleDestroyed(PreRunObstacle* p) { OnPreRunObstacleDestroyed.Raise(p); }
    void PreRunObstacleBroken(PreRunObstacle* p) { OnPreRunObstacleBroken.Raise(p); }
};

}  // namespace game
