/*
 * Moves a component between live and dormant, and ends its sequences and event connections when it
 * goes dormant. SetEnabled makes the move only while the object is active in the hierarchy;
 * otherwise just the flag changes. Sequences run in the scene, owned by the component, so it needs
 * an object first.
 */
#include "engine/core/component.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {

namespace detail {
SlotRef LifeOf(const Component& c) {
    return c.object_ ? SlotOf(*c.object_) : SlotRef{};
}
}  // namespace detail

Component::~Component() {
    CloseConnections();
}

Scene& Component::scene() const {
    return object_->scene();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    ++detail::activityChanges;
    if (!object_->activeInHierarchy()) return;
    // live_ keeps OnEnable from running twice if the component is already live.
    if (enabled && !live_ && !object_->IsDestroyPending()) {
        GoLive();
    } else if (!enabled && live_) {
        GoDormant();
    }
}

void Component::GoLive() {
    // Set before OnEnable, so a SetEnabled(false) inside that hook still reaches GoDormant.
    live_ = true;
    if (!started_ && !startQueued_ && hooks_ != 0) scene().QueueStart(this);
    OnEnable();
}

void Component::GoDormant() {
    live_ = false;
    scene().sequences().StopAll(this);
    OnDisable();
    // Closed after OnDisable, so anything that hook subscribes to is dropped too.
    CloseConnections();
}

void Component::CloseConnections() {
    for (Connection& c : connections_) c.Close();
    connections_.clear();  // keeps its capacity: enabling again allocates nothing here
}

SequenceHandle Component::StartSequence(Sequence seq) {
    ENGINE_ASSERT(isActiveAndEnabled(), "StartSequence on an inactive component; enable it first");
    // isActiveAndEnabled does not look at destroyed_, hence the second check.
    ENGINE_ASSERT(!destroyed_,
                  "StartSequence on a destroyed component; hold a Handle and check it");
    return scene().sequences().Start(this, std::move(seq));
}

void Component::StopSequence(SequenceHandle& h) {
    scene().sequences().Stop(h);
    h = {};
}

void Component::StopAllSequences() {
    scene().sequences().StopAll(this);
}

bool Component::IsSequenceRunning(SequenceHandle h) const {
    return scene().sequences().IsRunning(h);
}

}  // namespace engine
