/*
 * Turns the object by a step scaled to the frame's length, so its speed does not depend on frame
 * rate.
 */
#include "game/util/basic_object_rotator.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace game {

void BasicObjectRotator::Update() {
    if (!bIsRotationEnabled) return;
    transform().Rotate(engine::Vec3::Scale(v3Rotate, v3Speed) * engine::Time::deltaTime());
}

}  // namespace game
