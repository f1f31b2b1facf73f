/*
 * Turns a collider's own fields and its transform's world pose into a world-space box or round
 * shape, plus a bounding box and a bounding sphere. The free functions work these out afresh at
 * each call. Cached keeps them and, when Refresh finds the pose version or a shape field changed,
 * runs Rebuild, which either shifts the stored values to a new centre or builds them in full.
 * Refresh has to run before shape(), box() or reach() are read, since those return whatever was
 * stored last.
 */
#include "engine/physics/shapes.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"

namespace engine::shapes {

namespace {

Vec3 Abs(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
// Index 0 is x and 1 is y; every other index reads z, so callers keep i within 0 to 2.
float AxisOf(Vec3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

// A point of the object's local space in the world, with the object's world rotation and
// lossy scale: the sums of TransformPoint, rotation() and lossyScale() in one walk up.
struct WorldPose {
    Vec3 point;
    Quat rot;
    Vec3 scale = Vec3::One();
};
WorldPose PoseOf(const Collider& c, Vec3 localPoint) {
    // The transform keeps its world pose between changes and the collider its centre; these
    // give the same values as composing the parent chain here would.
    const Transform& tr = c.transform();
    WorldPose p;
    p.rot = tr.rotation();
    p.scale = tr.lossyScale();
    p.point = c.CenterInWorld(localPoint);
    return p;
}

// Columns of the rotation: the object's local x, y and z axes in the world.
void AxesOf(Quat q, Vec3 (&u)[3]) {
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Written as a negated test so that a NaN length also lands here, as a zero quaternion does;
    // both get the unrotated axes instead of a division that would spread NaN through the shape.
    if (!(n > 0)) {
        u[0] = Vec3::Right();
        u[1] = Vec3::Up();
        u[2] = Vec3::Forward();
        return;
    }
    // Dividing by the length keeps the axes unit long when the quaternion has drifted. A quarter
    // turn about y, (0, 0.7071, 0, 0.7071), gives u[0] = (0, 0, -1) and u[2] = (1, 0, 0).
    const float x = q.x / n, y = q.y / n, z = q.z / n, w = q.w / n;
    u[0] = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)};
    u[1] = {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)};
    u[2] = {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)};
}

// The shape, and for a capsule the offset from its centre to the end of its segment, which a
// move that keeps the rotation, scale and fields keeps too.
WorldShape BuildShape(const Collider& c, Vec3& capsuleHalf) {
    WorldShape ws;
    switch (c.kind()) {
        case Collider::Kind::Box: {
            const auto& box = static_cast<const BoxCollider&>(c);
            const WorldPose p = PoseOf(c, box.center);
            ws.isBox = true;
            ws.obb.c = p.point;
            AxesOf(p.rot, ws.obb.u);
            // Abs keeps the half extents non-negative under a mirrored scale or negative size:
            // size (2, 1, 4) at scale (-1, 2, 1) gives (1, 1, 2).
            ws.obb.e = Abs(Vec3::Scale(box.size, p.scale)) * 0.5f;
            break;
        }
        case Collider::Kind::Sphere: {
            const auto& sphere = static_cast<const SphereCollider&>(c);
            const WorldPose p = PoseOf(c, sphere.center);
            const Vec3 s = Abs(p.scale);
            // A sphere is a round shape whose segment has no length. It stays round under uneven
            // scale by taking the largest axis: radius 0.5 at scale (1, 3, 2) gives 1.5.
            ws.round.a = ws.round.b = p.point;
            ws.round.r = std::fabs(sphere.radius) * std::max({s.x, s.y, s.z});
            break;
        }
        case Collider::Kind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            const WorldPose p = PoseOf(c, cap.center);
            const Vec3 s = Abs(p.scale);
            const int k = static_cast<int>(cap.direction.get());
            const float along = AxisOf(s, k);
            // The two axes other than k, wrapping round: for k = 1 they are 2 and 0. The larger
            // one scales the radius, so the cross-section stays a circle.
            const float across = std::max(AxisOf(s, (k + 1) % 3), AxisOf(s, (k + 2) % 3));
            Vec3 u[3];
            AxesOf(p.rot, u);
            // The radius has to be set before the half length, which subtracts it: height counts
            // the caps. At scale 1, height 2 and radius 0.5 leave a half segment of 1 - 0.5 = 0.5.
            ws.round.r = std::fabs(cap.radius) * across;
            // A capsule shorter than its two caps is a sphere.
            const float half = std::max(std::fabs(cap.height) * along * 0.5f - ws.round.r, 0.0f);
            capsuleHalf = u[k] * half;
            ws.round.a = p.point - capsuleHalf;
            ws.round.b = p.point + capsuleHalf;
            break;
        }
    }
    return ws;
}

}  // namespace

WorldShape ShapeOf(const Collider& c) {
    // Only Rebuild has a use for this offset; here it is dropped.
    Vec3 capsuleHalf;
    return BuildShape(c, capsuleHalf);
}

