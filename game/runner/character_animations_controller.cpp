/*
 * Turns game events into animator triggers in two steps: a request stores a key as pending, and
 * LateUpdate hands it to the animator that OnEnable looked up. The player's version picks the key
 * for each event: waiting, first touch, level won or level lost. Requests made while there is no
 * animator are dropped, not kept for later.
 */
#include "game/runner/character_animations_controller.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/log/log.h"

namespace game {

void CharacterAnimationsController::OnEnable() {
    animator = object().GetComponentInChildren<engine::Animator>(true);
    if (!animator) engine::Log("Player animator could not be found!");
}

void CharacterAnimationsController::OnDisable() {}

void CharacterAnimationsController::Init(PlayerController*) {}

void CharacterAnimationsController::OnLevelCompleted() {
    SetInitialized(false);
}

void CharacterAnimationsController::OnLevelFailed() {
    SetInitialized(false);
}

void CharacterAnimationsController::TriggerAnimation(std::string_view strAnimKey) {
    // A repeat of the current key is ignored, so an animation is not restarted by asking again.
    // With "Run" applied, asking for "Idle" and then "Run" in one frame does fire "Run" again,
    // because "Idle" had replaced the current key.
    if (!animator || strAnimKey == strCurrentAnimKey) return;
    // Once a key is set an empty one cannot clear it.
    if (strAnimKey.empty() && !strCurrentAnimKey.empty()) return;
    engine::Log("<color='yellow'>TriggerAnimation: </color>" + std::string(strAnimKey));
    strCurrentAnimKey.assign(strAnimKey);
    bIsAnimUpdated = false;
}

void CharacterAnimationsController::LateUpdate() {
    ApplyAnimation();
}

void CharacterAnimationsController::ApplyAnimation() {
    // The flag lets a key through once; later frames stop here until TriggerAnimation stores
    // another.
    if (!animator || strCurrentAnimKey.empty() || bIsAnimUpdated) return;
    engine::Log("<color='yellow'>ApplyAnimation: </color>" + strCurrentAnimKey);
    animator->SetTrigger(strCurrentAnimKey);
    bIsAnimUpdated = true;
}

void CharacterAnimationsController::SetInitialized(bool b) {
    engine::Log("<color='yellow'>Character (anim) initialized: </color>" + object().name);
    bIsInitialized = b;
}

void PlayerAnimationsController::OnEnable() {
    CharacterAnimationsController::OnEnable();
}

void PlayerAnimationsController::OnDisable() {}

void PlayerAnimationsController::Init(PlayerController* player_) {
    player = player_;
    TriggerAnimation(strAnimRunningIdle);
    SetInitialized(true);
}

void PlayerAnimationsController::OnLevelCompleted() {
    TriggerAnimation(strAnimIdle);
}

void PlayerAnimationsController::OnLevelFailed() {
    TriggerAnimation(strAnimDie);
}

void PlayerAnimationsController::OnFirstTouchOccured() {
    TriggerAnimation(strAnimRun);
}

}  // namespace game
