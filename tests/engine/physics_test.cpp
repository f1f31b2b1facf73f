// Ray casts, sphere overlaps, shape pair tests and trigger contacts in fixed steps.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::Component;
using engine::Engine;
using engine::Object;
using engine::Quat;
using engine::QueryTriggers;
using engine::Ray;
using engine::RaycastHit;
using engine::Rigidbody;
using engine::Scene;
using engine::SphereCollider;
using engine::Vec3;
namespace Physics = engine::Physics;

constexpr float kFixedDt = 0.02f;  // one frame of this length runs exactly one fixed step
// Allowed error for distances, points and normals, which come out of float rotations and square
// roots.
constexpr float kEps = 1e-4f;

// What a collider looks like, in the object's local space.
struct Shape {
    // One struct serves the three kinds. Add reads the fields that belong to the kind and ignores
    // the rest, so a box's radius or height has no effect.
    Collider::Kind kind = Collider::Kind::Box;
    Vec3 size = Vec3::One();
    float radius = 0.5f;
    float height = 2;
    CapsuleCollider::Axis axis = CapsuleCollider::Axis::Y;
    Vec3 center;
};
Shape Box(Vec3 size = Vec3::One()) {
    Shape s;
    s.size = size;
    return s;
}
Shape Sphere(float r) {
    Shape s;
    s.kind = Collider::Kind::Sphere;
    s.radius = r;
    return s;
}
// The height includes both round ends: height 4 with radius 0.5 reaches 2 from the centre, and the
// end centres lie at 1.5.
Shape Capsule(CapsuleCollider::Axis axis, float height, float r) {
    Shape s;
    s.kind = Collider::Kind::Capsule;
    s.radius = r;
    s.height = height;
    s.axis = axis;
    return s;
}

struct Pose {
    // The constructor takes defaults and is not explicit, so a table row can give {}, a position
    // alone, or a position and angles, and still get a scale of one.
    Pose(Vec3 p = {}, Vec3 e = {}, Vec3 s = Vec3::One()) : position(p), euler(e), scale(s) {}
    Vec3 position;
    Vec3 euler;
    Vec3 scale;
};

// Hears contacts as "self<-other", in one shared log.
class Contacts : public Component {
  public:
    explicit Contacts(std::vector<std::string>& log) : log_(log) {}
    void OnTriggerEnter(Object& other) override {
        log_.push_back(object().name + "<-" + other.name);
        // Logs before it calls the handler, so the line is there even when the handler switches
        // this object off.
        if (!onEnter) return;
        // The copy keeps the function and its captures alive while it runs, even if the handler
        // assigns null or another function to onEnter.
        auto call = onEnter;  // a handler may replace itself
        call(other);
    }
    std::function<void(Object&)> onEnter;

  private:
    std::vector<std::string>& log_;
};

// Each test gets its own engine with an empty scene loaded. Helpers build objects in it, Step runs
// the physics, and TakeLog returns what the Contacts components heard.
class PhysicsTest : public ::testing::Test {
  protected:
    PhysicsTest() {
        eng.RegisterScene("t", [](Scene&) {});
        eng.LoadScene("t");
    }
    Scene& scene() { return eng.scene(); }
    // Table tests call this after each row, so that a row never meets objects of the row before.
    // References to objects of the old scene must not be used afterwards.
    void Reload() { eng.LoadScene("t"); }  // a fresh scene, between frames

    // The object is made at the root, where local angles and scale are also the world ones.
    Object& Make(const std::string& name, Pose pose = {}, int layer = 0) {
        Object& o = scene().CreateObject(name);
        o.transform().SetPosition(pose.position);
        o.transform().SetLocalEulerAngles(pose.euler);
        o.transform().SetLocalScale(pose.scale);
        o.layer = layer;
        return o;
    }
    // Adds the matching component and copies the fields of its kind. Returns the base type, so
    // callers can switch any shape on or off alike.
    static Collider& Add(Object& o, const Shape& s, bool trigger = false) {
        Collider* c = nullptr;
        switch (s.kind) {
            case Collider::Kind::Box: {
                auto* b = o.AddComponent<BoxCollider>();
                b->size = s.size;
                b->center = s.center;
                c = b;
                break;
            }
            case Collider::Kind::Sphere: {
                auto* sp = o.AddComponent<SphereCollider>();
                sp->radius = s.radius;
                sp->center = s.center;
                c = sp;
                break;
            }
            case Collider::Kind::Capsule: {
                auto* cap = o.AddComponent<CapsuleCollider>();
                cap->radius = s.radius;
                cap->height = s.height;
                cap->direction = s.axis;
                cap->center = s.center;
                c = cap;
                break;
            }
        }
        c->isTrigger = trigger;
        return *c;
    }
    // A moving trigger body that hears its contacts.
    Object& Body(const std::string& name, Pose pose, const Shape& s, bool trigger = true) {
        Object& o = Make(name, pose);
        o.AddComponent<Rigidbody>()->isKinematic = true;
        Add(o, s, trigger);
        o.AddComponent<Contacts>(log);
        return o;
    }
    // Has no Rigidbody, so it takes part in contacts only when the other side has one. It still
    // carries a listener, and its half of the contact is logged.
    Object& Static(const std::string& name, Pose pose, const Shape& s, bool trigger = false) {
        Object& o = Make(name, pose);
        Add(o, s, trigger);
        o.AddComponent<Contacts>(log);
        return o;
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) eng.Frame(kFixedDt);
    }
    // Joins the lines with single spaces and empties the log, so each call shows just what
    // happened since the last one. An empty result means no contact.
    std::string TakeLog() {
        std::string out;
        for (const auto& l : log) out += (out.empty() ? "" : " ") + l;
        log.clear();
        return out;
    }
    // Gives an empty name when nothing was hit, so tables can write "" for a miss.
    static std::string NameOf(const RaycastHit& h) {
        return h.collider ? h.collider->object().name : "";
    }

    // Members are destroyed in reverse order, so the log must stay declared before the engine
    // whose components refer to it.
    std::vector<std::string> log;  // outlives the engine
    Engine eng;
};

// --- ray casts ---------------------------------------------------------------------------

