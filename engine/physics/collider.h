#pragma once
// Collider shapes and the rigid body that lets them report trigger contacts.
//
// A collider takes part in physics while it is live (enabled, on an active object): it joins
// its scene's physics world in OnEnable and leaves it in OnDisable/OnDestroy. Its shape is
// read from the object's world position, rotation and lossy scale, and its layer from the
// object, as they stand each time a query or a step looks at it, so code and tweens may move
// it and change its fields freely. The world keeps the shape while the transform's pose
// version and the shape fields stay the same, and builds it again when either changes.
#include <cstdint>
#include <type_traits>

#include "engine/core/bit_cast.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine {

class Rigidbody;
namespace detail {
class PhysicsWorld;
}

struct Bounds {
    Vec3 min, max;
};

namespace detail {
inline uint64_t shapeFieldWrites = 0;  // of every shape field and trigger flag of every collider
inline uint64_t triggerWrites = 0;     // of the trigger flags alone
}  // namespace detail

// A shape field (or the trigger flag) of a collider: it reads as its value, and a write tells
// the physics world to look at the colliders again, so queries and steps between writes and
// moves need not look at all of them.
template <class T>
class ShapeField {
  public:
    constexpr ShapeField(T value = T{}) : value_(value) {}  // NOLINT: reads and writes as a T
    ShapeField& operator=(T value) {
        // Code that sets a field every frame to what it holds changes nothing.
        if (!SameBits(value_, value)) {
            value_ = value;
            ++detail::shapeFieldWrites;
            // The trigger flag is the one bool: a step looks at every pair again for it.
            if constexpr (std::is_same_v<T, bool>) ++detail::triggerWrites;
        }
        return *this;
    }
    operator T() const { return value_; }  // NOLINT
    const T& get() const { return value_; }
    const T* operator->() const { return &value_; }

  private:
    T value_;
};

class Collider : public Component {
  public:
    enum class Kind : uint8_t { Box, Sphere, Capsule };

    ShapeField<bool> isTrigger = false;  // reports contacts; ray casts and overlaps still see it

    Kind kind() const { return kind_; }
    // The live body on this object or on the nearest ancestor that has one; none for a
    // static collider. Colliders of one body never touch each other.
    Rigidbody* attachedRigidbody() const;
    Bounds bounds() const;  // world axis-aligned box around the shape as it stands now
    // The world point of a shape centre given in local space; kept between queries while the
    // transform does not move.
    Vec3 CenterInWorld(Vec3 localCenter) const;

    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

  protected:
    explicit Collider(Kind kind) : kind_(kind) {}

  private:
    friend class detail::PhysicsWorld;
    Kind kind_;
    uint64_t physicsId_ = 0;  // registration number in its world; 0 while outside it
    // The world point of the shape's centre, kept while the transform and centre stay put.
    mutable uint64_t centerVersion_ = ~uint64_t{0};
    mutable Vec3 centerLocal_;
    mutable Vec3 centerWorld_;
    // The first body of each object from here up, as GetComponent finds them: found again
    // only when a body is made or destroyed or a parent changes anywhere, while the live one
    // among them is picked again after an enable or active flag changed anywhere.
    static constexpr int kBodySlots = 4;
    void FindBodies() const;
    Rigidbody* LiveBody() const;
    mutable uint64_t bodiesStamp_ = 0;
    mutable uint64_t bodiesParentStamp_ = 0;
    mutable Rigidbody* bodies_[kBodySlots] = {};
    mutable int8_t bodyCount_ = 0;  // -1: more bodies up the chain than slots, walk each time
    mutable uint64_t liveStamp_ = ~uint64_t{0};  // detail::activityChanges when liveBody_ was found
    mutable Rigidbody* liveBody_ = nullptr;
};

class BoxCollider final : public Collider {
  public:
    BoxCollider() : Collider(Kind::Box) {}
    ShapeField<Vec3> center;              // in the object's local space
    ShapeField<Vec3> size = Vec3::One();  // local units, before the object's scale
};

class SphereCollider final : public Collider {
  public:
    SphereCollider() : Collider(Kind::Sphere) {}
    ShapeField<Vec3> center;
    ShapeField<float> radius = 0.5f;  // scaled by the largest axis of the lossy scale
};

class CapsuleCollider final : public Collider {
  public:
    enum class Axis : uint8_t { X = 0, Y = 1, Z = 2 };
    CapsuleCollider() : Collider(Kind::Capsule) {}
    ShapeField<Vec3> center;
    ShapeField<float> radius = 0.5f;  // scaled by the larger of the two other axes' scale
    ShapeField<float> height = 2.0f;  // end to end, caps included; by the direction axis' scale
    ShapeField<Axis> direction = Axis::Y;
};

// Marks an object (and the colliders below it, up to the next body) as a moving body, which
// is what makes trigger contacts possible. Bodies are never simulated: code and tweens move
// them. A disabled body counts as absent.
class Rigidbody final : public Component {
  public:
    Rigidbody() { ++made_; }
    ~Rigidbody() override { ++made_; }
    bool isKinematic = false;  // kept for code that sets it; nothing simulates either kind
    bool useGravity = true;    // likewise: kept, no effect

  private:
    friend class Collider;
    friend class detail::PhysicsWorld;
    static inline uint64_t made_ = 1;  // bodies made plus destroyed: colliders look again
};

// Most colliders have no body anywhere up their chain: that answer costs two compares, and
// the kept answer of one with bodies one more.
inline Rigidbody* Collider::attachedRigidbody() const {
    if (bodiesStamp_ == Rigidbody::made_ && bodiesParentStamp_ == Transform::parentChanges()) {
        if (bodyCount_ == 0) return nullptr;
        if (bodyCount_ > 0 && liveStamp_ == detail::activityChanges) return liveBody_;
    }
    return LiveBody();
}

}  // namespace engine
