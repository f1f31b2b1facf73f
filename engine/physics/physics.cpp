#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <numeric>
#include <vector>

#include "engine/core/assert.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/geometry.h"

namespace engine {

namespace {

Vec3 Abs(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
float AxisOf(Vec3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}
struct WorldShape {
    bool isBox = false;
    geom::Round round;
    geom::Obb obb;
};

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
    if (!(n > 0)) {
        u[0] = Vec3::Right();
        u[1] = Vec3::Up();
        u[2] = Vec3::Forward();
        return;
    }
    const float x = q.x / n, y = q.y / n, z = q.z / n, w = q.w / n;
    u[0] = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)};
    u[1] = {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)};
    u[2] = {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)};
}

WorldShape ShapeOf(const Collider& c) {
    WorldShape ws;
    switch (c.kind()) {
        case Collider::Kind::Box: {
            const auto& box = static_cast<const BoxCollider&>(c);
            const WorldPose p = PoseOf(c, box.center);
            ws.isBox = true;
            ws.obb.c = p.point;
            AxesOf(p.rot, ws.obb.u);
            ws.obb.e = Abs(Vec3::Scale(box.size, p.scale)) * 0.5f;
            break;
        }
        case Collider::Kind::Sphere: {
            const auto& sphere = static_cast<const SphereCollider&>(c);
            const WorldPose p = PoseOf(c, sphere.center);
            const Vec3 s = Abs(p.scale);
            ws.round.a = ws.round.b = p.point;
            ws.round.r = std::fabs(sphere.radius) * std::max({s.x, s.y, s.z});
            break;
        }
        case Collider::Kind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            const WorldPose p = PoseOf(c, cap.center);
            const Vec3 s = Abs(p.scale);
            const int k = static_cast<int>(cap.direction);
            const float along = AxisOf(s, k);
            const float across = std::max(AxisOf(s, (k + 1) % 3), AxisOf(s, (k + 2) % 3));
            Vec3 u[3];
            AxesOf(p.rot, u);
            ws.round.r = std::fabs(cap.radius) * across;
            // A capsule shorter than its two caps is a sphere.
            const float half = std::max(std::fabs(cap.height) * along * 0.5f - ws.round.r, 0.0f);
            ws.round.a = p.point - u[k] * half;
            ws.round.b = p.point + u[k] * half;
            break;
        }
    }
    return ws;
}

// A sphere around the shape, cheaper than the shape itself (no rotation to build): queries
// pass over most colliders on it.
struct Reach {
    Vec3 c;
    float r = 0;
};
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
            out.r = 0.5f * Abs(Vec3::Scale(static_cast<const BoxCollider&>(c).size, s)).Length();
            break;
        case Collider::Kind::Sphere:
            out.r =
                std::fabs(static_cast<const SphereCollider&>(c).radius) * std::max({s.x, s.y, s.z});
            break;
        case Collider::Kind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            const int k = static_cast<int>(cap.direction);
            const float across = std::max(AxisOf(s, (k + 1) % 3), AxisOf(s, (k + 2) % 3));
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
    if (p.isBox) return geom::Overlaps(q.round, p.obb);
    if (q.isBox) return geom::Overlaps(p.round, q.obb);
    return geom::Overlaps(p.round, q.round);
}

bool Accepts(const Collider& c, LayerMask mask, QueryTriggers triggers) {
    const int layer = c.object().layer;
    if (layer < 0 || layer >= Layers::kCount) return false;
    if (((mask >> layer) & 1u) == 0) return false;
    return !(c.isTrigger && triggers == QueryTriggers::Ignore);
}

// Every live component of `target` hears the contact; index loop, as handlers may add
// components.
void Tell(Object& target, Object& other) {
    const auto& comps = target.components();
    for (size_t k = 0; k < comps.size(); ++k) {
        Component* c = comps[k].get();
        if (c->isActiveAndEnabled()) c->OnTriggerEnter(other);
    }
}

}  // namespace

namespace detail {

// One scene's colliders and remembered contact pairs. Made when the first collider of a
// scene joins and dropped when the last one leaves, so it never outlives its scene.
class PhysicsWorld {
  public:
    explicit PhysicsWorld(const Scene& scene) : scene_(&scene) {}

