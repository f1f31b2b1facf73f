/*
 * Drives one battery from its spawn on the board to its run through the pre-run blocks. Level
 * changes feed the label, and an initial spawn also builds a model and tints it from the first
 * level theme. Hub events switch the label on and start the forward movement. Trigger contacts
 * then add up block levels until the battery is consumed, or report that it reached the runner.
 * bIsEnabled gates those contacts, so a battery that is spent or has arrived ignores later ones.
 */
#include "game/merge/mergeable_controller.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "engine/render/text_label.h"
#include "engine/tween/tween.h"
#include "game/core/game_motor.h"
#include "game/core/level_controller.h"
#include "game/core/level_manager.h"
#include "game/core/physics_layers.h"
#include "game/level/level_spawner.h"
#include "game/level/level_theme.h"
#include "game/level/pre_run_obstacle.h"
#include "game/merge/grid_manager.h"
#include "game/merge/mergeable_skin_controller.h"
#include "game/ui/object_label_controller.h"
#include "game/util/pooling_manager.h"

namespace game {

namespace {
// Null when there is no level manager or it has no controller, so callers check it before raising
// an event.
LevelController* Hub() {
    auto* lm = LevelManager::Instance();
    return lm ? lm->controller : nullptr;
}

const LevelTheme* FirstTheme() {
    auto* lm = LevelManager::Instance();
    if (!lm || !lm->levelSpawner || lm->levelSpawner->aLevelThemes.empty()) return nullptr;
    return &lm->levelSpawner->aLevelThemes.front();
}
}  // namespace

void MergeableController::Awake() {
    nLayerPlayer = PhysicsLayer::kPlayer;
    nLayerPreRunObstacle = PhysicsLayer::kPreRunObstacle;
}

// Enabling makes the battery react to triggers again but leaves nCummulativePreRunObsLevel as it
// was, so damage already taken still counts.
void MergeableController::OnEnable() {
    bIsEnabled = true;
    LevelController& hub = LevelManager::Hub();
    Listen(hub.OnButtonGOClicked, this, &MergeableController::OnButtonGOClicked);
    Listen(hub.OnPreRunStarted, this, &MergeableController::OnPreRunStarted);
    Listen(hub.OnMergeableMerged, this, &MergeableController::OnMergeableMerged);
}

// nLevel is stored before the model is built because UpdateObjectColors reads nLevel, not n.
void MergeableController::SetLevel(int n, bool bInitialSpawn) {
    nLevel = n;
    if (bInitialSpawn) UpdateObjectModel(n);
    UpdateLabel();
}

// Leaves nLevel alone: n only picks the model, while colours and label come from nLevel, so the
// caller sets that first.
void MergeableController::OnLevelChanged(int n, bool bInitialSpawn) {
    if (bInitialSpawn) UpdateObjectModel(n);
    UpdateLabel();
}

// Refreshes the label only; the model and its colours stay those of the earlier level.
void MergeableController::IncreaseLevel(int n) {
    nLevel += n;
    UpdateLabel();
}

void MergeableController::SetLevelLabel(int n) {
    if (tmpLevelLabel) tmpLevelLabel->SetText(std::to_string(n));
}

void MergeableController::UpdateLabel() {
    SetLevelLabel(nLevel);
    // strLevelPattern is a bare "{0}": the label shows the level alone.
    if (labelController) labelController->SetLabelText(std::to_string(nLevel));
}

void MergeableController::ToggleLabel(bool bEnable) {
    if (tmpLevelLabel) tmpLevelLabel->object().SetActive(bEnable);
}

// Without bAlignToPosition only the place to return to changes, and the battery stays where it is
// until MoveToDefaultPosition.
void MergeableController::SetPosition(engine::Vec3 v3Pos, bool bAlignToPosition) {
    v3DefaultPosition = v3Pos;
    if (bAlignToPosition) transform().SetPosition(v3Pos);
}

void MergeableController::MoveToDefaultPosition() {
    transform().SetPosition(v3DefaultPosition);
}

void MergeableController::UpdateObjectModel(int n) {
    if (listMergeableSkins.empty()) return;
    const engine::Prefab& skin = listMergeableSkins[LevelColorIndex(n, listMergeableSkins.size())];
    if (!skin) return;
    engine::Transform* holder = trObjectHolder ? trObjectHolder : &transform();
    engine::Object& go = engine::Instantiate(skin, scene(), holder);
    if (go.transform().parent() != holder) go.transform().SetParent(holder, false);
    // Set after parenting, so the offset and scale are relative to the holder.
    go.transform().SetLocalPosition(engine::Vec3::Zero());
    go.transform().SetLocalScale(engine::Vec3::One() * kSkinScale);
    UpdateObjectColors(&go);
}

void MergeableController::UpdateObjectColors(engine::Object* go) {
    if (!go) return;
    auto* skin = go->GetComponent<MergeableSkinController>();
    if (!skin) return;
    const LevelTheme* theme = FirstTheme();
    if (!theme) return;
    // Each table wraps with its own length; an empty one leaves its parts as they are.
    if (const engine::Color* c = LevelColor(theme->acolMergeablePrimaryColors, nLevel))
        Paint(skin->GetPrimaryRenderers(), skin->GetPrimaryMaterialIndex(), *c);
    if (const engine::Color* c = LevelColor(theme->acolMergeableSecondaryColors, nLevel))
        Paint(skin->GetSecondaryRenderers(), skin->GetSecondaryMaterialIndex(), *c);
}

void MergeableController::Paint(const std::vector<engine::MeshRenderer*>& renderers, int nMatIndex,
                                engine::Color colour) {
    for (engine::MeshRenderer* mr : renderers) {
        if (!mr) continue;
        // mpb is shared by every renderer painted here, so it is loaded from this one first;
        // otherwise values left from the previous renderer would be written along with the colour.
        mr->GetPropertyBlock(mpb, nMatIndex);
        mpb.SetColor(strColorMain, colour);
        mr->SetPropertyBlock(mpb, nMatIndex);
    }
}

// The running loop is stopped first even when enabling, so two loops never push the same battery.
void MergeableController::ToggleMovement(bool bEnable) {
    if (crMovement) StopSequence(crMovement);
    if (bEnable) crMovement = StartSequence(MovementLoop());
}

// Each frame starts a tween lasting that frame's time towards a point ahead of the body: with dt
// 0.02 s the target is 5 * 0.02 = 0.1 units further along z. The loop has no end of its own and
// runs until it is stopped.
engine::Sequence MergeableController::MovementLoop() {
    for (;;) {
        float dt = engine::Time::deltaTime();
        engine::Transform& body = rb ? rb->transform() : transform();
        // A paused frame passes no time: a step of none would snap the battery back over the
        // step still under way.
        if (dt > 0) scene().tweens().MoveZ(transform(), body.position().z + dt * kForwardSpeed, dt);
        co_await engine::NextFrame();
    }
}

void MergeableController::PlayDestroyVFX() {
    auto* pool = PoolingManager::Instance();
    if (!pool) return;
    if (engine::Object* vfx = pool->GetPooledObject(strLayerElectricity)) {
        // Placed before it is activated, so a reused effect does not show at its former spot.
        vfx->transform().SetPosition(transform().position() + engine::Vec3{0, 0.5f, 0});
        vfx->SetActive(true);
    }
}

void MergeableController::OnTriggerEnter(engine::Object& other) {
    auto* gm = GameMotor::Instance();
    auto* lm = LevelManager::Instance();
    if (!gm || !gm->IsPlaying() || !bIsEnabled || !lm || lm->stage != Stage::PreRun) return;
    if (other.layer == nLayerPreRunObstacle) {
        if (auto* obstacle = other.GetComponent<PreRunObstacle>()) {
            OnMergeableTriggeredPreRunObstacle(*obstacle);
            return;
        }
    }
    if (other.layer == nLayerPlayer) {
        // Cleared before the hub is told, so a further contact cannot report the same arrival
        // twice.
        bIsEnabled = false;
        if (LevelController* hub = Hub()) hub->MergeableTriggeredPlayer(this);
    }
}

void MergeableController::OnMergeableTriggeredPreRunObstacle(PreRunObstacle& preRunObstacle) {
    if (!bIsEnabled) return;
    // Summed in 64 bits and then clamped, so large block levels stop at the int limits instead of
    // wrapping to the other sign.
    int64_t sum = int64_t{nCummulativePreRunObsLevel} + preRunObstacle.nLevel;
    nCummulativePreRunObsLevel = static_cast<int>(
        std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    LevelController* hub = Hub();
    // A battery withstands blocks worth less than three times its level. At level 2 the limit is
    // 6: blocks of 1, 2 and 3 bring the total to 1, 3 and 6, and the third one uses it up. The
    // product is 64-bit so that a high level cannot overflow it.
    if (int64_t{nCummulativePreRunObsLevel} >= int64_t{nLevel} * 3) {
        PlayDestroyVFX();
        // The last battery is never used up, so the run always starts through the runner.
        auto* lm = LevelManager::Instance();
        GridManager* grid = lm && lm->levelSpawner ? lm->levelSpawner->gridManager : nullptr;
        // Counted before the consumption is announced. Without a grid the battery is not taken for
        // the last one and is consumed. A spared battery keeps its total, so each further block
        // with a level of zero or more plays the effect again.
        bool bLast = grid && grid->GetMergeablesCount() == 1;
        if (!bLast) {
            bIsEnabled = false;
            if (hub) hub->MergeableConsumed(this);
        }
    }
    // Raised for the consuming hit too, after MergeableConsumed, so handlers of that event must
    // leave this battery alive until the block has had its turn below.
    if (hub) hub->MergeableTriggeredPreRunObstacle(this, &preRunObstacle);
    preRunObstacle.OnMergeableTriggered(*this);
}

}  // namespace game
