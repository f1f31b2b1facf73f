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
#include "engine/physics/shapes.h"

namespace engine {

namespace {

using shapes::Reach;
using shapes::WorldShape;

float AxisOf(Vec3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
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
        c.transform().Watch();
        colliders_.push_back(&c);  // ids grow, so the list stays sorted by id
        if (freeSlots_.empty()) {
            slots_.push_back(static_cast<uint32_t>(pool_.size()));
            pool_.emplace_back(c);
            freeSlots_.reserve(pool_.capacity());
        } else {
            slots_.push_back(freeSlots_.back());
            freeSlots_.pop_back();
            pool_[slots_.back()] = Proxy(c);
        }
        orderDirty_ = true;
        // Room for every collider in the lists a step or query fills, so neither allocates.
        if (candidates_.capacity() < colliders_.size()) {
            candidates_.reserve(colliders_.capacity());
            resort_.reserve(colliders_.capacity());
            merged_.reserve(colliders_.capacity());
            order_.reserve(colliders_.capacity());
            movers_.reserve(colliders_.capacity());
            wide_.reserve(colliders_.capacity());
        }
    }

    // Its remembered pairs fall away at the next step: ids are never reused, so a collider that
    // comes back meets everything as new.
    void Remove(Collider& c) {
        const uint64_t id = c.physicsId_;
        auto it = LowerBound(id);
        ENGINE_ASSERT(it != colliders_.end() && *it == &c, "collider missing from its world");
        const auto at = slots_.begin() + (it - colliders_.begin());
        freeSlots_.push_back(*at);
        slots_.erase(at);
        colliders_.erase(it);
        c.transform().Unwatch();
        c.physicsId_ = 0;
        orderDirty_ = true;
    }

