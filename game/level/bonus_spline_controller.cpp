/*
 * Closes a side road whenever a new game is prepared and takes it away once it has been passed.
 * The hub announces the passed road to the listening controllers, and the one whose pointer
 * matches starts two things side by side: a tween that clips the mesh from its start, and a
 * sequence that shrinks the registered collectibles. Preparing a new game also empties that list
 * and restores the full mesh, so collectibles have to be registered afterwards.
 */
#include "game/level/bonus_spline_controller.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/render/spline_mesh.h"
#include "engine/spline/spline.h"
#include "engine/tween/tween.h"
#include "game/core/game_motor.h"
#include "game/core/level_controller.h"
#include "game/core/level_manager.h"
#include "game/level/collectible_controller.h"
#include "game/level/junction_switch.h"
#include "game/util/pooling_manager.h"

namespace game {

namespace {
void ShowPooled(const std::string& strLayer, engine::Vec3 v3Position) {
    // Without an object from the pool the effect is left out. The position is set before
    // activation, so it doesn't show at the spot of its last use.
    if (engine::Object* vfx = PoolingManager::Get().GetPooledObject(strLayer)) {
        vfx->transform().SetPosition(v3Position);
        vfx->SetActive(true);
    }
}
}  // namespace

void BonusSplineController::Awake() {
    listCollectibles.clear();
    if (!spline) spline = object().GetComponent<engine::Spline>();
    if (!splineMesh) splineMesh = object().GetComponent<engine::SplineMesh>();
    NewGame();
}

void BonusSplineController::OnEnable() {
    Listen(GameMotor::Get().OnPrepareNewGame, this, &BonusSplineController::OnPrepareNewGame);
    Listen(LevelManager::Hub().OnPlayerPassedBonusRoad, this,
           &BonusSplineController::OnPlayerPassedBonusRoad);
}

void BonusSplineController::NewGame() {
    listCollectibles.clear();
    SetEnabled(false);
    ResetRoadClipRange();
}

void BonusSplineController::OnPrepareNewGame(bool /*bIsRematch*/) {
    NewGame();
}

void BonusSplineController::SetEnabled(bool bEnable) {
    for (JunctionSwitch* junction : aJunctions)
        if (junction && !junction->bridges.empty()) junction->bridges.front().active = bEnable;
}

void BonusSplineController::AddCollectible(CollectibleController* collectible) {
    if (collectible) listCollectibles.emplace_back(collectible);
}

// The hide tween leaves the clip start at 1, with nothing of the road left to show; without this
// reset a replay would begin with the mesh gone.
void BonusSplineController::ResetRoadClipRange() {
    if (!splineMesh) return;
    splineMesh->SetClipRange(0, 1);
    splineMesh->Rebuild();
}

void BonusSplineController::OnPlayerPassedBonusRoad(BonusSplineController* bsc) {
    engine::Log("OnPlayerPassedBonusRoad entry");
    if (bsc != this) return;
    engine::Log("OnPlayerPassedBonusRoad bsd: " + object().name);
    AnimatedHideRoadClipRange();
    StartSequence(AnimatedHideCollectibles(kHideRoadSeconds));
}

void BonusSplineController::AnimatedHideRoadClipRange() {
    if (!splineMesh) return;
    engine::SplineMesh* mesh = splineMesh;
    scene()
        .tweens()
        .Value(0, 1, kHideRoadSeconds,
               [mesh](float v) {
                   mesh->SetClipFrom(v);
                   mesh->Rebuild();
               })
        .SetLink(&transform())
        .OnComplete([this] {
            // A spline without points has no last index and no end to place the effect at.
            if (!spline || spline->PointCount() == 0) return;
            ShowPooled(strLayerVFXBonusRoadDestroy,
                       spline->GetPointPosition(spline->PointCount() - 1) + engine::Vec3::Up());
        });
}

// Spreads the starts evenly: 8 collectibles over 2 seconds begin to shrink 0.25 s apart. A handle
// whose collectible is gone still takes its wait, which keeps the pace, and an empty list never
// reaches the division.
engine::Sequence BonusSplineController::AnimatedHideCollectibles(float fAnimDuration) {
    const size_t n = listCollectibles.size();
    for (size_t i = 0; i < n; ++i) {
        if (CollectibleController* c = listCollectibles[i].Get()) {
            engine::Transform& tr = c->transform();
            engine::TweenManager& tweens = scene().tweens();
            tweens.Complete(&tr);
            engine::Object* go = &c->object();
            tweens.Scale(tr, engine::Vec3::Zero(), kShrinkSeconds).OnComplete([go] {
                go->SetActive(false);
            });
            ShowPooled(strLayerVFXCollectibleDestroySplash, tr.position() + engine::Vec3::Up());
        }
        co_await engine::WaitSeconds{static_cast<double>(fAnimDuration) / static_cast<double>(n)};
    }
}

}  // namespace game
