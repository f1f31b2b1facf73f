/*
 * Drives the runner through a level. It builds one sub-character per start column, records the
 * batteries reported for each column, and at the LevelRun stage sends the columns that have some
 * along with the runner while the rest stay behind. Level changes go through SetPlayerLevel, which
 * raises a hub event; the runner's own handler of that event updates the bar and fails the level
 * at 0. Update moves the runner only while bIsEnabled is set, from the first touch until it stops,
 * reaches the podium, fails or the game finishes.
 */
#include "game/runner/player_controller.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/event/event.h"
#include "engine/log/log.h"
#include "engine/render/renderer.h"
#include "engine/rope/rope.h"
#include "engine/spline/spline_follower.h"
#include "engine/tween/tween.h"
#include "game/core/game_motor.h"
#include "game/core/level_controller.h"
#include "game/core/level_data.h"
#include "game/core/level_manager.h"
#include "game/level/collectible_controller.h"
#include "game/level/gate_option_controller.h"
#include "game/level/level_end_podium_controller.h"
#include "game/level/level_spawner.h"
#include "game/level/moving_obstacle_controller.h"
#include "game/level/platform_trigger_controller.h"
#include "game/runner/camera_controller.h"
#include "game/runner/character_animations_controller.h"
#include "game/runner/player_interaction_controller.h"
#include "game/runner/player_movement_controller.h"
#include "game/runner/sub_character_controller.h"
#include "game/storage/inventory_manager.h"
#include "game/storage/player_stats_manager.h"
#include "game/storage/storage_events_manager.h"
#include "game/ui/character_level_bar_controller.h"
#include "game/util/pooling_manager.h"