TEST_F(PhysicsTest, RaycastHitsTheNearestColliderWithinTheMask) {
    // Created far to near, so the nearest is not the first registered.
    Add(Make("far", {{0, 0, 15}}, 8), Box());
    // This box lies between the two on layer 8, so a mask that picks layer 9 alone must look past
    // the nearer one.
    Add(Make("mid", {{0, 0, 10}}, 9), Box());
    Add(Make("near", {{0, 0, 5}}, 8), Box());
    // Unit boxes put their near face half a unit before the centre: 5 gives 4.5 and 10 gives 9.5.
    // A reach of 4.0 falls short of the first face, while a reach of exactly 4.5 still hits it.
    struct Case {
        const char* label;
        engine::LayerMask mask;
        float maxDistance;
        const char* expect;  // "" for a miss
        float distance;
    } cases[] = {
        {"all layers", Physics::kAllLayers, Physics::kInfinity, "near", 4.5f},
        {"only the middle layer", 1u << 9, Physics::kInfinity, "mid", 9.5f},
        {"a layer nothing is on", 1u << 10, Physics::kInfinity, "", 0},
        {"nearest beyond reach", (1u << 8) | (1u << 9), 4.0f, "", 0},
        {"reach ends on the face", 1u << 8, 4.5f, "near", 4.5f},
        {"empty mask", 0, Physics::kInfinity, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RaycastHit hit;
        const bool got = Physics::Raycast({0, 0, 0}, {0, 0, 1}, c.maxDistance, c.mask, hit);
        EXPECT_EQ(got, c.expect[0] != '\0');
        // Checked for misses too: there the collider must be null, which NameOf turns into "".
        EXPECT_EQ(NameOf(hit), c.expect);
        if (got) {
            EXPECT_NEAR(hit.distance, c.distance, kEps);
        }
    }
    RaycastHit hit;
    // The direction is three units long, yet the hit still lies at z 4.5: the length of the
    // direction does not stretch the reach or the result.
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 3}}, 100, Physics::kAllLayers, hit));
    EXPECT_NEAR(hit.point.z, 4.5f, kEps);
    EXPECT_NEAR(hit.normal.z, -1.0f, kEps);
    // Queries read transforms as they stand, not as of the last step.
    scene().Find("near")->transform().SetPosition({5, 0, 5});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, Physics::kAllLayers, hit));
    EXPECT_EQ(NameOf(hit), "mid");
}

TEST_F(PhysicsTest, RaycastFollowsRotationScaleAndShape) {
    using A = CapsuleCollider::Axis;
    // A box two units wide, turned by 45 degrees, has its corners 1.414 from the centre. At x 1.3
    // the ray enters 0.114 before the centre plane, at about 9.886; at x 1.5 it passes by.
    const float kRoot2 = std::sqrt(2.0f);
    // Distances follow from the scaled shape. The sphere takes the largest scale, 0.5 * 3 = 1.5,
    // so it is hit at 8.5. The capsule height becomes 2 * 3 = 6, hit at 7. For the cap off its
    // axis, the ray passes 0.3 from the end centre at x 1.5, so it enters sqrt(0.25 - 0.09) = 0.4
    // before z 10, at 9.6, with normal (0.6, 0, -0.8).
    struct Case {
        const char* label;
        Shape shape;
        Pose pose;
        Vec3 origin;
        Vec3 dir;
        float distance;  // negative for a miss
        Vec3 normal;     // checked when not zero
    } cases[] = {
        {"scaled box", Box(), {{0, 0, 10}, {}, {2, 2, 2}}, {}, {0, 0, 1}, 9, {0, 0, -1}},
        {"box with size and centre",
         {Collider::Kind::Box, {1, 1, 4}, 0.5f, 2, A::Y, {0, 0, -1}},
         {{0, 0, 10}},
         {},
         {0, 0, 1},
         7,
         {0, 0, -1}},
        // Turned 45 degrees the box is a diamond: near its side corner the ray enters late.
        {"turned box near its corner",
         Box(),
         {{0, 0, 10}, {0, 45, 0}, {2, 2, 2}},
         {1.3f, 0, 0},
         {0, 0, 1},
         10 - (kRoot2 - 1.3f),
         {}},
        {"turned box beside its corner",
         Box(),
         {{0, 0, 10}, {0, 45, 0}, {2, 2, 2}},
         {1.5f, 0, 0},
         {0, 0, 1},
         -1,
         {}},
        {"wall turned edge-on, missed",
         Box({4, 1, 0.2f}),
         {{0, 0, 10}, {0, 90, 0}},
         {1, 0, 0},
         {0, 0, 1},
         -1,
         {}},
        {"wall turned edge-on, hit",
         Box({4, 1, 0.2f}),
         {{0, 0, 10}, {0, 90, 0}},
         {0.05f, 0, 0},
         {0, 0, 1},
         8,
         {0, 0, -1}},
        {"box from the side", Box(), {{0, 0, 10}}, {-10, 0, 10}, {1, 0, 0}, 9.5f, {-1, 0, 0}},
        {"diagonal ray", Box(), {{0, 0, 10}}, {-10, 0, 0.5f}, {1, 0, 1}, 9.5f * kRoot2, {-1, 0, 0}},
        {"sphere scaled by its largest axis",
         Sphere(0.5f),
         {{0, 0, 10}, {}, {1, 3, 1}},
         {},
         {0, 0, 1},
         8.5f,
         {0, 0, -1}},
        {"sphere missed", Sphere(0.5f), {{0, 0, 10}}, {0.6f, 0, 0}, {0, 0, 1}, -1, {}},
        {"capsule along the ray",
         Capsule(A::Z, 4, 0.5f),
         {{0, 0, 10}},
         {},
         {0, 0, 1},
         8,
         {0, 0, -1}},
        {"capsule from the side",
         Capsule(A::Z, 4, 0.5f),
         {{0, 0, 10}},
         {-10, 0, 10.9f},
         {1, 0, 0},
         9.5f,
         {-1, 0, 0}},
        {"capsule cap off its axis",
         Capsule(A::X, 4, 0.5f),
         {{0, 0, 10}},
         {1.8f, 0, 0},
         {0, 0, 1},
         9.6f,
         {0.6f, 0, -0.8f}},
        {"capsule turned onto x",
         Capsule(A::Y, 4, 0.5f),
         {{0, 0, 10}, {0, 0, 90}},
         {1.8f, 0, 0},
         {0, 0, 1},
         9.6f,
         {}},
        {"capsule past its cap",
         Capsule(A::X, 4, 0.5f),
         {{0, 0, 10}},
         {2.1f, 0, 0},
         {0, 0, 1},
         -1,
         {}},
        {"capsule height scaled",
         Capsule(A::Y, 2, 0.5f),
         {{0, 10, 0}, {}, {1, 3, 1}},
         {},
         {0, 1, 0},
         7,
         {0, -1, 0}},
        {"capsule shorter than its caps",
         Capsule(A::Y, 0.5f, 0.5f),
         {{0, 10, 0}},
         {},
         {0, 1, 0},
         9.5f,
         {0, -1, 0}},
        {"box behind the origin", Box(), {{0, 0, -10}}, {}, {0, 0, 1}, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Add(Make("it", c.pose), c.shape);
        RaycastHit hit;
        const bool got = Physics::Raycast(c.origin, c.dir, 100, Physics::kAllLayers, hit);
        // A mismatch ends the test here, since the checks below have no meaning for a wrong hit or
        // miss.
        ASSERT_EQ(got, c.distance >= 0);
        if (got) {
            EXPECT_NEAR(hit.distance, c.distance, kEps);
            // The expected point comes from the normalised direction, as the diagonal ray's
            // direction is longer than one.
            const Vec3 expectPoint = c.origin + c.dir.Normalized() * c.distance;
            EXPECT_NEAR(Vec3::Distance(hit.point, expectPoint), 0, kEps);
            // A zero normal in the table means that the row leaves it unchecked, as for rays that
            // meet a slanted side.
            if (c.normal != Vec3{}) {
                EXPECT_NEAR(Vec3::Distance(hit.normal, c.normal), 0, kEps);
            }
        }
        Reload();
    }
}

TEST_F(PhysicsTest, RaycastReadsTheWorldTransformThroughParents) {
    Object& parent = Make("parent", {{0, 0, 10}, {0, 90, 0}, {1, 1, 3}});
    // The child is made under the parent and then placed in local space, so its world pose comes
    // from the parent's position, turn and scale together.
    Object& child = scene().CreateObject("child", &parent.transform());
    child.transform().SetLocalPosition({1, 0, 0});  // the turned parent carries it onto -z
    Add(child, Box());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, Physics::kAllLayers, hit));
    EXPECT_EQ(NameOf(hit), "child");
    // Centre 10 - 1; the parent's z scale of 3 lies along world x after the turn, so the
    // face is still half a unit in front of the centre.
    EXPECT_NEAR(hit.distance, child.transform().position().z - 0.5f, kEps);
    EXPECT_NEAR(hit.distance, 8.5f, kEps);
    RaycastHit side;
    // A ray from the side shows where the parent's scale went: the child is 3 wide along world x,
    // so its face lies at -1.5, which is 8.5 from the start.
    ASSERT_TRUE(Physics::Raycast({-10, 0, 9}, {1, 0, 0}, 100, Physics::kAllLayers, side));
    EXPECT_NEAR(side.distance, 10 - 1.5f, kEps);
}

