/*
 * Gathers the beams and the hand capsule below the object on waking, then passes switches and
 * power levels on to them. Before that the beam list is empty, so Toggle records its state but
 * reaches no beam.
 */
#include "game/runner/sub_character_controller.h"

#include "engine/core/layers.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "game/core/level_manager.h"
#include "game/runner/laser_beam_controller.h"

namespace game {

void SubCharacterController::Awake() {
    InitColliders();
    InitLaserBeams();
}

void SubCharacterController::InitColliders() {
    ccHandColliderLeft = object().GetComponentInChildren<engine::CapsuleCollider>(true);
}

void SubCharacterController::InitLaserBeams() {
    aLaserBeams.clear();
    object().GetComponentsInChildren(aLaserBeams, true);
}

void SubCharacterController::Toggle(bool bEnable) {
    bIsToggledOn = bEnable;
    for (LaserBeamController* beam : aLaserBeams)
        if (beam) beam->SetEnabled(bEnable);
}

void SubCharacterController::SetInitialPowerLevels(int n) {
    for (LaserBeamController* beam : aLaserBeams)
        if (beam) beam->SetInitialPowerLevel(n);
}

void SubCharacterController::ToggleLeftHandCollider(bool bEnable) {
    if (ccHandColliderLeft) ccHandColliderLeft->SetEnabled(bEnable);
}

// With no connection point or no destructibles holder, the point keeps its present parent.
void SubCharacterController::BreakRopeConnection() {
    if (!trRopeConnectionPoint) return;
    if (engine::Transform* holder = LevelManager::Get().trLevelDestructiblesHolder)
        trRopeConnectionPoint->SetParent(holder, true);
}

namespace {
// Objects on other layers keep theirs, but their children are still searched.
void MoveOffLayer(engine::Transform& t, int nLayer) {
    if (t.object().layer == nLayer) t.object().layer = engine::Layers::kDefault;
    for (engine::Transform* child : t.children()) MoveOffLayer(*child, nLayer);
}
}  // namespace

void SubCharacterController::LeaveRunner() {
    // The layer is passed by value, so children are matched against the old one even after the
    // root has changed.
    MoveOffLayer(transform(), object().layer);
}

}  // namespace game