namespace game {

namespace {

constexpr engine::Color kRopeActiveColor{0, 1, 0, 1};

// Levels add up without wrapping round: a huge collectible or battery sum stays huge.
int SaturatedSum(int64_t a, int64_t b) {
    // The sum is formed in 64 bits and clamped before it is narrowed: 2147483647 + 5 stays
    // 2147483647. Wrapped round it would be negative, which SetPlayerLevel turns into 0 and so
    // into a failed level.
    return static_cast<int>(std::clamp<int64_t>(a + b, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

bool IsPlaying() {
    return GameMotor::Get().IsPlaying();
}

// (right, forward) of the m-th sub-character that joins the run: the first leads, the next
// four fall in behind it to the left and right.
engine::Vec2 FormationPlace(int m) {
    // m counts from 0, so the leader takes the default case.
    switch (m) {
        case 1:
            return {-1, -1};
        case 2:
            return {1, -1};
        case 3:
            return {-2, -2};
        case 4:
            return {2, -2};
        default:
            return {0, 0};
    }
}

// Depth first: a child's own name is tested before its subtree, and the first match in child order
// wins. The root itself is not tested; null when nothing matches.
engine::Transform* FindDescendant(engine::Transform& root, const std::string& name) {
    for (engine::Transform* child : root.children()) {
        if (child->object().name == name) return child;
        if (engine::Transform* t = FindDescendant(*child, name)) return t;
    }
    return nullptr;
}

}  // namespace

// ---- Lifecycle ----------------------------------------------------------------------------

void PlayerController::Awake() {
    levelBarController = object().GetComponentInChildren<CharacterLevelBarController>(true);
    InitSubCharacters();
    Initialize(true);
}

void PlayerController::OnEnable() {
    GameMotor& gm = GameMotor::Get();
    Listen(gm.OnPrepareNewGame, this, &PlayerController::OnPrepareNewGame);
    Listen(gm.OnFinishGame, this, &PlayerController::OnFinishGame);
    LevelController& c = LevelManager::Hub();
    Listen(c.OnFirstTouchOccured, this, &PlayerController::OnFirstTouchOccured);
    Listen(c.OnStageChanged, this, &PlayerController::OnStageChanged);
    Listen(c.OnPlayerLevelChanged, this, &PlayerController::OnPlayerLevelChanged);
    Listen(c.OnPlayerGrabbedCollectible, this, &PlayerController::OnPlayerGrabbedCollectible);
    Listen(c.OnPlayerHitMovingObstacle, this, &PlayerController::OnPlayerHitMovingObstacle);
    Listen(c.OnPlayerHitObstacle, this, &PlayerController::OnPlayerHitObstacle);
    Listen(c.OnPlayerHitPlatformTrigger, this, &PlayerController::OnPlayerHitPlatformTrigger);
    Listen(c.OnPlayerSwitchedSpline, this, &PlayerController::OnPlayerSwitchedSpline);
    Listen(c.OnGateTriggered, this, &PlayerController::OnGateTriggered);
    Listen(c.OnMergeableActivatedPlayerSubCharacter, this,
           &PlayerController::OnMergeableActivatedPlayerSubCharacter);
    Listen(c.OnPlayerStoppedAtLevelEndLine, this, &PlayerController::OnPlayerStoppedAtLevelEndLine);
    Listen(c.OnLevelEndPodiumReached, this, &PlayerController::OnLevelEndPodiumReached);
    Listen(c.OnLevelCompleted, this, &PlayerController::OnLevelCompleted);
    Listen(c.OnLevelFailed, this, &PlayerController::OnLevelFailed);
    Listen(StorageEventsManager::Get().OnStorageStartingLevelChanged, this,
           &PlayerController::OnStorageStartingLevelChanged);
}

void PlayerController::OnDisable() {
    // Its connection closes with the others; the next Initialize listens again.
    bRoadEndSubscribed = false;
}

void PlayerController::Start() {
    cameraMain = CameraController::Get().camera;
    // The level put the runner at its start before this first frame; that is where it
    // waits for the batteries and where a new game brings it back.
    v3StartPosition = transform().position();
    // Must come after the position is recorded, because it moves the runner to v3StartPosition.
    OnPrepareNewGame(false);
}

void PlayerController::OnDestroy() {
    // The callbacks on the runner's own tweens capture `this`, so those tweens must not outlive
    // it.
    auto& tweens = scene().tweens();
    if (trModelHolder) tweens.Kill(trModelHolder);
    tweens.Kill(&transform());
}

// Can be called again: components are fetched before they are added. With false it only stops the
// runner and leaves its components as they are.
void PlayerController::Initialize(bool bInitialize) {
    if (!bInitialize) {
        bIsEnabled = false;
        return;
    }
    characterState = CharacterState::Idle;
    movementController = object().GetOrAddComponent<PlayerMovementController>();
    // A second listener would handle every road end twice, hence the flag.
    if (movementController && !bRoadEndSubscribed) {
        Listen(movementController->OnRoadEndReached, this, &PlayerController::OnRoadEndReached);
        bRoadEndSubscribed = true;
    }
    interactionController = object().GetOrAddComponent<PlayerInteractionController>();
    if (interactionController) interactionController->Init(this);
    animationsController = object().GetOrAddComponent<PlayerAnimationsController>();
    if (animationsController) animationsController->Init(this);
}

void PlayerController::InitPlayerModels() {
    InitSubCharacters();
}

void PlayerController::InitSubCharacters() {
    // Without a prefab nothing is cleared either, so sub-characters made earlier stay.
    if (!trSubCharacterPrefab) return;
    // A remake replaces the sub-characters made before, guns and all.
    for (const auto& h : listOwnSubCharacterObjects)
        if (engine::Object* old = h.Get(); old && !old->IsDestroyPending()) scene().Destroy(*old);
    listOwnSubCharacterObjects.clear();
    // The battery records go too, so a remake has to happen before the batteries of the coming run
    // are reported.
    listMergeableColumnActivationDatas.clear();
    listSubCharacters.clear();
    listLeftPointerHolders.clear();
    listRightPointerHolders.clear();

    LevelSpawner* spawner = LevelManager::Get().levelSpawner;
    if (!spawner) spawner = scene().FindObjectOfType<LevelSpawner>(true);
    static const GridMetaSO kDefaultGrid;
    const GridMetaSO& grid = spawner ? spawner->gridMeta : kDefaultGrid;
    const float w = grid.fWidth + grid.fHorizontalOffset;
    // Integer halving centres an odd number of columns: 5 give k = -2 and places from -2w to 2w.
    // An even number sits one step to the left: 4 run from -2w to w.
    const int k = -(grid.nStartColumns / 2);
    engine::Transform* holder = trModelHolder ? trModelHolder : &transform();

    for (int i = 0; i < grid.nStartColumns; ++i) {
        engine::Object& copy = engine::Instantiate(trSubCharacterPrefab, scene());
        copy.name += "-" + std::to_string(i);
        copy.transform().SetPosition({w * static_cast<float>(i + k), kSubCharacterHeight, 0});
        copy.transform().SetParent(holder, true);
        listOwnSubCharacterObjects.emplace_back(&copy);

        auto* sub = copy.GetComponent<SubCharacterController>();
        // Added in column order, because ActivateSubCharacters takes the index in this list as the
        // column of a battery.
        if (sub) listSubCharacters.emplace_back(sub);

        const auto column = static_cast<size_t>(i);
        // The spawner may have fewer ropes than there are columns, or empty entries; such a column
        // simply gets no rope. The rope's end follows the sub-character until BreakRopeConnection
        // in ActivateSubCharacters.
        if (spawner && sub && column < spawner->listRopes.size() && spawner->listRopes[column]) {
            engine::Rope* rope = spawner->listRopes[column];
            rope->end().SetTarget(sub->GetRopeConnectionPoint());
            rope->SetSimulating(true);
        }

        if (engine::Transform* left = FindDescendant(copy.transform(), strLeftPointerHolder))
            listLeftPointerHolders.emplace_back(left);
        if (engine::Transform* right = FindDescendant(copy.transform(), strRightPointerHolder))
            listRightPointerHolders.emplace_back(right);
    }
}

// ---- Level and looks ----------------------------------------------------------------------

float PlayerController::CalculateScaleFactor(int nLevel) const {
    // Up to starting level 30 the full size is reached at level 30; above that, at four times the
    // starting level. Starting at 10, level 15 is halfway (15 / 30); starting at 50, level 50 is a
    // quarter of the way (50 / 200). Levels past the divisor stay at the largest size.
    const float fDivisor =
        nPlayerStartingLevel <= 30 ? 30.0f : 4.0f * static_cast<float>(nPlayerStartingLevel);
    const float t = std::clamp(static_cast<float>(nLevel) / fDivisor, 0.0f, 1.0f);
    return fPlayerScaleMin + (fPlayerScaleMax - fPlayerScaleMin) * t;
}

void PlayerController::SetPlayerLevel(int n, bool bTriggerEvent) {
    // The level never goes below 0, and 0 is what OnPlayerLevelChanged treats as the end of the
    // run.
    nPlayerLevel = std::max(n, 0);
    const float s = CalculateScaleFactor(nPlayerLevel);
    if (trModelHolder && trModelHolder->localPosition().y > 0) {
        // In a jump the punch would fight the jump's own motion.
        transform().SetLocalScale({s, s, s});
    } else {
        auto& tweens = scene().tweens();
        // An earlier punch is finished first, so that two do not work on the same scale. The size
        // for the new level is set only when the new punch ends; until then the runner is still
        // based on the old size.
        tweens.Complete(&transform(), true);
        tweens.PunchScale(transform(), {0, 0.1f, 0}, kLevelPunchSeconds, 10, 1)
            .OnComplete([this, s] {
                transform().SetLocalScale({s, s, s});
            });
    }
    // Raised last, so that a listener reading the runner already finds the new level.
    if (bTriggerEvent) LevelManager::Hub().PlayerLevelChanged(nPlayerLevel);
}

// A negative n lowers the level, to 0 at the least.
void PlayerController::IncreasePlayerLevel(int n) {
    SetPlayerLevel(SaturatedSum(nPlayerLevel, n), true);
}

void PlayerController::UpdateVisuals() {
    // A stored level below 1 is not a level the shop sells: the runner starts at 1 then.
    nPlayerStartingLevel = std::max(InventoryManager::Get().GetStartingLevel(), 1);
    // The starting level has to be set before this call, since CalculateScaleFactor takes its
    // divisor from it.
    SetPlayerLevel(nPlayerStartingLevel, true);
    // The size is also set directly, because outside a jump SetPlayerLevel leaves it to the end of
    // the punch.
    const float s = CalculateScaleFactor(nPlayerLevel);
    transform().SetLocalScale({s, s, s});
}

void PlayerController::OnPlayerLevelChanged(int nLevel) {
    // A level set outside play, such as one from UpdateVisuals, neither touches the bar here nor
    // fails the level.
    if (!IsPlaying()) return;
    auto& tweens = scene().tweens();
    if (levelBarController) {
        levelBarController->SetLabelText(std::to_string(nLevel));
        engine::Transform& bar = levelBarController->transform();
        tweens.Complete(&bar, false);
        tweens.PunchScale(bar, {0, 0.1f, 0}, kBarPunchSeconds, 10, 1);
    }
    if (nLevel > 0) return;
    // The object is switched off only once it has shrunk away. FailLevel below does not wait for
    // that, so the level fails while the shrinking still plays.
    tweens.Scale(transform(), 0.0f, kDestroySeconds).OnComplete([this] {
        object().SetActive(false);
    });
    // The effect is only a look: the level fails whether or not the pool lends one.
    if (engine::Object* vfx =
            PoolingManager::Get().GetPooledObject(strLayerVFXPlayerDestroySplash)) {
        vfx->transform().SetPosition(transform().position() + engine::Vec3::Up());
        vfx->SetActive(true);
    }
    LevelManager::Hub().FailLevel();
}

// The right-hand pointers show in both modes and the left-hand ones only in DOUBLE; in the
// cleaning stage neither shows. The left-hand colliders follow the mode alone.
void PlayerController::SetShootingMode(ShootingMode sm) {
    shootingMode = sm;
    const bool bDouble = sm == ShootingMode::DOUBLE;
    for (const auto& h : listLeftPointerHolders)
        if (engine::Transform* t = h.Get()) t->object().SetActive(bDouble && !bIsInCleaningStage);
    for (const auto& h : listSubCharacters)
        if (SubCharacterController* sub = h.Get()) sub->ToggleLeftHandCollider(bDouble);
    for (const auto& h : listRightPointerHolders)
        if (engine::Transform* t = h.Get()) t->object().SetActive(!bIsInCleaningStage);
    if (bDouble) StartSequence(ReapplyLasers());
}

engine::Sequence PlayerController::ReapplyLasers() {
    // Guns shown for the first time switch themselves off on their first frame; once that
    // frame has run, the sub-characters that fire hand their guns the state again.
    co_await engine::NextFrame();
    // The stage may have changed during the wait. Before LevelRun there is nothing to hand over,
    // as ActivateSubCharacters toggles each sub-character when that stage begins.
    if (LevelManager::Get().stage != Stage::LevelRun) co_return;
    for (const auto& h : listSubCharacters)
        if (SubCharacterController* sub = h.Get(); sub && sub->IsToggledOn()) sub->Toggle(true);
}

void PlayerController::MoveToStartPosition() {
    transform().SetPosition(v3StartPosition);
    transform().SetRotation(engine::Quat::Identity());
}

// ---- Game flow ----------------------------------------------------------------------------

void PlayerController::OnPrepareNewGame(bool) {
    // Tweens still running are finished before the runner is reset; otherwise a leftover jump or
    // punch would go on writing over the position and scale set below.
    scene().tweens().Complete(&transform(), true);
    bIsEnabled = false;
    MoveToStartPosition();
    UpdateVisuals();
    SetShootingMode(ShootingMode::SINGLE);
}

void PlayerController::OnFinishGame(bool bWin) {
    bIsEnabled = false;
    if (movementController) movementController->OnFinishGame(bWin);
}

void PlayerController::OnFirstTouchOccured() {
    if (!IsPlaying() || LevelManager::Get().stage != Stage::LevelRun) return;
    bIsEnabled = true;
    // Cleared for each run, so that Update follows the spline again after a run that ended past
    // the road.
    bIsPlayerReachedLevelEndMultipliers = false;
    if (movementController) movementController->OnFirstTouchOccured();
    characterState = CharacterState::Running;
}

void PlayerController::Update() {
    if (LevelManager::Get().stage != Stage::LevelRun || !IsPlaying() || !bIsEnabled ||
        !movementController)
        return;
    const float dt = engine::Time::deltaTime();
    // The spline ends at the road end, so from OnRoadEndReached on the runner is moved by its
    // transform instead.
    if (bIsPlayerReachedLevelEndMultipliers)
        movementController->TransformMove(dt);
    else
        movementController->SplineMove(dt);
}

void PlayerController::OnStageChanged(Stage stage) {
    // The battery records are read at this moment, so one reported after the stage change does not
    // reach the sub-characters.
    if (stage == Stage::LevelRun) ActivateSubCharacters();
}

void PlayerController::OnMergeableActivatedPlayerSubCharacter(engine::Vec2i v2iGridCoord,
                                                              int nMergeableLevel) {
    // One record per battery; a column may have several, which ActivateSubCharacters adds up.
    listMergeableColumnActivationDatas.emplace_back(v2iGridCoord, nMergeableLevel);
}

void PlayerController::ActivateSubCharacters() {
    // Per column that received batteries: its index and the sum of their levels.
    std::vector<std::pair<int, int>> groups;
    // Batteries of levels 3 and 5 at y = 2 and one of level 4 at y = 0 give the groups (2, 8) and
    // (0, 4). Their order does not matter, as the loop below looks each column up.
    for (const MergeableColumnActivationData& d : listMergeableColumnActivationDatas) {
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const auto& g) { return g.first == d.v2iGridCoord.y; });
        if (it == groups.end())
            groups.emplace_back(d.v2iGridCoord.y, d.nMergeableLevel);
        else
            it->second = SaturatedSum(it->second, d.nMergeableLevel);
    }

    LevelManager& lm = LevelManager::Get();
    LevelSpawner* spawner = lm.levelSpawner;
    auto& tweens = scene().tweens();
    // Counts only the sub-characters that join, so the formation has no gaps: with batteries in
    // columns 1 and 3, column 1 leads and column 3 takes the first place behind it on the left.
    int m = 0;
    for (size_t i = 0; i < listSubCharacters.size(); ++i) {
        SubCharacterController* sub = listSubCharacters[i].Get();
        // A sub-character that is gone is skipped while i moves on, so the others still match
        // their columns.
        if (!sub) continue;
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& g) { return g.first == static_cast<int>(i); });
        const bool bFound = group != groups.end();
        sub->Toggle(bFound);
        if (!bFound) {
            // A column without batteries is handed to the platform, so that its sub-character
            // stays behind instead of travelling under the runner.
            if (lm.trLevelPlatformHolder)
                sub->transform().SetParent(lm.trLevelPlatformHolder, true);
            sub->LeaveRunner();
            continue;
        }