// A ray that starts inside a shape reports neither the start nor the far side of that shape, but
// goes on to the next collider.
TEST_F(PhysicsTest, RaycastSeesPastTheColliderItStartsIn) {
    struct Case {
        const char* label;
        Shape shape;
    } cases[] = {
        {"box", Box({4, 4, 4})},
        {"sphere", Sphere(2)},
        {"capsule", Capsule(CapsuleCollider::Axis::Z, 6, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each shape encloses the origin and ends before the wall's face at 4.5: the box and the
        // sphere at 2, the capsule at 3. Reporting the exit would therefore name the body, not the
        // wall.
        Add(Make("body"), c.shape);
        Add(Make("wall", {{0, 0, 5}}), Box());
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, Physics::kAllLayers, hit));
        EXPECT_EQ(NameOf(hit), "wall");
        Reload();
    }
}

// The gate's face at 2.5 comes before the wall's at 4.5. Without the last argument triggers count
// as hits, so a caller that wants solid things only must ask for it.
TEST_F(PhysicsTest, RaycastSeesTriggersUnlessToldToIgnoreThem) {
    Add(Make("gate", {{0, 0, 3}}), Box(), /*trigger=*/true);
    Add(Make("wall", {{0, 0, 5}}), Box());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, Physics::kAllLayers, hit));
    EXPECT_EQ(NameOf(hit), "gate");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, Physics::kAllLayers, hit,
                                 QueryTriggers::Ignore));
    EXPECT_EQ(NameOf(hit), "wall");
}

TEST_F(PhysicsTest, RaycastSkipsCollidersThatAreNotLive) {
    // The front box hides the back one, so the name the ray returns shows whether the front one is
    // live.
    Object& front = Make("front", {{0, 0, 3}});
    Collider& col = Add(front, Box());
    Add(Make("back", {{0, 0, 5}}), Box());
    // The result of the cast is not needed, since a miss leaves an empty name.
    auto first = [&] {
        RaycastHit hit;
        Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, Physics::kAllLayers, hit);
        return NameOf(hit);
    };
    EXPECT_EQ(first(), "front");
    // The component, the object and the whole object's removal are tried in turn. No step runs
    // after the first two, so switching off and on must count at the next query.
    col.SetEnabled(false);
    EXPECT_EQ(first(), "back");
    col.SetEnabled(true);
    EXPECT_EQ(first(), "front");
    front.SetActive(false);
    EXPECT_EQ(first(), "back");
    front.SetActive(true);
    EXPECT_EQ(first(), "front");
    scene().Destroy(front);
    // Destroy only marks the object; the frame carries it out, so the ray is cast after it.
    eng.Frame(kFixedDt);
    EXPECT_EQ(first(), "back");
}

TEST_F(PhysicsTest, RaycastTieGoesToTheColliderThatJoinedFirst) {
    // Both boxes have the same pose and therefore the same hit distance, which leaves only the
    // joining order to decide.
    Collider& a = Add(Make("a", {{0, 0, 5}}), Box());
    Add(Make("b", {{0, 0, 5}}), Box());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, Physics::kAllLayers, hit));
    EXPECT_EQ(NameOf(hit), "a");
    a.SetEnabled(false);  // re-joining puts it behind b
    a.SetEnabled(true);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, Physics::kAllLayers, hit));
    EXPECT_EQ(NameOf(hit), "b");
}

TEST_F(PhysicsTest, RaycastWithoutDirectionOrReachOrCollidersMisses) {
    // One hit is used for all calls, and the last check looks at it after the last miss.
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, Physics::kAllLayers, hit));
    Add(Make("wall", {{0, 0, 5}}), Box());
    // A direction of zero length, a negative reach and a direction with NaN each give a plain
    // miss, even with a wall straight ahead.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100, Physics::kAllLayers, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, -1, Physics::kAllLayers, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, NAN}, 100, Physics::kAllLayers, hit));
    EXPECT_EQ(hit.collider, nullptr);
}

// --- sphere overlaps ---------------------------------------------------------------------

