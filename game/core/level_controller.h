/*
 * Lets the parts of a level talk without knowing each other: a reporter calls a method such as
 * GateTriggered, and that method raises the public event that listeners joined. Upgrade events sit
 * in two arrays indexed by kind and can be reached by kind or by a name bound to the same element.
 * The only state besides the events is isLevelEnded, which the three level endings share and
 * OnPrepareNewGame clears. Level number and stage pass through as arguments and are not kept.
 */
#pragma once
// The level event hub: every happening of a level passes through one of these lists.
// It decides nothing itself, except that a level ends (fail, complete, draw) at most once.
#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/event/event.h"
#include "game/core/stage.h"
#include "game/storage/upgrades.h"

namespace engine {
// A declaration is enough for Spline and the classes below, since the events carry pointers to
// them; code that uses the objects has to include the full types.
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
    // Made first: the upgrade events' own names below refer into them.
    std::array<engine::Event<int>, kUpgradeCount> aOnLevelUpgrade_;
    // Kept apart from the requests because a done event also carries the cost, and one array holds
    // one event type.
    std::array<engine::Event<int, float>, kUpgradeCount> aOnLevelUpgraded_;

  public:
    // True from the first ending until the next prepared game. LevelSpawned leaves it alone, so a
    // level spawned after an ending can end only once GameMotor has raised OnPrepareNewGame.
    bool isLevelEnded = false;

    // Level lifecycle.
    engine::Event<> OnLevelSpawned;
    engine::Event<> OnFirstTouchOccured;
    // Raise the three endings through FailLevel, CompleteLevel and DrawLevel: a direct Raise skips
    // isLevelEnded, and a second ending could follow.
    engine::Event<> OnLevelFailed;
    engine::Event<> OnLevelCompleted;
    engine::Event<> OnLevelDraw;
    engine::Event<> OnStageLoaded;
    engine::Event<Stage> OnStageCompleted;
    engine::Event<Stage> OnStageChanged;
    engine::Event<int> OnLevelChanged;
    engine::Event<float, float, float> OnLevelProgressValueChanged;  // fMin, fMax, fVal
    // Carries no score: a listener has to read the value where it is kept.
    engine::Event<> OnScoreValueUpdated;
    // Runner and player.
    engine::Event<PlayerController*> OnPlayerStartedMoving;
    engine::Event<PlayerController*> OnPlayerStoppedMoving;
    engine::Event<PlayerController*, CollectibleController*> OnPlayerGrabbedCollectible;
    engine::Event<double> OnPlayerReachedRoadEnd;  // dPercent
    engine::Event<> OnLevelEndPodiumReached;
    // The spline left comes first, the one entered second. Both have the same type, so the
    // compiler will not catch a swap.
    engine::Event<PlayerController*, engine::Spline*, engine::Spline*> OnPlayerSwitchedSpline;
    engine::Event<ObstacleController*> OnPlayerHitObstacle;
    engine::Event<PlatformTriggerController*> OnPlayerHitPlatformTrigger;
    engine::Event<MovingObstacleController*> OnPlayerHitMovingObstacle;
    engine::Event<int> OnPlayerLevelChanged;  // nPlayerLevel
    engine::Event<BonusSplineController*> OnPlayerPassedBonusRoad;
    engine::Event<LevelEndLineController*, int> OnPlayerPassedLevelEndLine;     // nDamageLevel
    engine::Event<LevelEndLineController*, int> OnPlayerStoppedAtLevelEndLine;  // nDamageLevel
    engine::Event<GateController*, GateOptionController*> OnGateTriggered;
    // Upgrades, a request and a done event per kind: requests carry nNewLevel; done events
    // carry nNewLevel and fCost.
    engine::Event<int>& OnLevelUpgrade(Upgrade u) { return aOnLevelUpgrade_[Index(u)]; }
    // Index(u) has to be below kUpgradeCount, as the subscript of std::array is not checked. The
    // event is returned by reference because a listener must join the stored one, not a copy.
    engine::Event<int, float>& OnLevelUpgraded(Upgrade u) { return aOnLevelUpgraded_[Index(u)]; }
    // These names are references bound while the object is built, not further events.
    // OnShieldLevelUpgrade and OnLevelUpgrade(Upgrade::Shield) are one list, so a raise through
    // either reaches the same listeners. Reference members also rule out the default copy
    // assignment. A new upgrade kind works by kind as soon as kUpgradeCount covers it; a pair here
    // only adds the name.
    engine::Event<int>& OnStartingLevelUpgrade = OnLevelUpgrade(Upgrade::StartingLevel);
    engine::Event<int, float>& OnStartingLevelUpgraded = OnLevelUpgraded(Upgrade::StartingLevel);
    engine::Event<int>& OnShieldLevelUpgrade = OnLevelUpgrade(Upgrade::Shield);
    engine::Event<int, float>& OnShieldLevelUpgraded = OnLevelUpgraded(Upgrade::Shield);
    engine::Event<int>& OnRangeLevelUpgrade = OnLevelUpgrade(Upgrade::Range);
    engine::Event<int, float>& OnRangeLevelUpgraded = OnLevelUpgraded(Upgrade::Range);
    engine::Event<int>& OnPowerLevelUpgrade = OnLevelUpgrade(Upgrade::Power);
    engine::Event<int, float>& OnPowerLevelUpgraded = OnLevelUpgraded(Upgrade::Power);
    engine::Event<int>& OnFireRateLevelUpgrade = OnLevelUpgrade(Upgrade::FireRate);
    engine::Event<int, float>& OnFireRateLevelUpgraded = OnLevelUpgraded(Upgrade::FireRate);
    engine::Event<int>& OnIncomeLevelUpgrade = OnLevelUpgrade(Upgrade::Income);
    engine::Event<int, float>& OnIncomeLevelUpgraded = OnLevelUpgraded(Upgrade::Income);
    engine::Event<int>& OnCleanerWidthLevelUpgrade = OnLevelUpgrade(Upgrade::CleanerWidth);
    engine::Event<int, float>& OnCleanerWidthLevelUpgraded = OnLevelUpgraded(Upgrade::CleanerWidth);
    engine::Event<int>& OnCleanerPowerLevelUpgrade = OnLevelUpgrade(Upgrade::CleanerPower);
    engine::Event<int, float>& OnCleanerPowerLevelUpgraded = OnLevelUpgraded(Upgrade::CleanerPower);
    // Lasers and gates.
    engine::Event<MeltableController*, LaserBeamController*> OnLaserMeltableHit;
    // The laser events put the thing hit first and the beam second.
    engine::Event<CollectibleController*, LaserBeamController*> OnLaserCollectibleHit;
    engine::Event<GateOptionController*, LaserBeamController*> OnLaserGateOptionHit;
    engine::Event<GateOptionController*> OnGateOptionCapacityFulled;
    // The three extra events say that a value rose, not by how much; listeners have to look up the
    // new one.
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
    // Only the new mergeable is passed, so a listener cannot learn here which ones went into it.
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