        sub->object().SetActive(true);
        const engine::Vec2 place = FormationPlace(m);
        // Local to the sub-character's parent, and one unit up: place {-1, -1} becomes one left,
        // one up and one back.
        const engine::Vec3 target = engine::Vec3::Right() * place.x + engine::Vec3::Up() +
                                    engine::Vec3::Forward() * place.y;

        // Held by handle because the jump's callback runs later, when the connection point may
        // already be destroyed.
        engine::Handle<engine::Object> point;
        engine::Vec3 v3PointPosition;
        if (spawner && i < spawner->listRopeConnectionPoints.size() &&
            spawner->listRopeConnectionPoints[i]) {
            point.Reset(spawner->listRopeConnectionPoints[i]);
            if (auto* r = point->GetComponent<engine::Renderer>())
                if (engine::Material* mat = r->material()) mat->SetColor(kRopeActiveColor);
            // Noted before the rope is let go; once the jump is over the point is moved back here.
            v3PointPosition = point->transform().position();
        }
        if (spawner && i < spawner->listRopes.size() && spawner->listRopes[i]) {
            if (auto* r = spawner->listRopes[i]->object().GetComponent<engine::Renderer>())
                if (engine::Material* mat = r->material()) mat->SetColor(kRopeActiveColor);
        }

