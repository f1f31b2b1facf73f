// Ray casts, sphere overlaps and trigger contacts over random scenes, against a plain
// reference that rebuilds every shape and looks at every collider each time: what the physics
// world keeps between calls (shapes, bodies, the sorted list, last step's pairs) must never
// change a result or a float.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/geometry.h"
#include "engine/physics/physics.h"
#include "engine/physics/shapes.h"
#include "engine/random/random.h"

namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::Component;
using engine::LayerMask;
using engine::Object;
using engine::QueryTriggers;
using engine::Ray;
using engine::RaycastHit;
using engine::Rigidbody;
using engine::Scene;
using engine::SphereCollider;
using engine::Vec3;
namespace Physics = engine::Physics;
namespace geom = engine::geom;
namespace shapes = engine::shapes;

// Logs each contact as "self<-other". It keeps only a reference to the log, so the log must
// outlive every object that carries this component.
class Heard : public Component {
  public:
    explicit Heard(std::vector<std::string>& log) : log_(log) {}
    void OnTriggerEnter(Object& other) override {
        log_.push_back(object().name + "<-" + other.name);
    }

  private:
    std::vector<std::string>& log_;
};

// Compares the bits, not the values: 0 and -0 count as different, and a NaN equals a NaN with the
// same bits. A tolerance would hide small drifts between the two computations.
bool SameBits(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}
bool SameBits(Vec3 a, Vec3 b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

// The first body found walking up, as GetComponent sees it.
Rigidbody* BodyOf(const Collider& c) {
    // Only the first Rigidbody on each object is looked at. If that one is disabled the walk goes
    // on to the parent, even when the same object has a second, enabled body.
    for (const engine::Transform* t = &c.transform(); t; t = t->parent())
        if (Rigidbody* rb = t->object().GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled())
            return rb;
    return nullptr;
}

// The filter both reference queries apply before any geometry. With mask 5, binary 101, layers 0
// and 2 pass and layer 1 does not.
bool Accepts(const Collider& c, LayerMask mask, QueryTriggers triggers) {
    const int layer = c.object().layer;
    // The range test comes first because shifting a 32-bit mask by a negative count or by 32 and
    // more is undefined.
    if (layer < 0 || layer >= 32 || ((mask >> layer) & 1u) == 0) return false;
    return !(c.isTrigger && triggers == QueryTriggers::Ignore);
}

// A random scene that changes between checks, and the reference answers for it.
class World {
  public:
    // The seed fixes every later choice, so a failing seed replays the same scene and the same
    // changes.
    explicit World(int seed) { rng_.InitState(seed); }

    // Makes 30 to 89 objects in a random hierarchy. Some carry no collider and serve just as
    // parents or as holders of a body.
    void Build() {
        const int n = Int(30, 90);
        for (int i = 0; i < n; ++i) {
            Object& o = scene_.CreateObject("o" + std::to_string(i));
            // The new object is not in objects_ yet, so it cannot be picked as its own parent. The
            // list is empty for the first object, hence the test on i.
            if (i > 0 && Chance(0.25f))
                o.transform().SetParent(&RandomObject().transform(), Chance(0.5f));
            o.layer = Int(0, 3);
            o.AddComponent<Heard>(log_);
            if (i > 0 && Chance(0.12f)) {
                // Same pose and shape as one made before: ties go to the one that joined first.
                Object& twin = RandomObject();
                // With the same parent and the same local pose, the twin's world pose is equal to
                // the last bit, which gives exact ties in ray distance.
                o.transform().SetParent(twin.transform().parent(), false);
                o.transform().SetLocalPosition(twin.transform().localPosition());
                o.transform().SetLocalRotation(twin.transform().localRotation());
                o.transform().SetLocalScale(twin.transform().localScale());
                o.layer = twin.layer;
                // Only box colliders are copied. For other twins the code falls through to Place,
                // and the object keeps the twin's parent and layer but gets a position of its own.
                if (const auto* b = twin.GetComponent<BoxCollider>()) {
                    auto* c = o.AddComponent<BoxCollider>();
                    c->center = b->center;
                    c->size = b->size;
                    c->isTrigger = b->isTrigger;
                    // The continue below skips the end of the loop, so the bookkeeping is done
                    // here too.
                    objects_.push_back(&o);
                    Track();
                    continue;
                }
            }
            Place(o);
            if (Chance(0.85f)) AddCollider(o);
            if (Chance(0.15f)) o.AddComponent<Rigidbody>();
            objects_.push_back(&o);
            // Tracking after each object keeps joined_ in order of creation. With roots o0 and o1
            // and then o2 below o0, a single pass at the end would list o2 before o1.
            Track();
        }
    }

    // One random change of the kind game code makes between steps; only moves when told.
    void Change(bool onlyMoves = false) {
        Object& o = RandomObject();
        // May be null, as not every object has a collider; the cases that need one test for it.
        Collider* c = o.GetComponent<Collider>();
        int kind = Int(0, 15);
        if (onlyMoves) {
            // The kinds that touch nothing but transforms. Kind 2 goes through Place, so it may
            // also turn and scale the object.
            const int moves[] = {0, 2, 10, 12};
            kind = moves[Int(0, 4)];
        }
        switch (kind) {
            case 0:
            case 1:  // a small move, as a tween or a runner makes
                o.transform().Translate({Float(-0.5f, 0.5f), 0, Float(-1, 1)});
                break;
            case 2:  // a jump across the level, as a pool or code placing things makes
                Place(o);
                break;
            case 3:
                if (c) ChangeShape(*c);
                break;
            case 4:
                if (c) c->isTrigger = !c->isTrigger;
                break;
            case 5:
                o.layer = Int(0, 3);
                break;
            case 6:
                // A collider switched off leaves joined_ at the Track call below, and when it is
                // switched on again it joins at the end with a new serial.
                if (c) c->SetEnabled(!c->enabled());
                break;
            case 7:
                o.SetActive(!o.activeSelf());
                break;
            case 8:
                if (Rigidbody* rb = o.GetComponent<Rigidbody>())
                    rb->SetEnabled(!rb->enabled());
                else
                    o.AddComponent<Rigidbody>();
                break;
            case 9: {
                // The picked parent may lie below the object itself. The IsChildOf test then skips
                // the move, which would otherwise close a loop in the hierarchy.
                Object& p = RandomObject();
                if (Chance(0.3f))
                    o.transform().SetParent(nullptr, Chance(0.5f));
                else if (!p.transform().IsChildOf(o.transform()))
                    o.transform().SetParent(&p.transform(), Chance(0.5f));
                break;
            }
            case 10:
                o.transform().Rotate({Float(-40, 40), Float(-40, 40), 0});
                break;
            case 11:
                o.transform().SetLocalScale({Float(0.5f, 2), Float(0.5f, 2), Float(0.5f, 2)});
                break;
            case 12:  // thrown far to the side: enough of these spread the scene on another axis
                o.transform().SetPosition({Float(-400, 400), Float(-1, 1), Float(0, 150)});
                break;
            case 13:  // a box stretched along the road and back: the longest one shrinks
                // The kind is checked before the cast, since the collider found may be of another
                // shape.
                if (c && c->kind() == Collider::Kind::Box) {
                    auto& b = static_cast<BoxCollider&>(*c);
                    // The size is read through the arrow and assigned as a whole, so x and y are
                    // passed through unchanged.
                    b.size = Vec3{b.size->x, b.size->y, Chance(0.5f) ? Float(20, 60) : 1.0f};
                }
                break;
            case 14:  // objects go for good and new ones come, as pools and levels make them
                // DestroyNow forgets one object only, so an object with children must not go:
                // objects_ and joined_ would keep pointers to the children. The floor of 10 keeps
                // the scene from running empty.
                if (o.transform().childCount() == 0 && objects_.size() > 10 && Chance(0.5f))
                    DestroyNow(o);
                else
                    Create();
                break;
        }
        // Runs after every single change. If an object were switched off and on between two calls,
        // it would wrongly keep its old serial.
        Track();
    }

    // Asks the physics world and the reference the same 12 rays and 12 spheres, with random reach,
    // mask and trigger choice.
    void CheckQueries() {
        for (int q = 0; q < 12; ++q) {
            const Vec3 origin{Float(-4, 4), Float(-2, 2), Float(-5, 160)};
            Vec3 dir{Float(-1, 1), Float(-0.3f, 0.3f), Float(-1, 1)};
            if (Chance(0.3f)) dir = {0, 0, Chance(0.5f) ? 1.0f : -1.0f};  // a laser down the road
            if (Chance(0.1f)) dir = {Chance(0.5f) ? 1.0f : -1.0f, 0, 0};
            const float reach = Chance(0.2f) ? Physics::kInfinity : Float(0, 60);
            // Masks run from 0 to 15 while objects sit on layers 0 to 2, so masks 0 and 8 must
            // find nothing.
            const LayerMask mask =
                Chance(0.3f) ? Physics::kAllLayers : static_cast<LayerMask>(Int(0, 16));
            const QueryTriggers triggers =
                Chance(0.5f) ? QueryTriggers::Collide : QueryTriggers::Ignore;
            SCOPED_TRACE("ray " + std::to_string(q));
            RaycastHit got, want;
            const bool g = Physics::Raycast(scene_, Ray{origin, dir}, reach, mask, got, triggers);
            const bool w = ReferenceRaycast(Ray{origin, dir}, reach, mask, want, triggers);
            // Stops at the first disagreement, since comparing the details of a hit with a miss
            // says nothing. When both miss, the hit's fields are not compared.
            ASSERT_EQ(g, w);
            if (!w) continue;
            EXPECT_EQ(got.collider, want.collider);
            EXPECT_TRUE(SameBits(got.distance, want.distance));
            EXPECT_TRUE(SameBits(got.point, want.point));
            EXPECT_TRUE(SameBits(got.normal, want.normal));
        }
        for (int q = 0; q < 12; ++q) {
            const Vec3 center{Float(-4, 4), Float(-2, 2), Float(-5, 160)};
            const float radius = Chance(0.2f) ? 0 : Float(0, 6);
            const LayerMask mask =
                Chance(0.3f) ? Physics::kAllLayers : static_cast<LayerMask>(Int(0, 16));
            const QueryTriggers triggers =
                Chance(0.5f) ? QueryTriggers::Collide : QueryTriggers::Ignore;
            // Room is 1 to 8 and never exceeds the arrays. A short buffer fills early, so the
            // order in which colliders are found decides the result.
            const size_t room = static_cast<size_t>(Int(1, 9));
            std::array<Collider*, 8> got{}, want{};
            const int g = Physics::OverlapSphere(scene_, center, radius,
                                                 std::span(got.data(), room), mask, triggers);
            const int w =
                ReferenceOverlap(center, radius, std::span(want.data(), room), mask, triggers);
            SCOPED_TRACE("overlap " + std::to_string(q));
            ASSERT_EQ(g, w);
            for (int k = 0; k < w; ++k)
                EXPECT_EQ(got[static_cast<size_t>(k)], want[static_cast<size_t>(k)]);
        }
    }

    // One step, and the contacts a full pass over every pair predicts for it.
    void CheckStep() {
        // Serials grow along joined_, so each pair holds the earlier joiner first and the set is
        // sorted by that joiner, then by the other. This is the order in which contacts are
        // expected.
        std::set<std::pair<int, int>> now;
        for (size_t i = 0; i < joined_.size(); ++i)
            for (size_t j = i + 1; j < joined_.size(); ++j) {
                const Collider& a = *joined_[i].collider;
                const Collider& b = *joined_[j].collider;
                // A contact needs at least one trigger. The next test drops two colliders of one
                // body and also two without a body, since both then give null.
                if (!a.isTrigger && !b.isTrigger) continue;
                if (BodyOf(a) == BodyOf(b)) continue;
                if (Physics::Overlaps(a, b)) now.insert({joined_[i].serial, joined_[j].serial});
            }
        std::vector<std::string> expect;
        for (const auto& [sa, sb] : now) {
            // A pair that already overlapped at the last step is silent. A collider that left and
            // came back has a new serial, so its pair counts as new.
            if (pairs_.count({sa, sb})) continue;
            const Collider& a = *BySerial(sa);
            const Collider& b = *BySerial(sb);
            Object& oa = a.object();
            Object& ob = b.object();
            // Each pair gives two to four lines: the first collider's object, its body's object if
            // that is another one, then the same for the second side. The log is compared in
            // order, so the order of these pushes matters.
            expect.push_back(oa.name + "<-" + ob.name);
            if (Rigidbody* ra = BodyOf(a); ra && &ra->object() != &oa)
                expect.push_back(ra->object().name + "<-" + ob.name);
            expect.push_back(ob.name + "<-" + oa.name);
            if (Rigidbody* rb = BodyOf(b); rb && &rb->object() != &ob)
                expect.push_back(rb->object().name + "<-" + oa.name);
        }
        // Replaced as a whole, so pairs that came apart are forgotten and will enter again when
        // they next meet.
        pairs_ = std::move(now);
        log_.clear();
        Physics::Step(scene_);
        EXPECT_EQ(log_, expect);
    }

  private:
    struct Joined {
        Collider* collider;
        int serial;  // a collider that leaves and comes back joins as new
    };

    // The upper bound is exclusive, as the indexing in RandomObject and in the table of moves
    // requires.
    int Int(int lo, int hi) { return rng_.Range(lo, hi); }
    float Float(float lo, float hi) { return rng_.Range(lo, hi); }
    bool Chance(float p) { return rng_.Value() < p; }
    Object& RandomObject() {
        return *objects_[static_cast<size_t>(Int(0, static_cast<int>(objects_.size())))];
    }

    void DestroyNow(Object& o) {
        // The lists are cleaned while the object is still alive, because the second erase reads
        // each collider's object. pairs_ may keep old serials, which never match again since
        // serials are not reused.
        std::erase(objects_, &o);
        std::erase_if(joined_, [&o](const Joined& j) { return &j.collider->object() == &o; });
        scene_.Destroy(o);
        scene_.FlushDestroys();
    }
    void Create() {
        Object& o = scene_.CreateObject("n" + std::to_string(nextName_++));
        o.layer = Int(0, 3);
        o.AddComponent<Heard>(log_);
        Place(o);
        AddCollider(o);
        if (Chance(0.2f)) o.AddComponent<Rigidbody>();
        objects_.push_back(&o);
    }

    // The position always changes, while rotation and scale keep their old values unless chosen.
    // The z scale may come out negative, which mirrors the object.
    void Place(Object& o) {
        o.transform().SetPosition({Float(-3, 3), Float(-1, 1), Float(0, 150)});
        if (Chance(0.4f))
            o.transform().SetLocalEulerAngles({Float(-60, 60), Float(-180, 180), Float(-60, 60)});
        if (Chance(0.3f))
            o.transform().SetLocalScale({Float(0.5f, 2), Float(0.5f, 2), Float(-2, 2)});
    }
    void AddCollider(Object& o) {
        Collider* c = nullptr;
        switch (Int(0, 3)) {
            case 0: {
                auto* b = o.AddComponent<BoxCollider>();
                // One box in twenty is 120 long, most of the 150 units over which objects are
                // placed.
                b->size = {Float(0.2f, 3), Float(0.2f, 3), Chance(0.05f) ? 120.0f : Float(0.2f, 3)};
                c = b;
                break;
            }
            case 1:
                c = o.AddComponent<SphereCollider>();
                break;
            default:
                c = o.AddComponent<CapsuleCollider>();
                break;
        }
        // For a box this replaces the centre and the x size only, so the y and z chosen above
        // survive.
        ChangeShape(*c);
        c->isTrigger = Chance(0.5f);
    }
    void ChangeShape(Collider& c) {
        // Half the time the centre goes back to zero, so shapes with and without an offset both
        // occur.
        const Vec3 center = Chance(0.5f) ? Vec3{} : Vec3{Float(-1, 1), Float(-1, 1), Float(-1, 1)};
        switch (c.kind()) {
            case Collider::Kind::Box: {
                auto& b = static_cast<BoxCollider&>(c);
                b.center = center;
                b.size = Vec3{Float(0.2f, 3), b.size->y, b.size->z};
                break;
            }
            case Collider::Kind::Sphere: {
                auto& s = static_cast<SphereCollider&>(c);
                s.center = center;
                s.radius = Float(0.1f, 2);
                break;
            }
            case Collider::Kind::Capsule: {
                auto& k = static_cast<CapsuleCollider&>(c);
                k.center = center;
                k.radius = Float(0.1f, 1);
                k.height = Float(0.1f, 5);
                k.direction = static_cast<CapsuleCollider::Axis>(Int(0, 3));
                break;
            }
        }
    }

    // Colliders join when they go live: those that stay keep their turn, new ones follow in
    // the order the engine enables them (an object's components, then its children).
    void Track() {
        // First the colliders still live are kept in their old order with their old serials. Then
        // live ones not among them are added at the end with fresh serials.
        std::vector<Joined> kept;
        for (const Joined& j : joined_)
            if (j.collider->isActiveAndEnabled()) kept.push_back(j);
        std::vector<Collider*> live;
        // Starts at the roots only, since Walk reaches every child from there; starting at each
        // object would list children more than once.
        for (Object* o : objects_)
            if (!o->transform().parent()) Walk(*o, live);
        for (Collider* c : live) {
            const bool known = std::any_of(kept.begin(), kept.end(),
                                           [c](const Joined& j) { return j.collider == c; });
            if (!known) kept.push_back({c, nextSerial_++});
        }
        joined_ = std::move(kept);
    }
    // Collects the object's own live colliders first, then goes down into its children in order.
    static void Walk(Object& o, std::vector<Collider*>& out) {
        for (const auto& comp : o.components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->isActiveAndEnabled())
                out.push_back(c);
        for (engine::Transform* t : o.transform().children()) Walk(t->object(), out);
    }
    // Gives null for a serial that has left. CheckStep only asks for serials just taken from
    // joined_.
    Collider* BySerial(int serial) const {
        for (const Joined& j : joined_)
            if (j.serial == serial) return j.collider;
        return nullptr;
    }

    bool ReferenceRaycast(const Ray& ray, float maxDistance, LayerMask mask, RaycastHit& out,
                          QueryTriggers triggers) const {
        out = {};
        // Dividing by the length makes distances world units whatever length the direction has.
        // The direction must not be zero.
        const float len = ray.direction.Length();
        const Vec3 origin = ray.origin, dir = ray.direction / len;
        // An axis the ray does not move along gets positive infinity, also for -0, where a plain
        // division would give negative infinity.
        auto inverse = [](float v) { return v != 0 ? 1 / v : INFINITY; };
        const Vec3 invDir{inverse(dir.x), inverse(dir.y), inverse(dir.z)};
        const Collider* best = nullptr;
        geom::RayHit bestHit;
        for (const Joined& j : joined_) {
            const Collider& c = *j.collider;
            if (!Accepts(c, mask, triggers)) continue;
            // Once something is hit, only what lies nearer can matter, so the best distance
            // becomes the new limit.
            const float limit = best ? bestHit.t : maxDistance;
            const shapes::Reach reach = shapes::ReachOf(c);
            // Finds the point of the ray nearest to the centre of the collider's enclosing sphere,
            // held between the start and the limit. If that point is 5 away and the radius is 2,
            // then 25 > 4 and the collider is skipped.
            const float along = std::clamp(Vec3::Dot(reach.c - origin, dir), 0.0f, limit);
            const Vec3 off = reach.c - (origin + dir * along);
            if (Vec3::Dot(off, off) > reach.r * reach.r) continue;
            const shapes::WorldShape s = shapes::ShapeOf(c);
            if (!geom::RayMeetsAabb(origin, invDir, limit, shapes::BoundsOf(s))) continue;
            geom::RayHit h;
            const bool hit = s.isBox ? geom::RayObb(origin, dir, limit, s.obb, h)
                                     : geom::RayRound(origin, dir, limit, s.round, h);
            // The strict comparison leaves a tie with the collider met first, which is the one
            // that joined first.
            if (hit && (!best || h.t < bestHit.t)) {
                best = &c;
                bestHit = h;
            }
        }
        if (!best) return false;
        // The colliders themselves are not const; they are only seen as const in this loop.
        out.collider = const_cast<Collider*>(best);
        out.distance = bestHit.t;
        out.point = origin + dir * bestHit.t;
        out.normal = bestHit.normal;
        return true;
    }

    int ReferenceOverlap(Vec3 center, float radius, std::span<Collider*> results, LayerMask mask,
                         QueryTriggers triggers) const {
        // A sphere is a round shape whose two end points coincide, so the same pair tests serve
        // spheres and capsules.
        const geom::Round probe{center, center, radius};
        const geom::Aabb probeBox = geom::BoundsOf(probe);
        size_t n = 0;
        for (const Joined& j : joined_) {
            // Tested before each collider, so a full buffer ends the search and holds the first
            // matches in joining order.
            if (n == results.size()) break;
            Collider& c = *j.collider;
            if (!Accepts(c, mask, triggers)) continue;
            const shapes::Reach reach = shapes::ReachOf(c);
            const Vec3 off = reach.c - center;
            // The spheres are apart when the distance exceeds the sum of the radii: with 1.5 and
            // 2, the limit on the squared distance is 12.25.
            if (Vec3::Dot(off, off) > (reach.r + radius) * (reach.r + radius)) continue;
            const shapes::WorldShape s = shapes::ShapeOf(c);
            if (!geom::Overlaps(probeBox, shapes::BoundsOf(s))) continue;
            if (s.isBox ? geom::Overlaps(probe, s.obb) : geom::Overlaps(probe, s.round))
                results[n++] = &c;
        }
        return static_cast<int>(n);
    }

    engine::RandomGenerator rng_;
    std::vector<std::string> log_;  // outlives the scene
    Scene scene_{"reference"};
    std::vector<Object*> objects_;
    std::vector<Joined> joined_;
    int nextSerial_ = 1;
    int nextName_ = 0;
    std::set<std::pair<int, int>> pairs_;  // serials overlapping at the last step
};

TEST(PhysicsReferenceTest, QueriesAndContactsMatchAFullPassOverRandomScenes) {
    for (int seed = 1; seed <= 120; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        World world(seed);
        world.Build();
        for (int round = 0; round < 12; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            world.CheckQueries();
            world.CheckStep();
            // True in rounds 1, 5 and 9.
            if (round % 4 == 1) {
                // A step after nothing changed, then steps after moves alone: what stands and
                // what only moved must give the pairs a full pass gives.
                world.CheckStep();
                for (int k = 0; k < 4; ++k) world.Change(true);
                world.CheckQueries();
                world.CheckStep();
            }
            // Several changes between steps, with queries in between as a frame makes them.
            for (int k = 0; k < 6; ++k) world.Change();
            world.CheckQueries();
            // These changes get no query here; the next round's queries are the first to see them,
            // and its step sees all twelve changes at once.
            for (int k = 0; k < 6; ++k) world.Change();
            // An ASSERT inside the check methods returns from that method only, so the test has to
            // look for a failure itself to stop.
            if (::testing::Test::HasFailure()) return;  // one seed's story is enough to read
        }
    }
}

}  // namespace