TEST_F(PhysicsTest, OverlapSphereFillsTheBufferUpToItsSize) {
    // The names are in the order the spheres are made, which is also the order in which the buffer
    // must list them.
    const char* names[] = {"a", "b", "c", "d", "e"};
    for (int i = 0; i < 5; ++i)
        Add(Make(names[i], {{static_cast<float>(i) * 0.1f, 0, 0}}), Sphere(0.5f));
    Add(Make("far", {{10, 0, 0}}), Sphere(0.5f));
    // A real collider far from the query serves as a marker: any slot that still holds it was not
    // written.
    Collider* sentinel = &Add(Make("sentinel", {{50, 0, 0}}), Sphere(0.1f));
    // The query finds five spheres. Sizes 0, 1 and 3 cut the list short, 5 fits exactly and 8
    // leaves three slots over.
    for (size_t size : {0u, 1u, 3u, 5u, 8u}) {
        SCOPED_TRACE(size);
        std::array<Collider*, 8> buffer;
        buffer.fill(sentinel);
        const int n = Physics::OverlapSphere({0, 0, 0}, 1, std::span(buffer.data(), size),
                                             Physics::kAllLayers);
        ASSERT_EQ(n, static_cast<int>(std::min<size_t>(size, 5)));
        for (int i = 0; i < n; ++i) EXPECT_EQ(buffer[i]->object().name, names[i]);
        // Slots past the count must keep the marker, so callers may not expect the call to clear
        // the rest of the buffer.
        for (size_t i = static_cast<size_t>(n); i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], sentinel);
    }
}