        // An unfinished tween is completed first, so the jump starts from a settled position.
        tweens.Complete(&sub->transform(), true);
        tweens.LocalJump(sub->transform(), target, 3, 1, 1).OnComplete([point, v3PointPosition] {
            engine::Object* p = point.Get();
            if (!p) return;
            // The callback does not capture the runner, so it gets the tweens from the engine and
            // not through scene().
            auto& t = engine::Tweens();
            t.Complete(&p->transform(), false);
            t.Move(p->transform(), v3PointPosition, 0.5f).SetEase(engine::Ease::OutFlash);
        });
        sub->BreakRopeConnection();
        // The column's summed battery levels, 8 for column 2 in the example above.
        sub->SetInitialPowerLevels(group->second);
        ++m;
    }
}

void PlayerController::OnPlayerGrabbedCollectible(PlayerController*,
                                                  CollectibleController* collectible) {
    if (!collectible || !collectible->bIsEnabled) return;
    SetPlayerLevel(SaturatedSum(nPlayerLevel, collectible->nCollectibleLevel), true);
}

void PlayerController::OnPlayerHitMovingObstacle(MovingObstacleController* obstacle) {
    if (!IsPlaying() || !obstacle || !obstacle->IsEnabled()) return;
    const int n = obstacle->GetLevel();
    // A stronger obstacle costs its level (which ends at 0 and fails); a weaker one is absorbed.
    if (nPlayerLevel < n)
        SetPlayerLevel(SaturatedSum(nPlayerLevel, -int64_t{n}), true);
    else
        SetPlayerLevel(SaturatedSum(nPlayerLevel, n), true);
}

