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
//
// What it keeps between calls is brought up to date from what changed: the transforms that
// moved (each on the world's moved list once), the colliders that joined, and counters of
// shape field writes, of bodies and of enable flags. A frame where a few colliders move costs
// about those few.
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
        uint32_t slot;
        if (freeSlots_.empty()) {
            slot = static_cast<uint32_t>(pool_.size());
            pool_.emplace_back(c);
            freeSlots_.reserve(pool_.capacity());
        } else {
            slot = freeSlots_.back();
            freeSlots_.pop_back();
            pool_[slot] = Proxy(c);
        }
        colliders_.push_back(&c);  // ids grow, so the list stays sorted by id
        slots_.push_back(slot);
        // Room for every collider in the lists a step or query fills, so neither allocates.
        if (candidates_.capacity() < colliders_.size()) {
            const size_t room = colliders_.capacity();
            candidates_.reserve(room);
            order_.reserve(room);
            movers_.reserve(room);
            wide_.reserve(room);
            moved_.reserve(room);
            fresh_.reserve(room);
            reshaped_.reserve(room);
            bodied_.reserve(room);
        }
        Proxy& p = pool_[slot];
        p.id = c.physicsId_;
        // The colliders of one transform hang off its note, each naming the next.
        Transform& t = c.transform();
        p.nextOnTransform = t.watched() ? t.watcherNote : kNone;
        t.watcherNote = slot;
        t.Watch(moved_);
        p.fresh = true;
        fresh_.push_back(slot);
        ++churn_;
    }

    // Its remembered pairs fall away at the next step: ids are never reused, so a collider that
    // comes back meets everything as new.
    void Remove(Collider& c) {
        const uint64_t id = c.physicsId_;
        auto it = LowerBound(id);
        ENGINE_ASSERT(it != colliders_.end() && *it == &c, "collider missing from its world");
        const auto at = slots_.begin() + (it - colliders_.begin());
        const uint32_t slot = *at;
        slots_.erase(at);
        colliders_.erase(it);
        Proxy& p = pool_[slot];
        Transform& t = c.transform();
        if (t.watcherNote == slot) {
            t.watcherNote = p.nextOnTransform;
        } else {
            uint32_t k = t.watcherNote;
            while (pool_[k].nextOnTransform != slot) k = pool_[k].nextOnTransform;
            pool_[k].nextOnTransform = p.nextOnTransform;
        }
        t.Unwatch();
        if (p.fresh) Drop(fresh_, slot);
        if (p.reshaped) Drop(reshaped_, slot);
        if (p.listed) Drop(wide_, slot);
        if (p.bodied) Drop(bodied_, slot);
        if (p.placed) {
            order_.erase(Find(slot));
            if (!p.wide && !(p.extent < maxExtent_)) maxStale_ = true;
        }
        p = Proxy(c);  // nothing of it stays behind, should the slot wait a while
        freeSlots_.push_back(slot);
        c.physicsId_ = 0;
        ++churn_;
    }

    bool Raycast(Vec3 origin, Vec3 dir, float maxDistance, LayerMask mask, RaycastHit& out,
                 QueryTriggers triggers) {
        Sync();
        // Only colliders whose box comes near the ray's stretch on every axis can pass the box
        // test below; they are taken in the order they joined, as the full list would be.
        Vec3 lo, hi;
        float* los[3] = {&lo.x, &lo.y, &lo.z};
        float* his[3] = {&hi.x, &hi.y, &hi.z};
        for (int i = 0; i < 3; ++i) {
            const float o = AxisOf(origin, i), d = AxisOf(dir, i);
            float end = o;
            if (d != 0)
                end =
                    std::isinf(maxDistance) ? (d > 0 ? INFINITY : -INFINITY) : o + d * maxDistance;
            *los[i] = std::min(o, end);
            *his[i] = std::max(o, end);
        }
        candidates_.clear();
        ForNear(AxisOf(lo, axis_), AxisOf(hi, axis_), [&](uint32_t slot) {
            const geom::Aabb& box = pool_[slot].cache.box();
            for (int i = 0; i < 3; ++i) {
                const float a = AxisOf(lo, i), b = AxisOf(hi, i);
                const float mn = AxisOf(box.min, i), mx = AxisOf(box.max, i);
                // Within the stretch: no slack (never negative) can take it out.
                if (mx >= a && mn <= b) continue;
                // Room for the rounding of the box test; a NaN or an infinity only keeps it.
                const float slack =
                    1e-4f * (std::fabs(a) + std::fabs(b) + std::fabs(mn) + std::fabs(mx) + 1);
                if (mx + slack < a || mn - slack > b) return;
            }
            candidates_.push_back({pool_[slot].id, slot});
        });
        if (candidates_.size() > 1) std::sort(candidates_.begin(), candidates_.end());
        const std::span<const Candidate> candidates = candidates_;

        Collider* best = nullptr;
        geom::RayHit bestHit;
        auto inverse = [](float v) { return v != 0 ? 1 / v : INFINITY; };
        const Vec3 invDir{inverse(dir.x), inverse(dir.y), inverse(dir.z)};
        for (const Candidate& k : candidates) {
            const Proxy& p = pool_[k.slot];
            Collider* c = p.collider;
            if (!Accepts(*c, mask, triggers)) continue;
            const float limit = best ? bestHit.t : maxDistance;
            const Reach& reach = p.cache.reach();
            const float along = std::clamp(Vec3::Dot(reach.c - origin, dir), 0.0f, limit);
            const Vec3 off = reach.c - (origin + dir * along);
            if (Vec3::Dot(off, off) > reach.r * reach.r) continue;
            const WorldShape& s = p.cache.shape();
            if (!geom::RayMeetsAabb(origin, invDir, limit, p.cache.box())) continue;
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
        const std::span<const Candidate> candidates =
            Candidates(AxisOf(probeBox.min, axis_), AxisOf(probeBox.max, axis_));
        size_t n = 0;
        for (const Candidate& k : candidates) {
            if (n == results.size()) break;
            const Proxy& p = pool_[k.slot];
            Collider* c = p.collider;
            if (!Accepts(*c, mask, triggers)) continue;
            const Reach& reach = p.cache.reach();
            const Vec3 off = reach.c - center;
            if (Vec3::Dot(off, off) > (reach.r + radius) * (reach.r + radius)) continue;
            const WorldShape& s = p.cache.shape();
            if (!geom::Overlaps(probeBox, p.cache.box())) continue;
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
            Collider* a = At(entered_[e].slotA, entered_[e].a);
            Collider* b = At(entered_[e].slotB, entered_[e].b);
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
    static constexpr uint32_t kNone = ~uint32_t{0};

    // Two colliders by id, a < b, and where they were in the pool: a slot whose id is no
    // longer the pair's lost its collider.
    struct Pair {
        uint64_t a = 0, b = 0;
        uint32_t slotA = 0, slotB = 0;
        bool operator<(const Pair& o) const { return a < o.a || (a == o.a && b < o.b); }
    };
    struct Proxy {
        explicit Proxy(Collider& c) : collider(&c), cache(c) {}
        Collider* collider;
        uint64_t id = 0;
        shapes::Cached cache;
        uint32_t nextOnTransform = kNone;  // the next collider of the same transform
        bool fresh = false;                // joined, not yet built and placed (in fresh_)
        bool placed = false;               // in order_, under key
        float key = 0;
        size_t pos = 0;  // where it last stood in order_: right unless others came or went
        // As the last step saw them: a collider whose shape, body and trigger flag all stayed
        // keeps every pair it had.
        bool reshaped = false;  // in reshaped_: rebuilt (or joined) since the last step
        Rigidbody* body = nullptr;
        bool trigger = false;
        bool moved = false;   // this step: changed since the last one
        bool wide = false;    // too long on the sweep axis for the neighbour scan
        bool listed = false;  // in wide_
        bool bodied = false;  // in bodied_
        float extent = 0;     // along the sweep axis, while not wide
    };
    // A collider's place in the list sorted along the sweep axis.
    struct Entry {
        float key;  // low end of its box on the axis
        uint32_t slot;
        bool operator<(const Entry& o) const {
            return key < o.key || (key == o.key && slot < o.slot);
        }
    };
    struct Candidate {
        uint64_t id;
        uint32_t slot;
        bool operator<(const Candidate& o) const { return id < o.id; }
    };

    static std::vector<std::unique_ptr<PhysicsWorld>>& Worlds() {
        static std::vector<std::unique_ptr<PhysicsWorld>> worlds;
        return worlds;
    }
    static void Drop(std::vector<uint32_t>& list, uint32_t slot) {
        list.erase(std::find(list.begin(), list.end(), slot));
    }

    std::vector<Collider*>::const_iterator LowerBound(uint64_t id) const {
        return std::lower_bound(colliders_.begin(), colliders_.end(), id,
                                [](const Collider* c, uint64_t v) { return c->physicsId_ < v; });
    }
    // The collider with this id if it is still in the world at this slot.
    Collider* At(uint32_t slot, uint64_t id) const {
        return pool_[slot].id == id ? pool_[slot].collider : nullptr;
    }

    Entry EntryOf(uint32_t slot) const {
        const float v = AxisOf(pool_[slot].cache.box().min, axis_);
        // A broken transform sorts last and meets nothing.
        return {std::isnan(v) ? INFINITY : v, slot};
    }

    // Wide ones are taken by every scan; the rest widen the scan back from a low end, by the
    // longest of them.
    void NoteExtent(uint32_t slot) {
        constexpr float kWide = 64;
        Proxy& p = pool_[slot];
        const bool held = p.placed && !p.wide && !(p.extent < maxExtent_);
        const geom::Aabb& box = p.cache.box();
        const float extent = AxisOf(box.max, axis_) - AxisOf(box.min, axis_);
        p.wide = !(extent <= kWide);
        if (!p.wide) {
            p.extent = extent;
            if (extent > maxExtent_)
                maxExtent_ = extent;
            else if (held && extent < maxExtent_)
                maxStale_ = true;  // the longest may have shrunk: look again before a scan
        } else {
            if (held) maxStale_ = true;
            if (!p.listed) {
                p.listed = true;
                wide_.push_back(slot);
            }
        }
    }
    void FindMaxExtent() {
        maxExtent_ = 0;
        for (const Entry& e : order_)
            if (!pool_[e.slot].wide) maxExtent_ = std::max(maxExtent_, pool_[e.slot].extent);
        maxStale_ = false;
    }

    // Both ends already checked as a new pair candidate: the same test the sweep has always
    // made, so a pair found here is one a full sweep finds.
    void TestPair(uint32_t i, uint32_t j) {
        const Proxy& pi = pool_[i];
        const Proxy& pj = pool_[j];
        if (!pi.trigger && !pj.trigger) return;
        if (!geom::Overlaps(pi.cache.box(), pj.cache.box())) return;
        if (pi.body == pj.body) return;  // both static, or parts of one body
        if (!shapes::ShapesOverlap(pi.cache.shape(), pj.cache.shape())) return;
        current_.push_back(pi.id < pj.id ? Pair{pi.id, pj.id, i, j} : Pair{pj.id, pi.id, j, i});
    }

    // The axis the colliders spread most on, kept unless another is clearly wider, since a
    // new axis means sorting from scratch. Only the scans' length depends on it.
    int WidestAxis() const {
        const size_t n = slots_.size();
        Vec3 sum, sumSq;
        for (const uint32_t slot : slots_) {
            const geom::Aabb& box = pool_[slot].cache.box();
            const Vec3 mid = (box.min + box.max) * 0.5f;
            sum += mid;
            sumSq += Vec3::Scale(mid, mid);
        }
        const float inv = n ? 1.0f / static_cast<float>(n) : 0.0f;
        const Vec3 mean = sum * inv;
        const Vec3 var = sumSq * inv - Vec3::Scale(mean, mean);
        const int widest = var.x >= var.y && var.x >= var.z ? 0 : (var.y >= var.z ? 1 : 2);
        return widest != axis_ && AxisOf(var, widest) > 1.25f * AxisOf(var, axis_) ? widest : axis_;
    }

    // The whole list sorted again, on the axis now chosen.
    void SortAll() {
        order_.clear();
        wide_.clear();
        maxExtent_ = 0;
        maxStale_ = false;
        for (const uint32_t slot : slots_) {
            Proxy& p = pool_[slot];
            p.placed = false;
            p.listed = false;
            p.wide = false;
            order_.push_back(EntryOf(slot));
            p.key = order_.back().key;
            NoteExtent(slot);
            p.placed = true;
        }
        std::sort(order_.begin(), order_.end());
        for (size_t k = 0; k < order_.size(); ++k) pool_[order_[k].slot].pos = k;
    }
    // Where a placed collider stands in the list: where it last stood, or else (entries are
    // unique) where a search finds it.
    std::vector<Entry>::iterator Find(uint32_t slot) {
        const Proxy& p = pool_[slot];
        if (p.pos < order_.size() && order_[p.pos].slot == slot) return order_.begin() + p.pos;
        return std::lower_bound(order_.begin(), order_.end(), Entry{p.key, slot});
    }

    // A placed collider whose box changed moves along the list to its new place: boxes move
    // little between looks, so this is a few swaps.
    void Replace(uint32_t slot) {
        Proxy& p = pool_[slot];
        const Entry e = EntryOf(slot);
        size_t k = static_cast<size_t>(Find(slot) - order_.begin());
        while (k > 0 && e < order_[k - 1]) {
            order_[k] = order_[k - 1];
            pool_[order_[k].slot].pos = k;
            --k;
        }
        while (k + 1 < order_.size() && order_[k + 1] < e) {
            order_[k] = order_[k + 1];
            pool_[order_[k].slot].pos = k;
            ++k;
        }
        order_[k] = e;
        p.key = e.key;
        p.pos = k;
        NoteExtent(slot);
    }
    void Place(uint32_t slot) {
        const Entry e = EntryOf(slot);
        const auto at = order_.insert(std::upper_bound(order_.begin(), order_.end(), e), e);
        pool_[slot].key = e.key;
        pool_[slot].pos = static_cast<size_t>(at - order_.begin());
        NoteExtent(slot);
        pool_[slot].placed = true;
    }
    void Reshaped(uint32_t slot) {
        Proxy& p = pool_[slot];
        if (!p.reshaped) {
            p.reshaped = true;
            reshaped_.push_back(slot);
        }
    }

    // Brings every shape and the sorted list up to date. Shapes are rebuilt only for colliders
    // whose transform moved or that joined, unless a shape field was written somewhere.
    void Sync() {
        const bool written = syncedFields_ != detail::shapeFieldWrites;
        if (moved_.empty() && fresh_.empty() && !written && !maxStale_) return;
        syncedFields_ = detail::shapeFieldWrites;
        if (written) {
            // Any collider may hold the field that changed (set-up code writes them).
            for (const uint32_t slot : slots_) {
                Proxy& p = pool_[slot];
                if (p.placed && p.cache.Refresh(shapes::Cached::Fields::MayHaveChanged)) {
                    Replace(slot);
                    Reshaped(slot);
                }
            }
        } else {
            for (const Transform* t : moved_)
                for (uint32_t slot = t->watcherNote; slot != kNone;
                     slot = pool_[slot].nextOnTransform) {
                    Proxy& p = pool_[slot];
                    if (p.placed && p.cache.Refresh(shapes::Cached::Fields::Kept)) {
                        Replace(slot);
                        Reshaped(slot);
                    }
                }
        }
        for (Transform* t : moved_) t->TakenOffMovedList();
        moved_.clear();

        const size_t n = slots_.size();
        if (!fresh_.empty()) {
            for (const uint32_t slot : fresh_) {
                Proxy& p = pool_[slot];
                p.cache.Refresh(shapes::Cached::Fields::MayHaveChanged);
                p.fresh = false;
                Reshaped(slot);
            }
            // Many at once (a level being built) sort faster from scratch.
            if (fresh_.size() * 4 > n) {
                churn_ = 0;
                axis_ = WidestAxis();
                SortAll();
            } else {
                for (const uint32_t slot : fresh_) Place(slot);
            }
            fresh_.clear();
        }
        // Colliders that came and went may spread along another axis now.
        if (churn_ * 4 > n) {
            churn_ = 0;
            if (const int axis = WidestAxis(); axis != axis_) {
                axis_ = axis;
                SortAll();
            }
        }
        if (maxStale_) FindMaxExtent();
    }

    // Calls fn(slot) for every collider whose box may reach [lo, hi] on the sweep axis: all
    // that do, and a few that do not. Each once; wide ones last. `near`, if given, is a place
    // in the list at or past the first one the scan takes, and not far from it.
    template <class Fn>
    void ForNear(float lo, float hi, Fn&& fn, size_t near = ~size_t{0}) const {
        if (std::isnan(lo) || std::isnan(hi)) {
            for (const uint32_t slot : slots_) fn(slot);
            return;
        }
        // Slack for the rounding of extents and ray ends: it only lets more through to the
        // exact tests.
        const float slack = 1e-4f * (std::fabs(lo) + std::fabs(hi) + maxExtent_ + 1);
        const float from = lo - maxExtent_ - slack, to = hi + slack;
        auto k = order_.begin();
        if (near < order_.size() && std::isfinite(from) && order_[near].key >= from) {
            // Keys are sorted and never NaN: the first at or past `from` is found walking back.
            k += static_cast<std::ptrdiff_t>(near);
            while (k != order_.begin() && (k - 1)->key >= from) --k;
        } else {
            k = std::lower_bound(order_.begin(), order_.end(), from,
                                 [](const Entry& e, float v) { return e.key < v; });
        }
        for (; k != order_.end() && k->key <= to; ++k)
            if (!pool_[k->slot].wide) fn(k->slot);
        for (const uint32_t slot : wide_)
            if (pool_[slot].wide) fn(slot);  // one that stopped being wide is in the scan above
    }

    // The colliders near [lo, hi], in the order they joined.
    std::span<const Candidate> Candidates(float lo, float hi) {
        candidates_.clear();
        ForNear(lo, hi, [this](uint32_t slot) { candidates_.push_back({pool_[slot].id, slot}); });
        std::sort(candidates_.begin(), candidates_.end());
        return candidates_;
    }

    // What a collider's body answer depends on, besides the enable and active flags of the
    // bodies it has: the bodies made and destroyed and the parent chains; with the trigger
    // flags. A write of another shape field reaches only the collider it reshapes.
    static uint64_t BodiesAndTriggers() {
        return Rigidbody::made_ + Transform::parentChanges() + detail::triggerWrites;
    }

    // Pairs of colliders that did not change since the last step are those the last step
    // found; only the changed ones look for neighbours, in the list sorted along one axis.
    // Fills current_ sorted.
    void FindOverlaps() {
        Sync();
        movers_.clear();
        auto look = [this](uint32_t slot) {
            Proxy& p = pool_[slot];
            if (p.moved) return;  // taken already
            Rigidbody* body = p.collider->attachedRigidbody();
            const bool trigger = p.collider->isTrigger;
            p.moved = p.reshaped || body != p.body || trigger != p.trigger;
            p.body = body;
            p.trigger = trigger;
            if (p.moved) movers_.push_back(slot);
            // Found as it stands by the call above: only these can change with a flag.
            if (p.collider->bodyCount_ != 0 && !p.bodied) {
                p.bodied = true;
                bodied_.push_back(slot);
            }
        };
        if (const uint64_t now = BodiesAndTriggers(); now != steppedBodies_) {
            // Any collider's body or trigger flag may have changed.
            steppedBodies_ = now;
            steppedActivity_ = detail::activityChanges;
            for (const uint32_t slot : bodied_) pool_[slot].bodied = false;
            bodied_.clear();
            for (const uint32_t slot : slots_) look(slot);
        } else {
            // An enable or active flag reaches only colliders with a body up their chain.
            if (steppedActivity_ != detail::activityChanges) {
                steppedActivity_ = detail::activityChanges;
                for (size_t k = 0; k < bodied_.size(); ++k) look(bodied_[k]);
            }
            for (const uint32_t slot : reshaped_) look(slot);
        }
        for (const uint32_t slot : reshaped_) pool_[slot].reshaped = false;
        reshaped_.clear();

        current_.clear();
        // Unchanged pairs hold as they were.
        for (const Pair& pair : contacts_) {
            const Proxy& a = pool_[pair.slotA];
            const Proxy& b = pool_[pair.slotB];
            if (a.id != pair.a || b.id != pair.b) continue;  // one of them left
            if (!a.moved && !b.moved) current_.push_back(pair);
        }
        if (movers_.empty()) return;  // contacts_ is sorted, so current_ is too

        for (const uint32_t i : movers_) {
            const geom::Aabb& box = pool_[i].cache.box();
            // Its own entry starts at its box's low end: the scan's first is a few before it.
            const size_t at = static_cast<size_t>(Find(i) - order_.begin());
            ForNear(
                AxisOf(box.min, axis_), AxisOf(box.max, axis_),
                [&](uint32_t j) {
                    // A pair of two changed colliders is taken once, from the lower slot.
                    if (j != i && !(pool_[j].moved && j < i)) TestPair(i, j);
                },
                at);
        }
        for (const uint32_t slot : movers_) pool_[slot].moved = false;
        std::sort(current_.begin(), current_.end());
    }

    const Scene* scene_;
    std::vector<Collider*> colliders_;  // in the order they joined
    uint64_t nextId_ = 1;
    // Proxies stay where they are while colliders come and go: a leaving collider frees its
    // slot for the next to join.
    std::vector<Proxy> pool_;
    std::vector<uint32_t> slots_;  // pool_ slot of each collider, in the same order
    std::vector<uint32_t> freeSlots_;
    std::vector<Transform*> moved_;      // watched transforms that moved since the last look
    std::vector<uint32_t> fresh_;        // joined since the last look
    std::vector<uint32_t> reshaped_;     // rebuilt or joined since the last step
    std::vector<uint32_t> bodied_;       // with a body up their chain when last looked at
    std::vector<Entry> order_;           // colliders by their low end on the sweep axis
    std::vector<uint32_t> movers_;       // this step: changed since the last one
    std::vector<uint32_t> wide_;         // longer than the neighbour scan reaches
    std::vector<Candidate> candidates_;  // a query's, in join order
    float maxExtent_ = 0;                // the longest of the rest
    bool maxStale_ = false;              // it may be shorter now
    int axis_ = 0;
    size_t churn_ = 0;                       // joins and leaves since the axis was last chosen
    uint64_t syncedFields_ = 0;              // shape field writes at the last look
    uint64_t steppedBodies_ = ~uint64_t{0};  // BodiesAndTriggers() at the last step
    uint64_t steppedActivity_ = 0;           // detail::activityChanges at the last step
    std::vector<Pair> contacts_;             // overlapping at the last step, sorted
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
    if (bodiesStamp_ != Rigidbody::made_ || bodiesParentStamp_ != Transform::parentChanges()) {
        FindBodies();
        liveStamp_ = ~uint64_t{0};
    }
    if (bodyCount_ < 0) {
        for (const Transform* t = &transform(); t; t = t->parent())
            if (Rigidbody* rb = t->object().GetComponent<Rigidbody>();
                rb && rb->isActiveAndEnabled())
                return rb;
        return nullptr;
    }
    // With the bodies and the chain as found, which is live changes only with a flag.
    if (liveStamp_ == detail::activityChanges) return liveBody_;
    liveStamp_ = detail::activityChanges;
    liveBody_ = nullptr;
    for (int k = 0; k < bodyCount_; ++k)
        if (bodies_[k]->isActiveAndEnabled()) {
            liveBody_ = bodies_[k];
            break;
        }
    return liveBody_;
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
