/*
 * Runs a levelled obstacle along the main road until the runner meets it or the spline ends. Awake
 * parks it on the spline at zero speed, Start draws its level and size, and the first touch sets
 * it moving and lets contacts count. SetLevel refreshes the label, the bar colour and the model
 * against the runner's level. A contact compares the two levels, and both a win by the runner and
 * the end of the road finish in the same shrinking exit.
 */
#include "game/level/moving_obstacle_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/random/random.h"
#include "engine/spline/spline_follower.h"
#include "engine/tween/tween.h"
#include "game/audio/haptics_helper.h"
#include "game/core/game_motor.h"
#include "game/core/level_controller.h"
#include "game/core/level_manager.h"
#include "game/runner/player_controller.h"
#include "game/storage/inventory_manager.h"
#include "game/ui/character_level_bar_controller.h"
#include "game/util/pooling_manager.h"

namespace game {

namespace {
int CurrentPlayerLevel() {
    return PlayerController::Get().GetPlayerLevel();
}
bool Playing() {
    return GameMotor::Get().IsPlaying();
}
}  // namespace

void MovingObstacleController::Awake() {
    splineFollower = object().GetOrAddComponent<engine::SplineFollower>();
    splineFollower->SetSpline(LevelManager::Get().spline);
    splineFollower->SetDirection(engine::SplineDirection::Forward);
    // Following is switched on here but StopFollowing below sets the speed to zero, so the
    // obstacle holds still until the first touch gives it a speed.
    splineFollower->SetFollow(true);
    splineFollower->SetApplyRotation(true);
    if (!levelBarController)
        levelBarController = object().GetComponentInChildren<CharacterLevelBarController>(true);
    bIsEnabled = false;
    StopFollowing();
}

void MovingObstacleController::OnEnable() {
    Listen(GameMotor::Get().OnStartGame, this, &MovingObstacleController::OnStartGame);
    LevelController& hub = LevelManager::Hub();
    Listen(hub.OnFirstTouchOccured, this, &MovingObstacleController::OnFirstTouchOccured);
    Listen(hub.OnPlayerLevelChanged, this, &MovingObstacleController::OnPlayerLevelChanged);
    if (splineFollower)
        Listen(splineFollower->OnEndReached, this, &MovingObstacleController::OnSplineEndReached);
}

void MovingObstacleController::Start() {
    const int s = InventoryManager::Get().GetStartingLevel();
    int level = 0;
    int c = 50;
    if (s < 30) {
        level = engine::Random::RangeInclusive(10, 50);
    } else {
        // From a starting level of 30 the range is tied to that level: 40 gives an upper bound of
        // 30 and a lower bound of 12, or 4 in the rare case that c is 2. At 30 the bounds are
        // already 12 and 22, so they never cross.
        const int upper = static_cast<int>(0.75 * static_cast<double>(s));
        const float r = engine::Random::value();
        c = r * static_cast<float>(s) <= 0.5f ? 2 : 10;
        level = engine::Random::RangeInclusive(c + 2, upper);
    }
    SetLevel(level);
    transform().SetLocalScale(engine::Vec3::One() * ScaleForLevel(level, c));
}

// Maps the level to a scale from 0.75 to 1.35, full size being reached at level c. With c at 50,
// level 10 gives 0.75 + 0.6 * 0.2 = 0.87 and level 25 gives 1.05. A c of zero or less counts as
// full size.
float MovingObstacleController::ScaleForLevel(int level, int c) {
    const float t = c > 0 ? static_cast<float>(level) / static_cast<float>(c) : 1.0f;
    return 0.75f + 0.6f * std::clamp(t, 0.0f, 1.0f);
}

void MovingObstacleController::SetLevel(int n, bool /*bTriggerEvent*/) {
    nLevel = std::max(n, 0);
    if (levelBarController) levelBarController->SetLabelText(std::to_string(nLevel));
    const int p = CurrentPlayerLevel();
    UpdateVisualIndicators(p);
    UpdateModel(p);
}

void MovingObstacleController::StartFollowing() {
    bIsFollowing = true;
    SetFollowSpeed(fDefaultFollowSpeed);
}

void MovingObstacleController::StopFollowing() {
    bIsFollowing = false;
    SetFollowSpeed(0.0f);
}

void MovingObstacleController::SetFollowSpeed(float f) {
    if (splineFollower) splineFollower->SetFollowSpeed(f);
}

void MovingObstacleController::SetSplineFollowing(bool b) {
    if (splineFollower) splineFollower->SetFollow(b);
}

void MovingObstacleController::UpdateVisualIndicators(int nPlayerLevel) {
    if (!levelBarController) return;
    // Equal levels show the stronger colour, in line with OnRunnerContact, where an equal runner
    // also wins.
    levelBarController->SetBackgroundPanelColor(nPlayerLevel < nLevel ? kColWeaker : kColStronger);
}

void MovingObstacleController::UpdateModel(int nPlayerLevel) {
    if (listModels.empty()) return;
    // Each ten levels the obstacle is ahead select the next model, and the last one serves all
    // larger gaps. Obstacle 45 against runner 20 gives 25 / 10 = 2, the third model. A runner
    // level with it or ahead gives the first.
    const int gap = std::max(nLevel - nPlayerLevel, 0);
    const size_t shown = std::min(static_cast<size_t>(gap / 10), listModels.size() - 1);
    for (size_t i = 0; i < listModels.size(); ++i)
        if (listModels[i]) listModels[i]->SetActive(i == shown);
}

void MovingObstacleController::OnFirstTouchOccured() {
    bIsEnabled = true;
    if (splineFollower) TakeRoadPlace(*splineFollower);
    StartFollowing();
}

void MovingObstacleController::OnPlayerLevelChanged(int nPlayerLevel) {
    // Only the bar colour follows the runner here; the model is not chosen again.
    if (Playing()) UpdateVisualIndicators(nPlayerLevel);
}

void MovingObstacleController::OnSplineEndReached(double /*dPercent*/) {
    DestroyAnimated();
}

void MovingObstacleController::OnRunnerContact(engine::Object& runnerPart) {
    if (!Playing() || !bIsEnabled) return;
    // Its level change is the runner's to make once, not once per collider of the runner.
    if (!counted.Add(RunnerOf(runnerPart))) return;
    // The levels are compared before the hub event goes out, since its listeners may change the
    // runner's level. A weaker runner leaves the obstacle standing, but the pulse and the event
    // happen either way.
    if (CurrentPlayerLevel() >= nLevel) DestroyAnimated();
    HapticsHelper::ShortStrongPulse();
    LevelManager::Hub().PlayerHitMovingObstacle(this);
}

void MovingObstacleController::DestroyAnimated() {
    engine::Transform& tr = transform();
    // The object stays active for the quarter second of shrinking and is then switched off, not
    // destroyed.
    scene().tweens().Scale(tr, engine::Vec3::Zero(), 0.25f).OnComplete([this] {
        object().SetActive(false);
    });
    // With no pooled splash available the obstacle still shrinks. The splash is moved into place
    // before it is switched on, so it does not appear at its old position.
    if (engine::Object* vfx =
            PoolingManager::Get().GetPooledObject(strLayerVFXMovingObstacleDestroySplash)) {
        vfx->transform().SetPosition(tr.position() + engine::Vec3::Up());
        vfx->SetActive(true);
    }
}

}  // namespace game