void PlayerController::OnPlayerHitObstacle(ObstacleController*) {
    if (!IsPlaying() || !movementController) return;
    // A fixed obstacle costs no level, only ground.
    movementController->ApplyObstaclePushBack();
}

void PlayerController::OnPlayerHitPlatformTrigger(PlatformTriggerController* platformTrigger) {
    if (!IsPlaying() || !platformTrigger || !platformTrigger->IsEnabled()) return;
    // Switched off before anything reacts, so that touching the same trigger again does nothing.
    platformTrigger->SetEnabled(false);
    if (movementController) movementController->OnPlayerHitPlatformTrigger(platformTrigger);
}

void PlayerController::OnPlayerSwitchedSpline(PlayerController* character,
                                              engine::Spline* splineFrom,
                                              engine::Spline* splineTo) {
    if (movementController)
        movementController->OnPlayerSwitchedSpline(character, splineFrom, splineTo);
}

void PlayerController::OnGateTriggered(GateController* gate, GateOptionController* gateOption) {
    engine::Log("OnGateTriggered");
    if (!gate || !gateOption) return;
    LevelData& datas = *LevelManager::Get().datas;
    LevelController& hub = LevelManager::Hub();
    const int c = gateOption->nOperationCoefficient;
    switch (gateOption->operationType) {
        case GateOperationType::ExtraRange:
            // In each of the three extra cases the stored value changes before the event goes out,
            // so a listener that reads it back gets the new amount.
            datas.IncreaseExtraRange(c);
            hub.ExtraRangeIncreased();
            break;
        case GateOperationType::ExtraFireRate:
            datas.IncreaseExtraFireRate(c);
            hub.ExtraFireRateIncreased();
            break;
        case GateOperationType::ExtraPower:
            datas.IncreaseExtraPower(c);
            hub.ExtraPowerIncreased();
            break;
        case GateOperationType::DoubleShot:
            // Stays in force until OnPrepareNewGame sets the mode back to SINGLE.
            SetShootingMode(ShootingMode::DOUBLE);
            break;
        default:
            break;
    }
}

