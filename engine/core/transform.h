#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/bit_cast.h"
#include "engine/core/math.h"

namespace engine {

class Object;

// Position, rotation and scale relative to a parent; every object has exactly one.
class Transform {
  public:
    explicit Transform(Object& owner) : object_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& object() const { return object_; }

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) {
        if (SameBits(localPosition_, p)) return;  // nothing moves: what is kept still holds
        localPosition_ = p;
        Invalidate<kRotation | kScale>();  // no world rotation or scale reads a position
    }
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q) {
        if (SameBits(localRotation_, q)) return;
        localRotation_ = q;
        unturned_ = SameBits(q, Quat::Identity());
        Invalidate<kScale>();
    }
    Vec3 localEulerAngles() const { return localRotation_.ToEuler(); }
    void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::Euler(e)); }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) {
        if (SameBits(localScale_, s)) return;
        localScale_ = s;
        Invalidate<kRotation>();
    }

    // A kept world value costs a load; the rest is worked out once per change.
    Vec3 position() const { return (cached_ & kPosition) ? worldPosition_ : WorkOutPosition(); }
    void SetPosition(Vec3 world);
    Quat rotation() const { return (cached_ & kRotation) ? worldRotation_ : WorkOutRotation(); }
    void SetRotation(Quat world);
    Vec3 eulerAngles() const { return rotation().ToEuler(); }
    Vec3 lossyScale() const { return (cached_ & kScale) ? worldScale_ : WorkOutScale(); }

    Vec3 TransformPoint(Vec3 local) const;
    // Changes whenever the world pose may have changed (this transform or an ancestor moved),
    // so callers can keep values derived from it.
    uint64_t poseVersion() const {
        if (stale_) Observed();
        return version_;
    }
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }
    void Rotate(Vec3 eulerDegrees);  // about its own axes
    void Translate(Vec3 delta) { SetLocalPosition(localPosition_ + delta); }

    Transform* parent() const { return parent_; }
    // Keeps the world position, rotation and scale unless told otherwise.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_[static_cast<size_t>(i)]; }
    bool IsChildOf(const Transform& ancestor) const;
    // Changes whenever any transform changes parent, so callers can keep what they found up
    // a chain.
    static uint64_t parentChanges() { return parentChanges_; }
    // Watched transforms (physics watches those of its colliders) go once onto their
    // watcher's list of moved ones when their pose changes after the watcher last read it
    // (poseVersion or a world value), so a watcher visits only those. Every watcher of one
    // transform shares one list; it must have room for each watched transform.
    void Watch(std::vector<Transform*>& moved);
    void Unwatch();
    bool watched() const { return watchers_ != 0; }
    // Off the list again (the watcher took it): the next change puts it back.
    void TakenOffMovedList() { listed_ = false; }
    uint32_t watcherNote = 0;  // the watcher's own, e.g. where it keeps what it derived

  private:
    friend class Scene;
    Object& object_;
    // World pose, computed on first use and kept until this transform or an ancestor changes
    // what it is made of. The values are those the uncached computation gives, so caching
    // changes no result.
    enum : uint8_t { kPosition = 1, kRotation = 2, kScale = 4 };
    // kKept: the parts of the world pose (here and below) that the change leaves as they were.
    template <uint8_t kKept = 0>
    void Invalidate() {
        // Nothing here or below was read since a change that kept no more than this one
        // keeps: all of it already counts as changed, and watchers already know.
        if (AlreadyChanged<kKept>()) return;
        staleKept_ = stale_ ? static_cast<uint8_t>(staleKept_ & kKept) : kKept;
        stale_ = true;
        cached_ &= kKept;
        ++version_;
        if (watchers_ && !listed_) {
            listed_ = true;
            moved_->push_back(this);
        }
        for (Transform* c : children_)
            if (!c->AlreadyChanged<kKept>()) c->Invalidate<kKept>();
    }
    // Whether Invalidate<kKept> would find nothing to do here (see its first line).
    template <uint8_t kKept>
    bool AlreadyChanged() const {
        return stale_ && (staleKept_ & ~kKept) == 0;
    }
    uint64_t version_ = 0;
    static inline uint64_t parentChanges_ = 0;
    uint32_t watchers_ = 0;
    bool listed_ = false;  // on moved_
    std::vector<Transform*>* moved_ = nullptr;
    mutable uint8_t cached_ = 0;
    // Nothing of its pose (version or kept world pose), nor of any below it, read since it last
    // changed; a read clears it up the chain, so the stale ones are whole subtrees.
    mutable bool stale_ = true;
    mutable uint8_t staleKept_ = 0;  // while stale: the most of the world pose kept below
    void Observed() const;
    Vec3 WorkOutPosition() const;
    Quat WorkOutRotation() const;
    Vec3 WorkOutScale() const;
    mutable Vec3 worldPosition_;
    mutable Quat worldRotation_;
    mutable Vec3 worldScale_;

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_;
    Quat localRotation_;
    bool unturned_ = true;  // localRotation_ is the identity, bit for bit
    Vec3 localScale_ = Vec3::One();
};

}  // namespace engine