    static PhysicsWorld* Find(const Scene& scene) {
        for (auto& w : Worlds())
            if (w->scene_ == &scene) return w.get();
        return nullptr;
    }
    static PhysicsWorld& Get(const Scene& scene) {
        if (PhysicsWorld* w = Find(scene)) return *w;
        Worlds().push_back(std::make_unique<PhysicsWorld>(scene));
        return *Worlds().back();
    }
    // Not while a step walks the world: the step drops it when done.
    static void ReleaseIfEmpty(PhysicsWorld& world) {
        if (world.stepping_ || !world.colliders_.empty()) return;
        std::erase_if(Worlds(),
                      [&](const std::unique_ptr<PhysicsWorld>& w) { return w.get() == &world; });
    }

    void Add(Collider& c) {
        ENGINE_ASSERT(c.physicsId_ == 0, "a collider joined the physics world twice");
        c.physicsId_ = nextId_++;
        colliders_.push_back(&c);  // ids grow, so the list stays sorted by id
        orderDirty_ = true;
    }

    // Its remembered pairs fall away at the next step: ids are never reused, so a collider that
    // comes back meets everything as new.
    void Remove(Collider& c) {
        const uint64_t id = c.physicsId_;
        auto it = LowerBound(id);
        ENGINE_ASSERT(it != colliders_.end() && *it == &c, "collider missing from its world");
        colliders_.erase(it);
        c.physicsId_ = 0;
        orderDirty_ = true;
    }

    bool Raycast(Vec3 origin, Vec3 dir, float maxDistance, LayerMask mask, RaycastHit& out,
                 QueryTriggers triggers) const {
        Collider* best = nullptr;
        geom::RayHit bestHit;
        auto inverse = [](float v) { return v != 0 ? 1 / v : INFINITY; };
        const Vec3 invDir{inverse(dir.x), inverse(dir.y), inverse(dir.z)};
        for (Collider* c : colliders_) {
            if (!Accepts(*c, mask, triggers)) continue;
            const float limit = best ? bestHit.t : maxDistance;
            const Reach reach = ReachOf(*c);
            const float along = std::clamp(Vec3::Dot(reach.c - origin, dir), 0.0f, limit);
            const Vec3 off = reach.c - (origin + dir * along);
            if (Vec3::Dot(off, off) > reach.r * reach.r) continue;
            const WorldShape s = ShapeOf(*c);
            if (!geom::RayMeetsAabb(origin, invDir, limit, BoundsOf(s))) continue;
            geom::RayHit h;
            const bool hit = s.isBox ? geom::RayObb(origin, dir, limit, s.obb, h)
                                     : geom::RayRound(origin, dir, limit, s.round, h);
            // Strictly nearer only: on a tie the earlier collider keeps the hit.
            if (hit && (!best || h.t < bestHit.t)) {
                best = c;
                bestHit = h;
            }
        }
        if (!best) return false;
        out.collider = best;
        out.distance = bestHit.t;
        out.point = origin + dir * bestHit.t;
        out.normal = bestHit.normal;
        return true;
    }

    int Overlap(Vec3 center, float radius, std::span<Collider*> results, LayerMask mask,
                QueryTriggers triggers) const {
        const geom::Round probe{center, center, radius};
        const geom::Aabb probeBox = geom::BoundsOf(probe);
        size_t n = 0;
        for (Collider* c : colliders_) {
            if (n == results.size()) break;
            if (!Accepts(*c, mask, triggers)) continue;
            const Reach reach = ReachOf(*c);
            const Vec3 off = reach.c - center;
            if (Vec3::Dot(off, off) > (reach.r + radius) * (reach.r + radius)) continue;
            const WorldShape s = ShapeOf(*c);
            if (!geom::Overlaps(probeBox, BoundsOf(s))) continue;
            const bool touch =
                s.isBox ? geom::Overlaps(probe, s.obb) : geom::Overlaps(probe, s.round);
            if (touch) results[n++] = c;
        }
        return static_cast<int>(n);
    }

    void Step() {
        ENGINE_ASSERT(!stepping_, "Physics::Step called from inside a contact handler");
        stepping_ = true;
        FindOverlaps();
        // New pairs: overlapping now, not in the step before.
        entered_.clear();
        std::set_difference(current_.begin(), current_.end(), contacts_.begin(), contacts_.end(),
                            std::back_inserter(entered_));
        contacts_.swap(current_);
        for (size_t e = 0; e < entered_.size(); ++e) {
            Collider* a = ById(entered_[e].a);
            Collider* b = ById(entered_[e].b);
            if (!a || !b) continue;  // left the world during an earlier pair's handlers
            Object& oa = a->object();
            Object& ob = b->object();
            Rigidbody* ra = a->attachedRigidbody();
            Rigidbody* rb = b->attachedRigidbody();
            Tell(oa, ob);
            if (ra && &ra->object() != &oa) Tell(ra->object(), ob);
            Tell(ob, oa);
            if (rb && &rb->object() != &ob) Tell(rb->object(), oa);
        }
        stepping_ = false;
    }