// ---- The end of the run -------------------------------------------------------------------

void PlayerController::OnRoadEndReached(double dPercent) {
    LevelManager& lm = LevelManager::Get();
    engine::SplineFollower* follower =
        movementController ? movementController->splineFollower : nullptr;
    // The end of a bonus road is not the end of the level's road.
    if (follower && follower->spline() != lm.spline) return;
    // From the next Update on the runner moves by TransformMove.
    bIsPlayerReachedLevelEndMultipliers = true;
    LevelManager::Hub().PlayerReachedRoadEnd(dPercent);
    if (movementController) movementController->OnPlayerReachedRoadEnd(dPercent);
}

void PlayerController::OnPlayerStoppedAtLevelEndLine(LevelEndLineController* levelEndLine,
                                                     int nDamageLevel) {
    if (movementController)
        movementController->OnPlayerStoppedAtLevelEndLine(levelEndLine, nDamageLevel);
    bIsEnabled = false;
    // With false there is no podium jump, and the level completes after a one-frame wait.
    StartSequence(LevelCompleteAnimation(false));
}

void PlayerController::OnLevelEndPodiumReached() {
    bIsEnabled = false;
    InventoryManager& inv = InventoryManager::Get();
    // An income level below 1 pays as level 1.
    const int nIncome = std::max(inv.GetIncomeLevel(), 1);
    const LevelMetaDataSO& meta = LevelManager::Get().levelMetaData;
    // The three factors multiply: a multiplier of 1.5, a base of 100 and income level 3 pay 450.
    inv.IncreaseMoneyAmount(meta.fIncomeUpgradeLevelEarningMultiplier *
                            static_cast<float>(meta.nMoneyEarningForReachingToPodium) *
                            static_cast<float>(nIncome));
    PlayerStatsManager::Get().UpdateIfHighscore(nPlayerLevel);
    StartSequence(LevelCompleteAnimation(true));
}