    // Joins GameMotor's OnPrepareNewGame, so the motor has to be reachable through GameMotor::Get
    // when this component is enabled.
    void OnEnable() override;
    void OnPrepareNewGame(bool bIsRematch);

    void LevelSpawned() { OnLevelSpawned.Raise(); }
    // The methods from here to ChangeLevel live in the .cpp because they log as well; the inline
    // reporters only raise their event.
    void FirstTouchOccured();
    void FailLevel();
    void CompleteLevel();
    void DrawLevel();
    void StageLoaded();
    void CompleteStage(Stage stage);
    void ChangeStage(Stage stage);
    void ChangeLevel(int nLevel);
    // The bounds come first and the value last, all floats, so a mixed-up order still compiles.
    // Nothing is clamped: (0, 200, 50) reaches listeners as it is, a quarter of the way along, and
    // a value of 250 would arrive past the end.
    void ChangeLevelProgressValue(float fMin, float fMax, float fVal) {
        OnLevelProgressValueChanged.Raise(fMin, fMax, fVal);
    }
    void UpdateScoreValue() { OnScoreValueUpdated.Raise(); }

    void PlayerStartedMoving(PlayerController* p) { OnPlayerStartedMoving.Raise(p); }
    void PlayerStoppedMoving(PlayerController* p) { OnPlayerStoppedMoving.Raise(p); }
    // Like the other reporters that take pointers, passes them straight on, with no null check and
    // no share in ownership; the caller has to keep them valid while the listeners run.
    void PlayerGrabbedCollectible(PlayerController* p, CollectibleController* c) {
        OnPlayerGrabbedCollectible.Raise(p, c);
    }
    // Handed on as given, with no rounding or range check, so caller and listeners must agree on
    // the scale.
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