  private:
    struct Pair {
        uint64_t a = 0, b = 0;  // a < b
        auto operator<=>(const Pair&) const = default;
    };
    struct Proxy {
        WorldShape shape;
        geom::Aabb box;
        Rigidbody* body = nullptr;
        bool bodyKnown = false;
        bool trigger = false;
    };

    static std::vector<std::unique_ptr<PhysicsWorld>>& Worlds() {
        static std::vector<std::unique_ptr<PhysicsWorld>> worlds;
        return worlds;
    }

    std::vector<Collider*>::const_iterator LowerBound(uint64_t id) const {
        return std::lower_bound(colliders_.begin(), colliders_.end(), id,
                                [](const Collider* c, uint64_t v) { return c->physicsId_ < v; });
    }
    Collider* ById(uint64_t id) const {
        auto it = LowerBound(id);
        return it != colliders_.end() && (*it)->physicsId_ == id ? *it : nullptr;
    }

    // Looked up only for colliders that reach the pair test.
    Rigidbody* BodyOf(uint32_t i) {
        Proxy& p = proxies_[i];
        if (!p.bodyKnown) {
            p.body = colliders_[i]->attachedRigidbody();
            p.bodyKnown = true;
        }
        return p.body;
    }

    float SortKey(uint32_t i) const {
        const float v = AxisOf(proxies_[i].box.min, axis_);
        return std::isnan(v) ? INFINITY : v;  // a broken transform sorts last and meets nothing
    }
    bool SortsBefore(uint32_t i, uint32_t j) const {
        const float ki = SortKey(i), kj = SortKey(j);
        return ki < kj || (ki == kj && i < j);
    }

    // Sorted sweep along the axis the colliders spread most on; fills current_ sorted.
    void FindOverlaps() {
        const size_t n = colliders_.size();
        proxies_.resize(n);
        Vec3 sum, sumSq;
        for (size_t i = 0; i < n; ++i) {
            Proxy& p = proxies_[i];
            p.shape = ShapeOf(*colliders_[i]);
            p.box = BoundsOf(p.shape);
            p.body = nullptr;
            p.bodyKnown = false;
            p.trigger = colliders_[i]->isTrigger;
            const Vec3 mid = (p.box.min + p.box.max) * 0.5f;
            sum += mid;
            sumSq += Vec3::Scale(mid, mid);
        }
        const float inv = n ? 1.0f / static_cast<float>(n) : 0.0f;
        const Vec3 mean = sum * inv;
        const Vec3 var = sumSq * inv - Vec3::Scale(mean, mean);
        // Switch axes only for a clear gain: a new axis means sorting from scratch.
        const int widest = var.x >= var.y && var.x >= var.z ? 0 : (var.y >= var.z ? 1 : 2);
        if (widest != axis_ && AxisOf(var, widest) > 1.25f * AxisOf(var, axis_)) {
            axis_ = widest;
            orderDirty_ = true;
        }

        if (orderDirty_ || order_.size() != n) {
            order_.resize(n);
            std::iota(order_.begin(), order_.end(), 0u);
            std::sort(order_.begin(), order_.end(),
                      [this](uint32_t i, uint32_t j) { return SortsBefore(i, j); });
            orderDirty_ = false;
        } else {
            // Things move a little per step: last step's order is nearly sorted already.
            for (size_t i = 1; i < n; ++i) {
                const uint32_t v = order_[i];
                size_t j = i;
                for (; j > 0 && SortsBefore(v, order_[j - 1]); --j) order_[j] = order_[j - 1];
                order_[j] = v;
            }
        }

        current_.clear();
        for (size_t k = 0; k < n; ++k) {
            const uint32_t i = order_[k];
            const float reach = AxisOf(proxies_[i].box.max, axis_);
            for (size_t m = k + 1; m < n; ++m) {
                const uint32_t j = order_[m];
                if (SortKey(j) > reach) break;
                const Proxy& pi = proxies_[i];
                const Proxy& pj = proxies_[j];
                if (!pi.trigger && !pj.trigger) continue;
                if (!geom::Overlaps(pi.box, pj.box)) continue;
                Rigidbody* bi = BodyOf(i);
                Rigidbody* bj = BodyOf(j);
                if (bi == bj) continue;  // both static, or parts of one body
                if (!ShapesOverlap(pi.shape, pj.shape)) continue;
                const uint64_t a = colliders_[i]->physicsId_, b = colliders_[j]->physicsId_;
                current_.push_back(a < b ? Pair{a, b} : Pair{b, a});
            }
        }
        std::sort(current_.begin(), current_.end());
    }

