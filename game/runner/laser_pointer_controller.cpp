#include "game/runner/laser_pointer_controller.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween.h"
#include "game/core/level_controller.h"
#include "game/core/level_manager.h"

namespace game {

void LaserPointerController::Awake() {
    if (!col) col = object().AddComponent<engine::CapsuleCollider>();
    col->SetEnabled(false);
}

void LaserPointerController::OnEnable() {
    Listen(LevelManager::Hub().OnPlayerStoppedAtLevelEndLine, this,
           &LaserPointerController::OnPlayerStoppedAtLevelEndLine);
}

void LaserPointerController::OnPlayerStoppedAtLevelEndLine(LevelEndLineController*, int) {
    // Linked to the own transform, so the wait ends with the pointer if it goes first.
    scene().tweens().Value(0, 1, kDropDelay, [](float) {}).SetLink(&transform()).OnComplete([this] {
        Drop();
    });
}

void LaserPointerController::Drop() {
    if (engine::Transform* holder = LevelManager::Get().trLevelPlatformHolder)
        transform().SetParent(holder, true);
    if (!rb) rb = object().GetComponent<engine::Rigidbody>();
    if (!rb) rb = object().AddComponent<engine::Rigidbody>();
    rb->useGravity = true;
    if (col) col->SetEnabled(true);
    // Bodies are not simulated, so the fall to the ground is played here.
    const float h = transform().position().y - kGroundHeight;
    if (h <= 0) return;
    scene().tweens().Complete(&transform());
    scene()
        .tweens()
        .MoveY(transform(), kGroundHeight, std::sqrt(2 * h / kGravity))
        .SetEase(engine::Ease::InQuad);
}

}  // namespace game
