/*
 * Runs one timer per activation: OnEnable starts a sequence that waits and then releases the
 * object, and OnDisable stops it. Awake builds the wait that each of these sequences uses.
 */
#include "game/util/timed_auto_destroy_pooled_object.h"

#include "engine/core/object.h"
#include "game/util/pooling_manager.h"

namespace game {

void TimedAutoDestroyPooledObject::Awake() {
    wfsDelay = engine::WaitSeconds{fDestroyAfterSecs};
}

void TimedAutoDestroyPooledObject::OnEnable() {
    // Stops a timer still held, so two never run for one object.
    if (cr) StopSequence(cr);
    cr = StartSequence(ReturnAfterDelay());
}

void TimedAutoDestroyPooledObject::OnDisable() {
    if (cr) StopSequence(cr);
}

engine::Sequence TimedAutoDestroyPooledObject::ReturnAfterDelay() {
    co_await wfsDelay;
    PoolingManager::ReleasePooledObject(&object(), false);
}

}  // namespace game