TEST_F(PhysicsTest, OverlapSphereKeepsToTheMaskAndTriggerChoice) {
    // All three share the origin, so only the mask and the trigger choice decide which are found.
    Add(Make("solid8", {}, 8), Box());
    Add(Make("trigger8", {}, 8), Box(), /*trigger=*/true);
    Add(Make("solid9", {}, 9), Box());
    struct Case {
        const char* label;
        engine::LayerMask mask;
        QueryTriggers triggers;
        std::string expect;
    } cases[] = {
        {"all", Physics::kAllLayers, QueryTriggers::Collide, "solid8 trigger8 solid9"},
        {"layer 8", 1u << 8, QueryTriggers::Collide, "solid8 trigger8"},
        {"layer 8 without triggers", 1u << 8, QueryTriggers::Ignore, "solid8"},
        {"layer 9", 1u << 9, QueryTriggers::Collide, "solid9"},
        {"no layer", 0, QueryTriggers::Collide, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Four slots for three objects, so the buffer never cuts a result short here.
        std::array<Collider*, 4> buffer{};
        const int n = Physics::OverlapSphere({0, 0, 0}, 0.1f, buffer, c.mask, c.triggers);
        std::string got;
        for (int i = 0; i < n; ++i) got += (i ? " " : "") + buffer[i]->object().name;
        EXPECT_EQ(got, c.expect);
    }
}

TEST_F(PhysicsTest, OverlapSphereTestsTheShapeNotItsBounds) {
    using A = CapsuleCollider::Axis;
    // Most rows come in pairs just short of contact and just past it. Beside the capsule the
    // centre is 0.9 from the axis, which leaves a gap of 0.4: radius 0.35 misses and 0.45 reaches.
    // At its cap the gap is 2.2 - 2 = 0.2. The scaled sphere has radius 1, which leaves 0.02.
    struct Case {
        const char* label;
        Shape shape;
        Pose pose;
        Vec3 center;
        float radius;
        bool expect;
    } cases[] = {
        // Diamond edge x + z = sqrt 2 lies 0.414 from (1, 1), inside the diamond's bounds.
        {"turned box, corner of its bounds",
         Box(),
         {{}, {0, 45, 0}, {2, 2, 2}},
         {1, 0, 1},
         0.4f,
         false},
        {"turned box, reaching its side",
         Box(),
         {{}, {0, 45, 0}, {2, 2, 2}},
         {1, 0, 1},
         0.45f,
         true},
        {"inside a box", Box({4, 4, 4}), {}, {0.5f, 0.5f, 0}, 0.01f, true},
        {"capsule side, short", Capsule(A::X, 4, 0.5f), {}, {1.2f, 0.9f, 0}, 0.35f, false},
        {"capsule side, reaching", Capsule(A::X, 4, 0.5f), {}, {1.2f, 0.9f, 0}, 0.45f, true},
        {"capsule cap, short", Capsule(A::X, 4, 0.5f), {}, {2.2f, 0, 0}, 0.15f, false},
        {"capsule cap, reaching", Capsule(A::X, 4, 0.5f), {}, {2.2f, 0, 0}, 0.25f, true},
        {"sphere, scaled", Sphere(0.5f), {{}, {}, {2, 1, 1}}, {1.02f, 0, 0}, 0.05f, true},
        {"sphere, apart", Sphere(0.5f), {}, {1.0f, 0, 0}, 0.45f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Add(Make("it", c.pose), c.shape);
        // One slot is enough, since each row has a single object; the count is then 0 or 1.
        std::array<Collider*, 1> buffer{};
        EXPECT_EQ(Physics::OverlapSphere(c.center, c.radius, buffer, Physics::kAllLayers),
                  c.expect ? 1 : 0);
        Reload();
    }
}

// --- pair overlaps, through contacts ------------------------------------------------------

TEST_F(PhysicsTest, EveryPairOfShapeKindsOverlapsExactly) {
    using A = CapsuleCollider::Axis;
    // Turns the offset between the crossed boxes by the same 30 degrees that are added to both
    // boxes' angles, so their relation to each other stays the same.
    const Quat kTurn = Quat::Euler({0, 30, 0});
    // Rows sit close to the limit on either side. A unit box turned by 45 degrees reaches 0.707,
    // so with the other's 0.5 the corner meets at 1.207: 1.2 touches, 1.25 does not. The crossed
    // edges meet at 2 * 0.707 = 1.414, between 1.38 and 1.45. Capsules end to end have end centres
    // 0.7 and 0.5 apart, 0.86 in all and under the radii's sum of 1; with 0.8 and 0.7 it is 1.06.
    struct Case {
        const char* label;
        Shape a;
        Pose poseA;
        Shape b;
        Pose poseB;
        bool expect;
    } cases[] = {
        {"spheres touching", Sphere(0.5f), {}, Sphere(0.5f), {{0.99f, 0, 0}}, true},
        {"spheres apart", Sphere(0.5f), {}, Sphere(0.5f), {{1.01f, 0, 0}}, false},
        {"turned boxes, corner in", Box(), {{}, {0, 45, 0}}, Box(), {{1.2f, 0, 0}}, true},
        {"turned boxes, corner out", Box(), {{}, {0, 45, 0}}, Box(), {{1.25f, 0, 0}}, false},
        // Crossed edges: only the axis across both edges tells these apart. The pair is turned
        // off the world axes so that the bounds overlap either way.
        {"crossed edges meeting",
         Box(),
         {{}, {0, 75, 0}},
         Box(),
         {kTurn * Vec3{0, 0, 1.38f}, {45, 30, 0}},
         true},
        {"crossed edges apart",
         Box(),
         {{}, {0, 75, 0}},
         Box(),
         {kTurn * Vec3{0, 0, 1.45f}, {45, 30, 0}},
         false},
        {"boxes face to face", Box(), {}, Box(), {{1, 0, 0}}, true},
        {"box inside a box", Box({4, 4, 4}), {}, Box(), {{0.2f, 0, 0}, {10, 20, 30}}, true},
        {"capsules crossing",
         Capsule(A::X, 4, 0.5f),
         {},
         Capsule(A::Z, 4, 0.5f),
         {{1, 0.95f, 0}},
         true},
        {"capsules crossing apart",
         Capsule(A::X, 4, 0.5f),
         {},
         Capsule(A::Z, 4, 0.5f),
         {{1, 1.05f, 0}},
         false},
        {"capsules parallel",
         Capsule(A::X, 4, 0.5f),
         {},
         Capsule(A::X, 4, 0.5f),
         {{1, 0.9f, 0}},
         true},
        {"capsules parallel apart",
         Capsule(A::X, 4, 0.5f),
         {},
         Capsule(A::X, 4, 0.5f),
         {{1, 1.1f, 0}},
         false},
        // Offset sideways too, so that the bounds overlap while the shapes do not.
        {"capsules end to end",
         Capsule(A::X, 4, 0.5f),
         {},
         Capsule(A::X, 4, 0.5f),
         {{3.7f, 0.5f, 0}},
         true},
        {"capsules end to end apart",
         Capsule(A::X, 4, 0.5f),
         {},
         Capsule(A::X, 4, 0.5f),
         {{3.8f, 0.7f, 0}},
         false},
        // Beside a vertical edge of the box: 0.3 * sqrt 2 = 0.42 away, then 0.57.
        {"capsule beside a box edge", Capsule(A::Y, 4, 0.5f), {{0.8f, 0, 0.8f}}, Box(), {}, true},
        {"capsule beside a box edge apart",
         Capsule(A::Y, 4, 0.5f),
         {{0.9f, 0, 0.9f}},
         Box(),
         {},
         false},
        {"capsule and turned box",
         Capsule(A::X, 4, 0.5f),
         {},
         Box(),
         {{2.0f, 0, 0.7f}, {0, 45, 0}},
         true},
        {"capsule and turned box apart",
         Capsule(A::X, 4, 0.5f),
         {},
         Box(),
         {{2.2f, 0, 0.9f}, {0, 45, 0}},
         false},
        {"capsule through a box", Capsule(A::X, 10, 0.1f), {}, Box(), {}, true},
        {"sphere at a capsule cap",
         Sphere(0.25f),
         {{2.2f, 0, 0}},
         Capsule(A::X, 4, 0.5f),
         {},
         true},
        {"sphere past a capsule cap",
         Sphere(0.25f),
         {{2.3f, 0, 0}},
         Capsule(A::X, 4, 0.5f),
         {},
         false},
        {"sphere at a turned box side",
         Sphere(0.45f),
         {{1, 0, 1}},
         Box(),
         {{}, {0, 45, 0}, {2, 2, 2}},
         true},
        {"sphere at a turned box corner",
         Sphere(0.4f),
         {{1, 0, 1}},
         Box(),
         {{}, {0, 45, 0}, {2, 2, 2}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each way round: the trigger body is once the first shape, once the second.
        for (int flip = 0; flip < 2; ++flip) {
            // The body is made first in both rounds and so joins first, which keeps the expected
            // text the same whichever shape it carries.
            Body("body", flip ? c.poseB : c.poseA, flip ? c.b : c.a);
            Static("other", flip ? c.poseA : c.poseB, flip ? c.a : c.b);
            Step();
            EXPECT_EQ(TakeLog(), c.expect ? "body<-other other<-body" : "") << "flip " << flip;
            Reload();
        }
    }
}

// --- trigger contacts --------------------------------------------------------------------

TEST_F(PhysicsTest, TriggerEntersOncePerNewPairAndAgainAfterSeparating) {
    // The coin is made before the runner, so its line comes first in every contact.
    Static("coin", {{0, 0, 5}}, Sphere(0.5f), /*trigger=*/true);
    Object& runner = Body("runner", {}, Box(), /*trigger=*/false);
    // The coin spans 4.5 to 5.5 and the runner reaches 0.5 to each side, so they overlap from 4.0
    // to 6.0. The move to 5.6 is still inside and silent, 8 separates them, and going back to 5
    // enters again.
    struct Move {
        float z;
        const char* expect;
    } moves[] = {
        {0, ""}, {4.2f, "coin<-runner runner<-coin"},  // faces touch at 4.0
        {5, ""}, {5.6f, ""},
        {8, ""}, {5, "coin<-runner runner<-coin"},
        {5, ""},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.z);
        runner.transform().SetPosition({0, 0, m.z});
        Step();
        EXPECT_EQ(TakeLog(), m.expect);
    }
}

TEST_F(PhysicsTest, ABodyRunningDownARowMeetsEachOnceInTurn) {
    // Against the order the row was made in, so the sweep's order must follow the runner.
    for (int i = 1; i <= 10; ++i)
        Static("c" + std::to_string(i), {{0, 0, 2.0f * static_cast<float>(i)}}, Sphere(0.25f),
               /*trigger=*/true);
    Object& runner = Body("runner", {{0, 0, 24}}, Box(), /*trigger=*/false);
    std::string expect;
    // Number 10 lies furthest out at z 20 and is met first. Within each contact the row's object
    // comes first, because it joined before the runner.
    for (int i = 10; i >= 1; --i) {
        const std::string c = "c" + std::to_string(i);
        expect += (expect.empty() ? "" : " ") + c + "<-runner runner<-" + c;
    }
    std::string got;
    // Fifty moves of 0.5 take the runner from 24 to -1, past the first object at z 2. An overlap
    // lasts 1.5 units, so a move of 0.5 cannot jump over one.
    for (int step = 0; step < 50; ++step) {
        runner.transform().Translate({0, 0, -0.5f});
        Step();
        // Taken after each step, so the text is built up in the order the contacts happened.
        const std::string line = TakeLog();
        if (!line.empty()) got += (got.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(got, expect);
}

TEST_F(PhysicsTest, ContactsNeedATriggerAndABody) {
    // A disabled body is a case of its own: the component is there but must count as if the object
    // had none.
    enum Side { kStatic, kBody, kDisabledBody };
    struct Case {
        const char* label;
        bool aTrigger;
        Side a;
        bool bTrigger;
        Side b;
        bool expect;
    } cases[] = {
        {"trigger body and solid", true, kBody, false, kStatic, true},
        {"static trigger and solid body", true, kStatic, false, kBody, true},
        {"two triggers, one body", true, kBody, true, kStatic, true},
        {"two trigger bodies", true, kBody, true, kBody, true},
        {"two static triggers", true, kStatic, true, kStatic, false},
        {"two solid bodies", false, kBody, false, kBody, false},
        {"static trigger and solid with a disabled body", true, kStatic, false, kDisabledBody,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Both objects stand at the origin and always overlap, so only the flags and bodies
        // decide. The object is built without a body, and one is added for the two other sides.
        auto make = [&](const char* name, bool trigger, Side side) {
            Object& o = Static(name, {}, Box(), trigger);
            if (side != kStatic) o.AddComponent<Rigidbody>()->SetEnabled(side == kBody);
        };
        make("a", c.aTrigger, c.a);
        make("b", c.bTrigger, c.b);
        Step();
        EXPECT_EQ(TakeLog(), c.expect ? "a<-b b<-a" : "");
        Reload();
    }
}

TEST_F(PhysicsTest, ABodyHearsTheContactsOfTheCollidersBelowIt) {
    // The gate's near face is at z 4.5.
    Static("gate", {{0, 0, 5}}, Box(), /*trigger=*/true);
    Object& player = Make("player");
    // The player has a body and a listener but no collider; it can hear contacts only through the
    // colliders of its children.
    player.AddComponent<Rigidbody>();
    player.AddComponent<Contacts>(log);
    Object& hand = scene().CreateObject("hand", &player.transform());
    hand.transform().SetLocalPosition({0, 0, 1});
    Add(hand, Sphere(0.5f));
    hand.AddComponent<Contacts>(log);
    Object& foot = scene().CreateObject("foot", &player.transform());
    Add(foot, Box(), /*trigger=*/true);  // same body as the hand: they never touch
    // The gate is still out of reach here, so any line would come from the hand and the foot.
    Step();
    EXPECT_EQ(TakeLog(), "");
    // Puts the hand at 4.2, where its surface reaches 4.7 and passes the gate's face. The foot
    // ends at 3.7 and stays clear, so the hand alone makes the contact.
    player.transform().SetPosition({0, 0, 3.2f});
    Step();
    // The collider's own object hears before the object that holds the body.
    EXPECT_EQ(TakeLog(), "gate<-hand hand<-gate player<-gate");
}

TEST_F(PhysicsTest, PairsGoInTheOrderTheirCollidersJoined) {
    std::vector<Collider*> cols;
    for (const char* name : {"b1", "b2", "b3"}) {
        Object& o = Body(name, {}, Sphere(0.5f));
        cols.push_back(o.GetComponent<Collider>());
        // Switched off at once, so that the order of joining can be set below apart from the order
        // of creation.
        cols.back()->SetEnabled(false);
    }
    // Joining order becomes b3, b1, b2, and the gate follows last. Pairs are then sorted by their
    // earlier joiner and next by the later one: all of b3's pairs, then b1's, then b2's.
    for (int i : {2, 0, 1}) cols[static_cast<size_t>(i)]->SetEnabled(true);
    Static("gate", {}, Box(), /*trigger=*/true);
    Step();
    EXPECT_EQ(TakeLog(),
              "b3<-b1 b1<-b3 b3<-b2 b2<-b3 b3<-gate gate<-b3 b1<-b2 b2<-b1 b1<-gate gate<-b1 "
              "b2<-gate gate<-b2");
}

TEST_F(PhysicsTest, DisabledOrInactiveCollidersGiveNoContacts) {
    Static("gate", {}, Box(), /*trigger=*/true);
    Object& body = Body("body", {}, Sphere(0.5f), /*trigger=*/false);
    // The reference stays valid through the whole test, since the collider is only switched off
    // and on, never removed.
    Collider& col = *body.GetComponent<Collider>();
    col.SetEnabled(false);
    Step(2);
    EXPECT_EQ(TakeLog(), "");
    col.SetEnabled(true);
    Step();
    EXPECT_EQ(TakeLog(), "gate<-body body<-gate");
    // Leaving the world forgets the pair: coming back while still overlapping enters again.
    col.SetEnabled(false);
    col.SetEnabled(true);
    Step();
    EXPECT_EQ(TakeLog(), "gate<-body body<-gate");
    // Here a step runs while the object is inactive, unlike above, where the collider was off only
    // between two steps. Both ways the pair enters again.
    body.SetActive(false);
    Step();
    body.SetActive(true);
    Step();
    EXPECT_EQ(TakeLog(), "gate<-body body<-gate");
    // A disabled listener on a live collider does not hear; the other side still does.
    body.GetComponent<Contacts>()->SetEnabled(false);
    // The pair is already known, so the collider has to leave and join again for a contact that
    // could be heard.
    col.SetEnabled(false);
    col.SetEnabled(true);
    Step();
    EXPECT_EQ(TakeLog(), "gate<-body");
}

TEST_F(PhysicsTest, DestroyedObjectLeavesSafely) {
    Static("gate", {}, Box(), /*trigger=*/true);
    Object& first = Body("first", {}, Sphere(0.5f));
    Step();
    EXPECT_EQ(TakeLog(), "gate<-first first<-gate");
    scene().Destroy(first);
    Step(3);  // the destroy lands at the end of the first of these frames
    EXPECT_EQ(TakeLog(), "");
    RaycastHit hit;
    // The ray starts outside and runs through the spot the destroyed sphere shared with the gate;
    // only the gate may answer.
    EXPECT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, 100, Physics::kAllLayers, hit));
    EXPECT_EQ(NameOf(hit), "gate");
    // A new body in the same place must enter as a pair of its own, with no trace of the one
    // before.
    Body("second", {}, Sphere(0.5f));
    Step();
    EXPECT_EQ(TakeLog(), "gate<-second second<-gate");
}

TEST_F(PhysicsTest, HandlersMayChangeTheWorldMidStep) {
    Object& gate = Static("gate", {}, Box(), /*trigger=*/true);
    // The three are solid, so they make no contacts with each other, and at z 10 they are out of
    // the gate's reach during the first step.
    Object& a = Body("a", {{0, 0, 10}}, Sphere(0.5f), false);
    Object& b = Body("b", {{0, 0, 10}}, Sphere(0.5f), false);
    Object& c = Body("c", {{0, 0, 10}}, Sphere(0.5f), false);
    Step();
    // a's contact switches b off before b's turn, and makes a new collider that first
    // overlaps next step.
    a.GetComponent<Contacts>()->onEnter = [&](Object&) {
        // Clears the very function that is running, which works because Contacts calls a copy. It
        // also makes the handler act only once, so just one late object is made.
        a.GetComponent<Contacts>()->onEnter = nullptr;
        b.SetActive(false);
        Static("late", {}, Sphere(0.5f), /*trigger=*/true);
    };
    // All three reach the gate in the same step, in the order a, b, c, so a's handler runs while
    // the pairs of b and c are still waiting.
    for (Object* o : {&a, &b, &c}) o->transform().SetPosition({});
    Step();
    // The pair with b is dropped without a line on either side, as b is inactive when its turn
    // comes.
    EXPECT_EQ(TakeLog(), "gate<-a a<-gate gate<-c c<-gate");
    Step();
    EXPECT_EQ(TakeLog(), "a<-late late<-a c<-late late<-c");
    // Every collider switched off from a handler: the world goes empty mid-step.
    b.SetActive(true);
    gate.GetComponent<Contacts>()->onEnter = [&](Object&) {
        for (Object* o : {&a, &b, &c}) o->SetActive(false);
        gate.SetActive(false);
        scene().Find("late")->SetActive(false);
    };
    Step();
    EXPECT_EQ(TakeLog(), "gate<-b");  // b went inactive in gate's handler, before its own turn
    Step();
    EXPECT_EQ(TakeLog(), "");
    // Removed before the gate comes back, or the next contact would switch everything off again.
    gate.GetComponent<Contacts>()->onEnter = nullptr;
    gate.SetActive(true);
    // The gate is switched on first and so joins before a; b, c and late stay inactive and make no
    // lines.
    a.SetActive(true);
    Step();
    EXPECT_EQ(TakeLog(), "gate<-a a<-gate");
}

TEST_F(PhysicsTest, ContactsRunInTheFixedStepAfterFixedUpdate) {
    // Logs the order of the engine's calls into the same log as the contacts, so a single text
    // shows both.
    struct Order : Component {
        explicit Order(std::vector<std::string>& l) : log(l) {}
        void FixedUpdate() override { log.push_back("fixed"); }
        void Update() override { log.push_back("update"); }
        void OnTriggerEnter(Object&) override { log.push_back("enter"); }
        std::vector<std::string>& log;
    };
    Static("gate", {}, Box(), /*trigger=*/true);
    Object& body = Make("body");
    // Has no Contacts component, so the body's side of the contact shows up as "enter".
    body.AddComponent<Rigidbody>();
    Add(body, Sphere(0.5f));
    body.AddComponent<Order>(log);
    // Two such frames add up to 0.0333, enough for one fixed step of 0.02 and not for two, so the
    // second frame runs exactly one.
    const float dt = 1.0f / 60;
    eng.Frame(dt);  // a third of a step short of the first fixed step
    EXPECT_EQ(TakeLog(), "update");
    eng.Frame(dt);
    EXPECT_EQ(TakeLog(), "fixed gate<-body enter update");
    // Moves the body away, so that the pair ends and a later return can enter again.
    body.transform().SetPosition({0, 0, 10});
    Step();
    EXPECT_EQ(TakeLog(), "fixed update");
    // The engine installs physics itself; a replaced hook stops contacts until reinstalled.
    eng.SetFixedStepHook(nullptr);
    // Back in the gate with no hook set: FixedUpdate still runs, but no contact is found.
    body.transform().SetPosition({});
    Step();
    EXPECT_EQ(TakeLog(), "fixed update");
    engine::InstallPhysics(eng);
    Step();
    // The pair was last known to be apart, so the overlap counts as new once physics is back.
    EXPECT_EQ(TakeLog(), "fixed gate<-body enter update");
}

// --- what the world keeps between steps ----------------------------------------------------

TEST_F(PhysicsTest, AttachedRigidbodyFollowsBodiesAndParentsAfterTheFirstLookUp) {
    // grand > parent > child (the collider); "other" stands apart.
    struct Tree {
        Object* grand;
        Object* parent;
        Object* child;
        Object* other;
        Collider* collider;
    };
    // Each row sets up the hierarchy, looks the body up once, makes one change and looks it up
    // again. The second answer must fit the new state, not the first look-up.
    struct Case {
        const char* label;
        std::function<void(Tree&)> before;  // the world the first look-up sees
        std::function<void(Tree&)> change;
        const char* expect;  // the body's object, "" for none
    };
    auto body = [](Object* o) { return o->AddComponent<Rigidbody>(); };
    const Case cases[] = {
        {"a body added on its own object", nullptr, [&](Tree& t) { body(t.child); }, "child"},
        {"a body added two levels up", nullptr, [&](Tree& t) { body(t.grand); }, "grand"},
        {"its own body disabled, the next one up answers",
         [&](Tree& t) {
             body(t.child);
             body(t.grand);
         },
         [](Tree& t) { t.child->GetComponent<Rigidbody>()->SetEnabled(false); }, "grand"},
        {"a disabled body enabled again", [&](Tree& t) { body(t.parent)->SetEnabled(false); },
         [](Tree& t) { t.parent->GetComponent<Rigidbody>()->SetEnabled(true); }, "parent"},
        {"the body's object switched off",
         [&](Tree& t) {
             body(t.parent);
             body(t.grand);
         },
         [](Tree& t) { t.parent->SetActive(false); }, "grand"},
        {"a body added while its object is off, then switched on",
         [](Tree& t) { t.parent->SetActive(false); },
         [&](Tree& t) {
             body(t.parent);
             t.parent->SetActive(true);
         },
         "parent"},
        {"moved out from under its body", [&](Tree& t) { body(t.parent); },
         [](Tree& t) { t.child->transform().SetParent(nullptr); }, ""},
        {"moved under another body", [&](Tree& t) { body(t.other); },
         [](Tree& t) { t.child->transform().SetParent(&t.other->transform()); }, "other"},
        {"an ancestor moved under a body", [&](Tree& t) { body(t.other); },
         [](Tree& t) { t.grand->transform().SetParent(&t.other->transform()); }, "other"},
        {"only an object's first body counts: disabled, it hands over to the parent's",
         [&](Tree& t) {
             // Two bodies on one object: the row disables the first, and the second, still enabled
             // one must not be chosen in its place.
             body(t.child);
             body(t.child);
             body(t.parent);
         },
         [](Tree& t) { t.child->GetComponent<Rigidbody>()->SetEnabled(false); }, "parent"},
        {"its old body destroyed after it moved away",
         [&](Tree& t) {
             body(t.parent);
             body(t.other);
         },
         [this](Tree& t) {
             // The child is moved out before its old ancestors are destroyed, so it survives them.
             // The step then carries out the destruction, and the look-up must not reach back to
             // the body that is gone.
             t.child->transform().SetParent(&t.other->transform());
             scene().Destroy(*t.grand);
             Step();
         },
         "other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Tree t;
        t.grand = &Make("grand");
        t.parent = &Make("parent");
        t.child = &Make("child");
        t.other = &Make("other");
        // The links are made after the objects, all at the origin, so the poses play no part in
        // these rows.
        t.parent->transform().SetParent(&t.grand->transform());
        t.child->transform().SetParent(&t.parent->transform());
        t.collider = &Add(*t.child, Sphere(0.5f));
        // Rows that need nothing beforehand leave this empty, and calling an empty std::function
        // would throw.
        if (c.before) c.before(t);
        (void)t.collider->attachedRigidbody();
        // The look-up just before is what gives this test its point: without it, the next call
        // would be the first and could not return an outdated body.
        c.change(t);
        Rigidbody* rb = t.collider->attachedRigidbody();
        EXPECT_EQ(rb ? rb->object().name : "", c.expect);
        // The scene goes, and with it the objects that the row's Tree points to.
        Reload();
    }
}

TEST_F(PhysicsTest, ChangesWithoutAStepAreSeenByTheNextQueryAndStep) {
    // A block on the road at z 10 and a trigger body parked at z 12.2 just past it; a ray from
    // the start and a small overlap at the block, each looked at before the change.
    struct Case {
        const char* label;
        Shape shape;
        std::function<void(Object&, Collider&)> change;
        float distance;   // of the ray's hit
        bool stillThere;  // the overlap at z 10 still finds it
        bool touches;     // it now reaches the parked body
    };
    const Case cases[] = {
        {"moved by code", Box(),
         [](Object& o, Collider&) {
             o.transform().SetPosition({0, 0, 20});
         },
         19.5f, false, false},
        {"moved onto the body", Box(),
         [](Object& o, Collider&) {
             o.transform().SetPosition({0, 0, 12});
         },
         11.5f, false, true},
        {"a box grown along the road", Box(),
         [](Object&, Collider& c) {
             auto& box = static_cast<BoxCollider&>(c);
             // x and y are read back and kept, so only the length along the road changes.
             box.size = Vec3{box.size->x, box.size->y, 5};
         },
         7.5f, true, true},
        {"a box's centre shifted", Box(),
         [](Object&, Collider& c) {
             static_cast<BoxCollider&>(c).center = {0, 0, 1.5f};
         },
         11, false, true},
        {"a sphere's radius", Sphere(0.5f),
         [](Object&, Collider& c) { static_cast<SphereCollider&>(c).radius = 2; }, 8, true, true},
        {"a capsule turned along the road", Capsule(CapsuleCollider::Axis::X, 5, 0.5f),
         [](Object&, Collider& c) {
             static_cast<CapsuleCollider&>(c).direction = CapsuleCollider::Axis::Z;
         },
         7.5f, true, true},
        {"a capsule made longer", Capsule(CapsuleCollider::Axis::Z, 1, 0.5f),
         [](Object&, Collider& c) { static_cast<CapsuleCollider&>(c).height = 5; }, 7.5f, true,
         true},
        {"its parent moved", Box(),
         [this](Object& o, Collider&) {
             Object& holder = Make("holder");
             // The block keeps its world place at z 10 under a holder at the origin, so moving the
             // holder by 5 takes it to 15 and its face to 14.5.
             o.transform().SetParent(&holder.transform());
             holder.transform().SetPosition({0, 0, 5});
         },
         14.5f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Object& block = Static("block", {{0, 0, 10}}, c.shape, /*trigger=*/true);
        block.layer = 8;  // the queries look for it alone
        const engine::LayerMask mask = 1u << 8;
        Collider& collider = *block.GetComponent<Collider>();
        Body("body", {{0, 0, 12.2f}}, Sphere(0.5f));
        std::array<Collider*, 2> found{};
        RaycastHit hit;
        // Lets the physics world take in the shapes and poses first. The queries below do the
        // same, so that the change then meets values already looked at.
        Step();
        // The block ends at 10.5 at most and the body starts at 11.7, so there must be no contact
        // before the change.
        ASSERT_EQ(TakeLog(), "");
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, mask, hit));
        ASSERT_EQ(Physics::OverlapSphere({0, 0, 10}, 0.1f, found, mask), 1);

        c.change(block, collider);
        // No step has run since the change, so the query has to notice it by itself.
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, mask, hit));
        EXPECT_EQ(NameOf(hit), "block");
        EXPECT_NEAR(hit.distance, c.distance, kEps);
        EXPECT_EQ(Physics::OverlapSphere({0, 0, 10}, 0.1f, found, mask), c.stillThere ? 1 : 0);
        // The step must notice it too, and it reports the contact with the block first because the
        // block joined first.
        Step();
        EXPECT_EQ(TakeLog(), c.touches ? "block<-body body<-block" : "");
        Reload();
    }
}

TEST_F(PhysicsTest, AKeptPairEndsWhenATriggerFlagOrBodyChangesWithoutAMove) {
    // Nothing moves: each change alone must end the contact, and undoing it enters again.
    Object& gate = Static("gate", {}, Box(), /*trigger=*/true);
    Object& runner = Body("runner", {}, Sphere(0.5f), /*trigger=*/false);
    Step();
    ASSERT_EQ(TakeLog(), "gate<-runner runner<-gate");
    struct Case {
        const char* label;
        // Called with false and then with true, so each row leaves the world as it found it for
        // the next one.
        std::function<void(bool)> set;  // false breaks the contact, true restores it
    } cases[] = {
        {"the gate's trigger flag",
         [&](bool on) { gate.GetComponent<Collider>()->isTrigger = on; }},
        {"the runner's body", [&](bool on) { runner.GetComponent<Rigidbody>()->SetEnabled(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.set(false);
        Step();
        EXPECT_EQ(TakeLog(), "");
        // A second quiet step shows that the ended pair stays ended and does not come back by
        // itself.
        Step();
        EXPECT_EQ(TakeLog(), "");
        c.set(true);
        Step();
        EXPECT_EQ(TakeLog(), "gate<-runner runner<-gate");
        // Restoring the contact must give one entry and no repeat while the pair lasts.
        Step();
        EXPECT_EQ(TakeLog(), "");
    }
}

}  // namespace