    bool Raycast(Vec3 origin, Vec3 dir, float maxDistance, LayerMask mask, RaycastHit& out,
                 QueryTriggers triggers) {
        Sync();
        // Only colliders whose box reaches the ray's stretch along the sweep axis can pass the
        // box test below; they are taken in the order they joined, as the full list would be.
        const float o = AxisOf(origin, axis_), d = AxisOf(dir, axis_);
        float lo = o, hi = o;
        if (d != 0) {
            const float end =
                std::isinf(maxDistance) ? (d > 0 ? INFINITY : -INFINITY) : o + d * maxDistance;
            lo = std::min(o, end);
            hi = std::max(o, end);
        }
        const std::span<const uint32_t> candidates = Candidates(lo, hi);

        Collider* best = nullptr;
        geom::RayHit bestHit;
        auto inverse = [](float v) { return v != 0 ? 1 / v : INFINITY; };
        const Vec3 invDir{inverse(dir.x), inverse(dir.y), inverse(dir.z)};
        for (const uint32_t i : candidates) {
            Collider* c = colliders_[i];
            if (!Accepts(*c, mask, triggers)) continue;
            const float limit = best ? bestHit.t : maxDistance;
            const shapes::Cached& p = Of(i).cache;
            const Reach& reach = p.reach();
            const float along = std::clamp(Vec3::Dot(reach.c - origin, dir), 0.0f, limit);
            const Vec3 off = reach.c - (origin + dir * along);
            if (Vec3::Dot(off, off) > reach.r * reach.r) continue;
            const WorldShape& s = p.shape();
            if (!geom::RayMeetsAabb(origin, invDir, limit, p.box())) continue;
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
                QueryTriggers triggers) {
        Sync();
        const geom::Round probe{center, center, radius};
        const geom::Aabb probeBox = geom::BoundsOf(probe);
        const std::span<const uint32_t> candidates =
            Candidates(AxisOf(probeBox.min, axis_), AxisOf(probeBox.max, axis_));
        size_t n = 0;
        for (const uint32_t i : candidates) {
            if (n == results.size()) break;
            Collider* c = colliders_[i];
            if (!Accepts(*c, mask, triggers)) continue;
            const shapes::Cached& p = Of(i).cache;
            const Reach& reach = p.reach();
            const Vec3 off = reach.c - center;
            if (Vec3::Dot(off, off) > (reach.r + radius) * (reach.r + radius)) continue;
            const WorldShape& s = p.shape();
            if (!geom::Overlaps(probeBox, p.box())) continue;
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
        explicit Proxy(const Collider& c) : cache(c) {}
        shapes::Cached cache;
        bool reshaped = true;  // shape rebuilt since the last step looked
        // As the last step saw them: a collider whose shape, body and trigger flag all stayed
        // keeps every pair it had.
        bool seen = false;
        Rigidbody* body = nullptr;
        bool trigger = false;
        bool moved = true;    // this step: changed since the last one
        bool wide = false;    // too long on the sweep axis for the neighbour scan
        bool listed = false;  // in wide_
        bool resort = false;  // this sync: its place in the sorted list is out of date
    };
    // A collider's place in the list sorted along the sweep axis.
    struct Entry {
        float key;  // low end of its box on the axis
        uint32_t index;
        bool operator<(const Entry& o) const {
            return key < o.key || (key == o.key && index < o.index);
        }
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
    int IndexOf(uint64_t id) const {
        auto it = LowerBound(id);
        if (it == colliders_.end() || (*it)->physicsId_ != id) return -1;
        return static_cast<int>(it - colliders_.begin());
    }

    Proxy& Of(size_t i) { return pool_[slots_[i]]; }
    const Proxy& Of(size_t i) const { return pool_[slots_[i]]; }

    Entry EntryOf(uint32_t i) const {
        const float v = AxisOf(Of(i).cache.box().min, axis_);
        // A broken transform sorts last and meets nothing.
        return {std::isnan(v) ? INFINITY : v, i};
    }

    // Wide ones are taken by every scan; the rest widen the scan back from a low end.
    void NoteExtent(uint32_t i) {
        constexpr float kWide = 64;
        Proxy& p = Of(i);
        const geom::Aabb& box = p.cache.box();
        const float extent = AxisOf(box.max, axis_) - AxisOf(box.min, axis_);
        p.wide = !(extent <= kWide);
        if (!p.wide) {
            maxExtent_ = std::max(maxExtent_, extent);  // never shrinks until the next full sort
        } else if (!p.listed) {
            p.listed = true;
            wide_.push_back(i);
        }
    }

    // Both ends already checked as a new pair candidate: the same test the sweep has always
    // made, so a pair found here is one a full sweep finds.
    void TestPair(uint32_t i, uint32_t j) {
        const Proxy& pi = Of(i);
        const Proxy& pj = Of(j);
        if (!pi.trigger && !pj.trigger) return;
        if (!geom::Overlaps(pi.cache.box(), pj.cache.box())) return;
        if (pi.body == pj.body) return;  // both static, or parts of one body
        if (!shapes::ShapesOverlap(pi.cache.shape(), pj.cache.shape())) return;
        const uint64_t a = colliders_[i]->physicsId_, b = colliders_[j]->physicsId_;
        current_.push_back(a < b ? Pair{a, b} : Pair{b, a});
    }

    // Same axis choice as ever: the one the colliders spread most on, kept unless another is
    // clearly wider, since a new axis means sorting from scratch.
    void ChooseAxis() {
        const size_t n = colliders_.size();
        Vec3 sum, sumSq;
        for (size_t i = 0; i < n; ++i) {
            const geom::Aabb& box = Of(i).cache.box();
            const Vec3 mid = (box.min + box.max) * 0.5f;
            sum += mid;
            sumSq += Vec3::Scale(mid, mid);
        }
        const float inv = n ? 1.0f / static_cast<float>(n) : 0.0f;
        const Vec3 mean = sum * inv;
        const Vec3 var = sumSq * inv - Vec3::Scale(mean, mean);
        const int widest = var.x >= var.y && var.x >= var.z ? 0 : (var.y >= var.z ? 1 : 2);
        if (widest != axis_ && AxisOf(var, widest) > 1.25f * AxisOf(var, axis_)) axis_ = widest;
    }

    // Brings every shape and the sorted list up to date. Shapes are rebuilt only for colliders
    // whose transform or shape fields changed, which is what a check costs for the rest.
    void Sync() {
        const size_t n = colliders_.size();
        // Nothing moved and no shape field was written since the last look: all still holds.
        if (!orderDirty_ && order_.size() == n && syncedPoses_ == Transform::watchedPoseChanges() &&
            syncedFields_ == detail::shapeFieldWrites)
            return;
        // Without a write only the poses need a look.
        const auto fields = syncedFields_ == detail::shapeFieldWrites
                                ? shapes::Cached::Fields::Kept
                                : shapes::Cached::Fields::MayHaveChanged;
        syncedPoses_ = Transform::watchedPoseChanges();
        syncedFields_ = detail::shapeFieldWrites;
        resort_.clear();
        for (size_t i = 0; i < n; ++i) {
            Proxy& p = Of(i);
            if (p.cache.Refresh(fields)) {
                p.reshaped = true;
                p.resort = true;
                resort_.push_back(EntryOf(static_cast<uint32_t>(i)));
            }
        }
        if (orderDirty_ || order_.size() != n) {
            ChooseAxis();
            order_.clear();
            wide_.clear();
            maxExtent_ = 0;
            for (uint32_t i = 0; i < n; ++i) {
                Proxy& p = Of(i);
                p.resort = false;
                p.listed = false;
                order_.push_back(EntryOf(i));
                NoteExtent(i);
            }
            std::sort(order_.begin(), order_.end());
            orderDirty_ = false;
            return;
        }
        if (resort_.empty()) return;
        // The rest keep their order: take the changed ones out and merge them back in.
        std::erase_if(order_, [this](const Entry& e) { return Of(e.index).resort; });
        std::sort(resort_.begin(), resort_.end());
        merged_.resize(n);
        std::merge(order_.begin(), order_.end(), resort_.begin(), resort_.end(), merged_.begin());
        order_.swap(merged_);
        for (const Entry& e : resort_) {
            Of(e.index).resort = false;
            NoteExtent(e.index);
        }
    }

    // Calls fn(j) for every collider j whose box may reach [lo, hi] on the sweep axis: all
    // that do, and a few that do not. Each once; wide ones last.
    template <class Fn>
    void ForNear(float lo, float hi, Fn&& fn) const {
        if (std::isnan(lo) || std::isnan(hi)) {
            for (uint32_t j = 0; j < colliders_.size(); ++j) fn(j);
            return;
        }
        // Slack for the rounding of extents and ray ends: it only lets more through to the
        // exact tests.
        const float slack = 1e-4f * (std::fabs(lo) + std::fabs(hi) + maxExtent_ + 1);
        const float from = lo - maxExtent_ - slack, to = hi + slack;
        auto k = std::lower_bound(order_.begin(), order_.end(), from,
                                  [](const Entry& e, float v) { return e.key < v; });
        for (; k != order_.end() && k->key <= to; ++k)
            if (!Of(k->index).wide) fn(k->index);
        for (const uint32_t j : wide_)
            if (Of(j).wide) fn(j);  // one that stopped being wide is in the scan above
    }

    // The colliders near [lo, hi], in the order they joined.
    std::span<const uint32_t> Candidates(float lo, float hi) {
        candidates_.clear();
        ForNear(lo, hi, [this](uint32_t j) { candidates_.push_back(j); });
        std::sort(candidates_.begin(), candidates_.end());
        return candidates_;
    }

    // Pairs of colliders that did not change since the last step are those the last step
    // found; only the changed ones look for neighbours, in the list sorted along one axis.
    // Fills current_ sorted.
    void FindOverlaps() {
        Sync();
        const size_t n = colliders_.size();
        movers_.clear();
        for (size_t i = 0; i < n; ++i) {
            Proxy& p = Of(i);
            Rigidbody* body = colliders_[i]->attachedRigidbody();
            const bool trigger = colliders_[i]->isTrigger;
            p.moved = !p.seen || p.reshaped || body != p.body || trigger != p.trigger;
            p.seen = true;
            p.reshaped = false;
            p.body = body;
            p.trigger = trigger;
            if (p.moved) movers_.push_back(static_cast<uint32_t>(i));
        }

        current_.clear();
        // Unchanged pairs hold as they were.
        for (const Pair& pair : contacts_) {
            const int a = IndexOf(pair.a), b = IndexOf(pair.b);
            if (a < 0 || b < 0) continue;
            if (!Of(static_cast<size_t>(a)).moved && !Of(static_cast<size_t>(b)).moved)
                current_.push_back(pair);
        }
        if (movers_.empty()) return;  // contacts_ is sorted, so current_ is too

        for (const uint32_t i : movers_) {
            const geom::Aabb& box = Of(i).cache.box();
            ForNear(AxisOf(box.min, axis_), AxisOf(box.max, axis_), [&](uint32_t j) {
                // A pair of two changed colliders is taken once, from the earlier one.
                if (j != i && !(Of(j).moved && j < i)) TestPair(i, j);
            });
        }
        std::sort(current_.begin(), current_.end());
    }

    const Scene* scene_;
    std::vector<Collider*> colliders_;  // in the order they joined
    uint64_t nextId_ = 1;
    // Proxies stay where they are while colliders come and go: a leaving collider moves only
    // its slot number along the list.
    std::vector<Proxy> pool_;
    std::vector<uint32_t> slots_;  // pool_ index of each collider, in the same order
    std::vector<uint32_t> freeSlots_;
    std::vector<Entry> order_;  // colliders by their low end on the sweep axis
    std::vector<Entry> resort_;
    std::vector<Entry> merged_;
    std::vector<uint32_t> movers_;      // this step: changed since the last one
    std::vector<uint32_t> wide_;        // longer than the neighbour scan reaches
    std::vector<uint32_t> candidates_;  // a query's, in join order
    float maxExtent_ = 0;
    int axis_ = 0;
    bool orderDirty_ = true;
    uint64_t syncedPoses_ = 0, syncedFields_ = 0;  // the counters at the last full look
    std::vector<Pair> contacts_;                   // overlapping at the last step, sorted
    std::vector<Pair> current_;
    std::vector<Pair> entered_;
    bool stepping_ = false;
};

}  // namespace detail

using detail::PhysicsWorld;

// --- Collider ---------------------------------------------------------------------------

void Collider::FindBodies() const {
    bodiesStamp_ = Rigidbody::made_;
    bodiesParentStamp_ = Transform::parentChanges();
    bodyCount_ = 0;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        Rigidbody* rb = t->object().GetComponent<Rigidbody>();
        if (!rb) continue;
        if (bodyCount_ == kBodySlots) {
            bodyCount_ = -1;
            return;
        }
        bodies_[bodyCount_++] = rb;
    }
}

Rigidbody* Collider::LiveBody() const {
    if (bodiesStamp_ != Rigidbody::made_ || bodiesParentStamp_ != Transform::parentChanges())
        FindBodies();
    if (bodyCount_ < 0) {
        for (const Transform* t = &transform(); t; t = t->parent())
            if (Rigidbody* rb = t->object().GetComponent<Rigidbody>();
                rb && rb->isActiveAndEnabled())
                return rb;
        return nullptr;
    }
    for (int k = 0; k < bodyCount_; ++k)
        if (bodies_[k]->isActiveAndEnabled()) return bodies_[k];
    return nullptr;
}

Bounds Collider::bounds() const {
    const geom::Aabb b = shapes::BoundsOf(shapes::ShapeOf(*this));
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
    PhysicsWorld* world = PhysicsWorld::Find(scene);
    return world &&
           world->Raycast(ray.origin, ray.direction / len, maxDistance, mask, hit, triggers);
}

int OverlapSphere(Scene& scene, Vec3 center, float radius, std::span<Collider*> results,
                  LayerMask mask, QueryTriggers triggers) {
    if (results.empty() || !(radius >= 0)) return 0;
    PhysicsWorld* world = PhysicsWorld::Find(scene);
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
    const WorldShape sa = shapes::ShapeOf(a), sb = shapes::ShapeOf(b);
    return geom::Overlaps(shapes::BoundsOf(sa), shapes::BoundsOf(sb)) &&
           shapes::ShapesOverlap(sa, sb);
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
