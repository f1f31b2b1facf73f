#pragma once
// A collider's shape in world space, built from its transform and shape fields, and kept
// between steps and queries while neither changes. Internal to the physics module.
#include <cstdint>
#include "engine/core/bit_cast.h"

#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/geometry.h"

namespace engine {

namespace shapes {

struct WorldShape {
    bool isBox = false;
    geom::Round round;
    geom::Obb obb;
};

// A sphere around the shape, cheaper than the shape itself (no rotation to build): queries
// pass over most colliders on it.
struct Reach {
    Vec3 c;
    float r = 0;
};

WorldShape ShapeOf(const Collider& c);
Reach ReachOf(const Collider& c);
geom::Aabb BoundsOf(const WorldShape& s);
bool ShapesOverlap(const WorldShape& p, const WorldShape& q);

// What a world shape is built from: the transform's pose version and the shape fields, bit
// for bit (so a -0 for a 0 or a new NaN rebuilds too).
struct Key {
    uint64_t pose = ~uint64_t{0};
    uint32_t fields[7] = {};
    bool operator==(const Key&) const = default;
};

// A collider's shape, box and reach as they stand now, rebuilt only when its key changes.
// The values are those ShapeOf, BoundsOf and ReachOf give at the call.
class Cached {
  public:
    explicit Cached(const Collider& c);
    // Brings the shape up to date; true if it had to be rebuilt. `fields` says whether any
    // shape field may have been written since the last look.
    enum class Fields : uint8_t { Kept, MayHaveChanged };
    bool Refresh(Fields fields) {
        if (!built_) {
            Rebuild(false);
            return true;
        }
        const bool kept = fields == Fields::Kept || FieldsKept();
        if (transform_->poseVersion() == key_.pose && kept) return false;
        Rebuild(kept);
        return true;
    }
    const WorldShape& shape() const { return shape_; }
    const geom::Aabb& box() const { return box_; }
    const Reach& reach() const { return reach_; }

  private:
    Key KeyNow() const;
    bool FieldsKept() const;
    void Rebuild(bool fieldsKept);  // kept: the fields are those of the key
    const Collider* collider_;
    const Transform* transform_;
    Key key_;
    bool built_ = false;
    WorldShape shape_;
    geom::Aabb box_;
    Reach reach_;
    // What the last full build read besides the fields: a move that keeps both keeps the
    // shape's axes, sizes and reach.
    Quat rotation_;
    Vec3 scale_;
    Vec3 half_;  // a box's HalfSizeOf; a capsule's centre to segment end
};

inline bool Cached::FieldsKept() const {
    // The same words KeyNow writes, compared where they stand.
    auto same = [this](int i, float v) { return key_.fields[i] == BitCast<uint32_t>(v); };
    auto sameVec = [&same](int i, Vec3 v) {
        return same(i, v.x) && same(i + 1, v.y) && same(i + 2, v.z);
    };
    switch (collider_->kind()) {
        case Collider::Kind::Box: {
            const auto& box = static_cast<const BoxCollider&>(*collider_);
            return sameVec(0, box.center) && sameVec(3, box.size);
        }
        case Collider::Kind::Sphere: {
            const auto& sphere = static_cast<const SphereCollider&>(*collider_);
            return sameVec(0, sphere.center) && same(3, sphere.radius);
        }
        case Collider::Kind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(*collider_);
            return sameVec(0, cap.center) && same(3, cap.radius) && same(4, cap.height) &&
                   key_.fields[5] == static_cast<uint32_t>(cap.direction.get());
        }
    }
    return false;
}

}  // namespace shapes
}  // namespace engine
