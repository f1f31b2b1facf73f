/*
 * Works out world poses through the parents and keeps each result until a change here or above
 * drops it. Reads fill the kept values and clear the stale marks up the chain. Setters given world
 * values turn them into local ones and go through the local setters, which do the invalidating.
 * Reparenting joins both: it reads the old world pose, changes the links, invalidates, and by
 * default writes the pose back under the new parent.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/assert.h"
#include "engine/core/object.h"

namespace engine {

namespace {
bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// The identity (or its inverse) turns a finite point by nothing but making each -0 a +0, so
// adding +0 gives the product's exact bits; points with an infinity or NaN take the product.
Vec3 Turn(Quat q, bool unturned, Vec3 v) {
    return unturned && Finite(v) ? v + Vec3{} : q * v;
}
}  // namespace

Vec3 Transform::WorkOutPosition() const {
    worldPosition_ = parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
    cached_ |= kPosition;
    Observed();
    return worldPosition_;
}

void Transform::Observed() const {
    // Stopping at the first fresh transform is enough: everything below a stale one is stale, so
    // nothing above a fresh one can be. A mark wrongly left set could make the next change skip
    // its version bump and its watchers.
    for (const Transform* t = this; t && t->stale_; t = t->parent_) t->stale_ = false;
}

void Transform::SetPosition(Vec3 world) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

Quat Transform::WorkOutRotation() const {
    worldRotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
    cached_ |= kRotation;
    Observed();
    return worldRotation_;
}

void Transform::SetRotation(Quat world) {
    SetLocalRotation(parent_ ? parent_->rotation().Inverse() * world : world);
}

Vec3 Transform::WorkOutScale() const {
    worldScale_ = parent_ ? Vec3::Scale(parent_->lossyScale(), localScale_) : localScale_;
    cached_ |= kScale;
    Observed();
    return worldScale_;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    // Up the chain, each level's own pose in turn.
    Vec3 p = local;
    for (const Transform* t = this; t; t = t->parent_)
        p = Turn(t->localRotation_, t->unturned_, Vec3::Scale(p, t->localScale_)) +
            t->localPosition_;
    return p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    // Undoes the topmost ancestor first, then at each level the offset, the turn and the scale.
    // With local x 1 and scale 2, unturned, 7 gives (7 - 1) / 2 = 3; an axis of scale 0 gives 0.
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vec3 q = Turn(localRotation_.Inverse(), unturned_, p - localPosition_);
    auto safe = [](float v, float s) { return s != 0 ? v / s : 0.0f; };
    return {safe(q.x, localScale_.x), safe(q.y, localScale_.y), safe(q.z, localScale_.z)};
}

void Transform::Rotate(Vec3 eulerDegrees) {
    SetLocalRotation(localRotation_ * Quat::Euler(eulerDegrees));
}

void Transform::Watch(std::vector<Transform*>& moved) {
    ENGINE_ASSERT(watchers_ == 0 || moved_ == &moved, "a transform's watchers share one list");
    moved_ = &moved;
    ++watchers_;
}

void Transform::Unwatch() {
    ENGINE_ASSERT(watchers_ > 0, "Unwatch on a transform nobody watches");
    if (--watchers_ != 0) return;
    // The list outlives no watcher: leave it before the last one goes.
    if (listed_) moved_->erase(std::find(moved_->begin(), moved_->end(), this));
    listed_ = false;
    moved_ = nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    ENGINE_ASSERT(!parent || !parent->IsChildOf(*this),
                  "SetParent: a transform cannot go under itself or its own child");
    // Activity and world pose are read while the old links still stand. Reading the position also
    // clears the stale mark, so the Invalidate below is not skipped.
    bool wasActive = object_.activeInHierarchy();
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::find(sib.begin(), sib.end(), this));
    }
    parent_ = parent;
    ++parentChanges_;
    if (parent_) parent_->children_.push_back(this);
    // Needed even when the local values stay the same, because the world pose now builds on
    // another parent.
    Invalidate();
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
        auto safe = [](float v, float s) { return s != 0 ? v / s : 0.0f; };
        SetLocalScale({safe(ws.x, ps.x), safe(ws.y, ps.y), safe(ws.z, ps.z)});
    }
    // Moving into or out of an inactive branch enables or disables the moved subtree.
    object_.ParentChanged(wasActive);
}

}  // namespace engine