engine::Sequence PlayerController::LevelCompleteAnimation(bool bIsPodiumReached) {
    LevelSpawner* spawner = LevelManager::Get().levelSpawner;
    LevelEndPodiumController* podium = spawner ? spawner->levelEndPodiumController : nullptr;
    // If the podium or its standing place is absent, the jump and the wait for it are left out and
    // the level still completes.
    if (bIsPodiumReached && podium && podium->trPlayerPodium) {
        auto& tweens = scene().tweens();
        tweens.Complete(&transform(), true);
        tweens.Jump(transform(), podium->trPlayerPodium->position(), 4, 1, 1.5f)
            .SetEase(engine::Ease::InBack);
        if (trModelHolder) {
            tweens.Complete(trModelHolder, true);
            tweens.LocalRotate(*trModelHolder, {0, 180, 0}, 2).SetEase(engine::Ease::OutBounce);
        }
        // As long as the longer of the two motions: the jump takes 1.5 seconds, the turn 2.
        co_await engine::WaitSeconds{2};
    }
    // Puts the completion at least a frame after the event that started this sequence, so it is
    // not raised in the midst of that event's handlers.
    co_await engine::NextFrame();
    LevelManager::Hub().CompleteLevel();
}

void PlayerController::OnLevelCompleted() {
    if (animationsController) animationsController->OnLevelCompleted();
}

void PlayerController::OnLevelFailed() {
    bIsEnabled = false;
    characterState = CharacterState::Dead;
    if (movementController) movementController->AnimateFail(false);
}

void PlayerController::OnStorageStartingLevelChanged(int) {
    // The level passed with the event is not used: UpdateVisuals reads the stored one again and
    // resets the player's level and size to it.
    UpdateVisuals();
}

}  // namespace game