    const Scene* scene_;
    std::vector<Collider*> colliders_;  // in the order they joined
    uint64_t nextId_ = 1;
    std::vector<Proxy> proxies_;   // per collider, rebuilt each step
    std::vector<uint32_t> order_;  // proxies by their low end on the sweep axis
    int axis_ = 0;
    bool orderDirty_ = true;
    std::vector<Pair> contacts_;  // overlapping at the last step, sorted
    std::vector<Pair> current_;
    std::vector<Pair> entered_;
    bool stepping_ = false;
};

}  // namespace detail

using detail::PhysicsWorld;

// --- Collider ---------------------------------------------------------------------------

Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Rigidbody* rb = t->object().GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled())
            return rb;
    return nullptr;
}

Bounds Collider::bounds() const {
    const geom::Aabb b = BoundsOf(ShapeOf(*this));
    return {b.min, b.max};
}

void Collider::OnEnable() {
    PhysicsWorld::Get(scene()).Add(*this);
}

void Collider::OnDisable() {
    if (physicsId_ == 0) return;
    PhysicsWorld* world = PhysicsWorld::Find(scene());
    ENGINE_ASSERT(world, "a registered collider lost its physics world");
    world->Remove(*this);
    PhysicsWorld::ReleaseIfEmpty(*world);
}

void Collider::OnDestroy() {
    OnDisable();
}

// --- Queries and step ------------------------------------------------------------------

Object& RaycastHit::object() const {
    ENGINE_ASSERT(collider, "RaycastHit::object on a miss; check the Raycast result first");
    return collider->object();
}

namespace Physics {

bool Raycast(Scene& scene, const Ray& ray, float maxDistance, LayerMask mask, RaycastHit& hit,
             QueryTriggers triggers) {
    hit = {};
    const float len = ray.direction.Length();
    if (!(len > 0) || !(maxDistance >= 0) || !std::isfinite(len)) return false;
    const PhysicsWorld* world = PhysicsWorld::Find(scene);
    return world &&
           world->Raycast(ray.origin, ray.direction / len, maxDistance, mask, hit, triggers);
}

int OverlapSphere(Scene& scene, Vec3 center, float radius, std::span<Collider*> results,
                  LayerMask mask, QueryTriggers triggers) {
    if (results.empty() || !(radius >= 0)) return 0;
    const PhysicsWorld* world = PhysicsWorld::Find(scene);
    return world ? world->Overlap(center, radius, results, mask, triggers) : 0;
}

bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, RaycastHit& hit,
             QueryTriggers triggers) {
    return Raycast(Engine::Current().scene(), Ray{origin, direction}, maxDistance, mask, hit,
                   triggers);
}

bool Raycast(const Ray& ray, float maxDistance, LayerMask mask, RaycastHit& hit,
             QueryTriggers triggers) {
    return Raycast(Engine::Current().scene(), ray, maxDistance, mask, hit, triggers);
}

int OverlapSphere(Vec3 center, float radius, std::span<Collider*> results, LayerMask mask,
                  QueryTriggers triggers) {
    return OverlapSphere(Engine::Current().scene(), center, radius, results, mask, triggers);
}

bool Overlaps(const Collider& a, const Collider& b) {
    const WorldShape sa = ShapeOf(a), sb = ShapeOf(b);
    return geom::Overlaps(BoundsOf(sa), BoundsOf(sb)) && ShapesOverlap(sa, sb);
}

void Step(Scene& scene) {
    PhysicsWorld* world = PhysicsWorld::Find(scene);
    if (!world) return;
    world->Step();
    PhysicsWorld::ReleaseIfEmpty(*world);  // handlers may have switched every collider off
}

}  // namespace Physics

void InstallPhysics(Engine& engine) {
    engine.SetFixedStepHook([](Scene& scene, float) { Physics::Step(scene); });
}

Vec3 Collider::CenterInWorld(Vec3 localCenter) const {
    const Transform& tr = transform();
    if (centerVersion_ != tr.poseVersion() || !(centerLocal_ == localCenter)) {
        centerWorld_ = localCenter == Vec3{} ? tr.position() : tr.TransformPoint(localCenter);
        centerLocal_ = localCenter;
        centerVersion_ = tr.poseVersion();
    }
    return centerWorld_;
}

}  // namespace engine