    // Raises the request only; the done event needs its own call to LevelUpgraded.
    // LevelUpgrade(Upgrade::Range, 3) asks for level 3, not for three levels more.
    void LevelUpgrade(Upgrade u, int n) { OnLevelUpgrade(u).Raise(n); }
    // Sends the new level and the cost: LevelUpgraded(Upgrade::Income, 4, 250) picks the event at
    // Index(Upgrade::Income) and raises it with 4 and 250. Nothing here takes the cost off a
    // balance.
    void LevelUpgraded(Upgrade u, int n, float c) { OnLevelUpgraded(u).Raise(n, c); }
    // Each named pair from here on fixes the kind and forwards: StartingLevelUpgrade(2) becomes
    // LevelUpgrade(Upgrade::StartingLevel, 2), which raises OnStartingLevelUpgrade with 2.
    // Listeners cannot tell which way the call came.
    void StartingLevelUpgrade(int n) { LevelUpgrade(Upgrade::StartingLevel, n); }
    void StartingLevelUpgraded(int n, float c) { LevelUpgraded(Upgrade::StartingLevel, n, c); }
    void ShieldLevelUpgrade(int n) { LevelUpgrade(Upgrade::Shield, n); }
    void ShieldLevelUpgraded(int n, float c) { LevelUpgraded(Upgrade::Shield, n, c); }
    void RangeLevelUpgrade(int n) { LevelUpgrade(Upgrade::Range, n); }
    void RangeLevelUpgraded(int n, float c) { LevelUpgraded(Upgrade::Range, n, c); }
    void PowerLevelUpgrade(int n) { LevelUpgrade(Upgrade::Power, n); }
    void PowerLevelUpgraded(int n, float c) { LevelUpgraded(Upgrade::Power, n, c); }
    void FireRateLevelUpgrade(int n) { LevelUpgrade(Upgrade::FireRate, n); }
    void FireRateLevelUpgraded(int n, float c) { LevelUpgraded(Upgrade::FireRate, n, c); }
    void IncomeLevelUpgrade(int n) { LevelUpgrade(Upgrade::Income, n); }
    void IncomeLevelUpgraded(int n, float c) { LevelUpgraded(Upgrade::Income, n, c); }
    void CleanerWidthLevelUpgrade(int n) { LevelUpgrade(Upgrade::CleanerWidth, n); }
    void CleanerWidthLevelUpgraded(int n, float c) { LevelUpgraded(Upgrade::CleanerWidth, n, c); }
    void CleanerPowerLevelUpgrade(int n) { LevelUpgrade(Upgrade::CleanerPower, n); }
    void CleanerPowerLevelUpgraded(int n, float c) { LevelUpgraded(Upgrade::CleanerPower, n, c); }

    void LaserMeltableHit(MeltableController* m, LaserBeamController* l) {
        OnLaserMeltableHit.Raise(m, l);
    }
    void LaserCollectibleHit(CollectibleController* c, LaserBeamController* l) {
        OnLaserCollectibleHit.Raise(c, l);
    }
    void LaserGateOptionHit(GateOptionController* g, LaserBeamController* l) {
        OnLaserGateOptionHit.Raise(g, l);
    }
    // Separate from LaserGateOptionHit: nothing here counts hits, so the side that knows the
    // capacity must report when it is reached.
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
    // Reports the click and nothing more; OnPreRunStarted needs its own call to PreRunStarted.
    void ButtonGOClicked() { OnButtonGOClicked.Raise(); }
    void ButtonSpawnMergeableClicked() { OnButtonSpawnMergeableClicked.Raise(); }
    void PreRunStarted() { OnPreRunStarted.Raise(); }
    void PreRunObstacleDestroyed(PreRunObstacle* p) { OnPreRunObstacleDestroyed.Raise(p); }
    void PreRunObstacleBroken(PreRunObstacle* p) { OnPreRunObstacleBroken.Raise(p); }
};

}  // namespace game