Reach ReachOf(const Collider& c) {
    Vec3 local;
    switch (c.kind()) {
        case Collider::Kind::Box:
            local = static_cast<const BoxCollider&>(c).center;
            break;
        case Collider::Kind::Sphere:
            local = static_cast<const SphereCollider&>(c).center;
            break;
        case Collider::Kind::Capsule:
            local = static_cast<const CapsuleCollider&>(c).center;
            break;
    }
    Reach out;
    const Transform& tr = c.transform();
    out.c = c.CenterInWorld(local);
    const Vec3 s = Abs(tr.lossyScale());
    switch (c.kind()) {
        case Collider::Kind::Box:
            // Half the box's diagonal, which no rotation changes, so the axes need not be built:
            // size (2, 2, 1) at scale 1 gives 0.5 * 3 = 1.5.
            out.r = 0.5f * Abs(Vec3::Scale(static_cast<const BoxCollider&>(c).size, s)).Length();
            break;
        case Collider::Kind::Sphere:
            out.r =
                std::fabs(static_cast<const SphereCollider&>(c).radius) * std::max({s.x, s.y, s.z});
            break;
        case Collider::Kind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            const int k = static_cast<int>(cap.direction.get());
            const float across = std::max(AxisOf(s, (k + 1) % 3), AxisOf(s, (k + 2) % 3));
            // The centre-to-tip distance is half the height, or the radius once the capsule has
            // shrunk to a sphere.
            out.r = std::max(std::fabs(cap.height) * AxisOf(s, k) * 0.5f,
                             std::fabs(cap.radius) * across);
            break;
        }
    }
    out.r *= 1.0001f;  // rounding: never cut off what the exact test would touch
    return out;
}

geom::Aabb BoundsOf(const WorldShape& s) {
    return s.isBox ? geom::BoundsOf(s.obb) : geom::BoundsOf(s.round);
}

bool ShapesOverlap(const WorldShape& p, const WorldShape& q) {
    if (p.isBox && q.isBox) return geom::Overlaps(p.obb, q.obb);
    // The mixed test takes the round shape first, so the arguments swap when p is the box.
    if (p.isBox) return geom::Overlaps(q.round, p.obb);
    if (q.isBox) return geom::Overlaps(p.round, q.obb);
    return geom::Overlaps(p.round, q.round);
}

// Holds plain addresses of the collider and its transform, so both must outlive any Refresh.
Cached::Cached(const Collider& c) : collider_(&c), transform_(&c.transform()) {}

// The slot of each field must match the one FieldsKept compares, or a change would be missed or a
// rebuild forced every time. Slots a kind does not use stay 0.
Key Cached::KeyNow() const {
    Key k;
    k.pose = transform_->poseVersion();
    auto put = [&k](int i, float v) { k.fields[i] = BitCast<uint32_t>(v); };
    auto putVec = [&put](int i, Vec3 v) {
        put(i, v.x);
        put(i + 1, v.y);
        put(i + 2, v.z);
    };
    switch (collider_->kind()) {
        case Collider::Kind::Box: {
            const auto& box = static_cast<const BoxCollider&>(*collider_);
            putVec(0, box.center);
            putVec(3, box.size);
            break;
        }
        case Collider::Kind::Sphere: {
            const auto& sphere = static_cast<const SphereCollider&>(*collider_);
            putVec(0, sphere.center);
            put(3, sphere.radius);
            break;
        }
        case Collider::Kind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(*collider_);
            putVec(0, cap.center);
            put(3, cap.radius);
            put(4, cap.height);
            k.fields[5] = static_cast<uint32_t>(cap.direction.get());
            break;
        }
    }
    return k;
}

void Cached::Rebuild(bool fieldsKept) {
    bool sameFields = fieldsKept;
    if (fieldsKept) {
        key_.pose = transform_->poseVersion();
    } else {
        const Key key = KeyNow();
        // Compared before key_ is overwritten, as the old words are gone afterwards. Fields can
        // match here even though the caller could not vouch for them.
        sameFields =
            std::equal(std::begin(key.fields), std::end(key.fields), std::begin(key_.fields));
        key_ = key;
    }
    const Quat rotation = transform_->rotation();
    const Vec3 scale = transform_->lossyScale();
    // built_ guards the first call, when rotation_ and scale_ hold nothing read from the transform
    // yet.
    const bool slid =
        built_ && sameFields && SameBits(rotation, rotation_) && SameBits(scale, scale_);
    // Moved without turning or scaling, as most moving colliders do: only the centre moves,
    // and everything else is what a full build gives again.
    if (slid && collider_->kind() == Collider::Kind::Box) {
        // half_ is the world-axis half size from the last full build. With half_ (1, 2, 1), a move
        // to centre (5, 0, 0) gives a box from (4, -2, -1) to (6, 2, 1).
        const Vec3 c = collider_->CenterInWorld(static_cast<const BoxCollider&>(*collider_).center);
        shape_.obb.c = c;
        box_ = {c - half_, c + half_};
        reach_.c = c;
        return;
    }
    if (slid && collider_->kind() == Collider::Kind::Capsule) {
        const Vec3 c =
            collider_->CenterInWorld(static_cast<const CapsuleCollider&>(*collider_).center);
        // For a capsule half_ is the offset from centre to segment end, so both ends move together
        // and the radius stays as built.
        shape_.round.a = c - half_;
        shape_.round.b = c + half_;
        box_ = BoundsOf(shape_);
        reach_.c = c;
        return;
    }
    if (slid && collider_->kind() == Collider::Kind::Sphere) {
        const Vec3 c =
            collider_->CenterInWorld(static_cast<const SphereCollider&>(*collider_).center);
        shape_.round.a = shape_.round.b = c;
        box_ = BoundsOf(shape_);
        reach_.c = c;
        return;
    }
    built_ = true;
    // Stored only on a full build; the slides above leave them alone because they have just been
    // found equal.
    rotation_ = rotation;
    scale_ = scale;
    // BuildShape writes half_ for a capsule only. A box fills it in just below, and a sphere never
    // reads it.
    shape_ = BuildShape(*collider_, half_);
    if (shape_.isBox) {
        half_ = geom::HalfSizeOf(shape_.obb);
        box_ = {shape_.obb.c - half_, shape_.obb.c + half_};
    } else {
        box_ = BoundsOf(shape_);
    }
    reach_ = ReachOf(*collider_);
}

}  // namespace engine::shapes
