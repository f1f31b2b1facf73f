// Ease curves and tweens: kinds, timing, loops, time scale, complete/kill, callbacks.
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/random/random.h"
#include "engine/tween/ease.h"

namespace {

using engine::Color;
using engine::Ease;
using engine::Engine;
using engine::LoopType;
using engine::Object;
using engine::Quat;
using engine::Transform;
using engine::TweenBuilder;
using engine::TweenHandle;
using engine::TweenManager;
using engine::Vec3;

// Absolute slack for values that go through curve or rotation arithmetic. Checks on goals,
// endpoints and untouched axes use EXPECT_EQ instead, because those must come out exact.
constexpr float kTol = 1e-4f;

// ---- Ease curves ----

struct EaseRow {
    // One sample of a curve: `t` is the fraction of the tween's time, and `expected` may lie
    // outside 0..1 for the curves that overshoot.
    Ease ease;
    float t;
    float expected;
};

// Pins one or more points per curve against values worked out by hand. Several InOut rows sample
// at 0.25 or 0.75, since a symmetric curve gives 0.5 at the middle whatever its power: InOutQuad
// at 0.25 is 2 * 0.25^2 = 0.125, InOutCubic is 4 * 0.25^3 = 0.0625. InOutBounce at 0.25 is half of
// InBounce at 0.5, 0.234375 / 2.
TEST(Ease, ValuesAtKnownPoints) {
    const EaseRow rows[] = {
        {Ease::Unset, 0.5f, 0.75f},  // the default is OutQuad
        {Ease::Linear, 0.5f, 0.5f},
        {Ease::Linear, 0.2f, 0.2f},
        {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.75f, 0.984375f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InOutExpo, 0.5f, 0.5f},
        {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75f)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::InOutCirc, 0.5f, 0.5f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InOutElastic, 0.5f, 0.5f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
        {Ease::Flash, 0.5f, 0.5f},
        {Ease::InFlash, 0.5f, 0.25f},
        {Ease::OutFlash, 0.5f, 0.75f},
        {Ease::InOutFlash, 0.25f, 0.125f},
    };
    for (const auto& r : rows)
        EXPECT_NEAR(engine::Evaluate(r.ease, r.t), r.expected, kTol)
            << engine::EaseName(r.ease) << " at " << r.t;
}

// Exact equality matters at the ends: a curve that gave 0.99999 at 1 would leave a value short of
// its goal. The loop runs over the codes, so a curve added below kEaseCount is checked without a
// new row here.
TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    for (int code = 0; code < engine::kEaseCount; ++code) {
        auto ease = static_cast<Ease>(code);
        EXPECT_EQ(engine::Evaluate(ease, 0), 0.0f) << engine::EaseName(ease);
        EXPECT_EQ(engine::Evaluate(ease, 1), 1.0f) << engine::EaseName(ease);
        // Time outside 0..1 is held to the nearer end, so the overshooting curves are not
        // extrapolated past their last point.
        EXPECT_EQ(engine::Evaluate(ease, -0.5f), 0.0f) << "clamped below";
        EXPECT_EQ(engine::Evaluate(ease, 1.5f), 1.0f) << "clamped above";
    }
}

TEST(Ease, BackAndElasticCurvesLeaveTheRangeOnTheWay) {
    // Samples a curve at 0.01 to 0.99 and returns its lowest and highest value.
    auto extremes = [](Ease ease) {
        // Starting from the two end values means a curve that stays in range returns exactly {0,
        // 1}, which lets the last checks compare without a tolerance.
        float lo = 0, hi = 1;
        for (int i = 1; i < 100; ++i) {
            float v = engine::Evaluate(ease, static_cast<float>(i) / 100);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        return std::pair{lo, hi};
    };
    EXPECT_GT(extremes(Ease::OutBack).second, 1.05f);
    EXPECT_LT(extremes(Ease::InBack).first, -0.05f);
    EXPECT_GT(extremes(Ease::OutElastic).second, 1.1f);
    // An InOut curve undershoots in its first half and overshoots in its second, so both sides are
    // checked.
    EXPECT_LT(extremes(Ease::InOutBack).first, 0.0f);
    EXPECT_GT(extremes(Ease::InOutBack).second, 1.0f);
    // Bounce and the polynomial curves stay within 0..1.
    EXPECT_EQ(extremes(Ease::OutBounce), (std::pair{0.0f, 1.0f}));
    EXPECT_EQ(extremes(Ease::InOutCubic), (std::pair{0.0f, 1.0f}));
}

// The numbers are fixed by the content that stores them. Inserting or reordering an enum value
// would shift the later codes and silently give content another curve, which the literal codes
// here catch.
TEST(Ease, CodesAndNamesMatchTheContentTable) {
    EXPECT_EQ(engine::EaseFromCode(27), Ease::OutBack);
    EXPECT_EQ(engine::EaseFromCode(0), Ease::Unset);
    EXPECT_EQ(engine::EaseFromCode(35), Ease::InOutFlash);
    // 35 is the last code, so 36 and -1 are the nearest values outside the table on either side;
    // both give nullopt rather than a default curve.
    EXPECT_EQ(engine::EaseFromCode(36), std::nullopt);
    EXPECT_EQ(engine::EaseFromCode(-1), std::nullopt);
    EXPECT_EQ(engine::EaseFromName("OutBack"), Ease::OutBack);
    EXPECT_EQ(engine::EaseFromName("InFlash"), Ease::InFlash);
    // Names match by case as well; a near miss is reported as unknown.
    EXPECT_EQ(engine::EaseFromName("outback"), std::nullopt);
    EXPECT_EQ(engine::EaseName(Ease::OutBounce), "OutBounce");
    EXPECT_EQ(static_cast<int>(Ease::OutBounce), 30);
    EXPECT_EQ(static_cast<int>(Ease::InSine), 2);
    EXPECT_EQ(static_cast<int>(Ease::InElastic), 23);
    // Name and code must round-trip. Two curves sharing a name would fail here, because the lookup
    // can return just one of them.
    for (int code = 0; code < engine::kEaseCount; ++code) {
        auto name = engine::EaseName(static_cast<Ease>(code));
        EXPECT_EQ(engine::EaseFromName(name), static_cast<Ease>(code)) << name;
    }
    // A code from outside the table evaluates as the default instead of failing.
    EXPECT_NEAR(engine::Evaluate(static_cast<Ease>(99), 0.5f), 0.75f, kTol);
    EXPECT_EQ(engine::EaseName(static_cast<Ease>(99)), "");
}

// ---- Tweens ----

void ExpectVec(Vec3 got, Vec3 want, const std::string& what, float tol = kTol) {
    // Compares axis by axis, so a failure names the axis that is off. `what` should identify the
    // table row, as the callers loop over many.
    EXPECT_NEAR(got.x, want.x, tol) << what << " x";
    EXPECT_NEAR(got.y, want.y, tol) << what << " y";
    EXPECT_NEAR(got.z, want.z, tol) << what << " z";
}

// One scene with a parent at (10, 0, 0), turned 90 degrees about y, and a child under it,
// so world and local tweens read differently. Ticks go straight to the manager.
class TweenTest : public ::testing::Test {
  protected:
    // The scene has to be registered and loaded before eng.scene() is used. The child keeps the
    // identity local transform, so it starts at world (10, 0, 0), turned 90 degrees with its
    // parent.
    TweenTest() {
        eng.RegisterScene("t", [](engine::Scene&) {});
        eng.LoadScene("t");
        parent = &eng.scene().CreateObject("parent");
        parent->transform().SetLocalPosition({10, 0, 0});
        // With this turn a child's local (x, y, z) lands at world (10 + z, y, -x); local (1, 1, 1)
        // is world (11, 1, -1). The expected world values in the table below rest on that.
        parent->transform().SetLocalEulerAngles({0, 90, 0});
        child = &eng.scene().CreateObject("child", &parent->transform());
    }
    Transform& tr() { return child->transform(); }
    // Looked up through the engine on each call, so it follows the scene that is loaded at that
    // moment.
    TweenManager& tweens() { return eng.scene().tweens(); }
    // Gives the same step as scaled and as real time, so a tween moves alike on either clock.
    // Tests about time scale go through eng.Frame or call the manager with two different steps.
    void Tick(float dt) { tweens().Tick(dt, dt); }

    // The engine's scene owns the objects; the two pointers below only refer to them and dangle
    // once the objects are destroyed.
    Engine eng;
    Object* parent = nullptr;
    Object* child = nullptr;
};

struct KindRow {
    const char* name;
    std::function<void(Transform&)> setup;  // start state
    // Returns the builder rather than a handle, so the loop can still set the ease on it.
    std::function<TweenBuilder(TweenManager&, Transform&)> make;
    // Picks the space and property to compare: a world tween is read back in world space, a local
    // one in local space.
    std::function<Vec3(Transform&)> read;
    float at;  // fraction of the 1 s tween for the `mid` check
    // Expected value at the fraction `at` under linear ease, which is not always half way.
    Vec3 mid;
    Vec3 end;
};

// The getters below are wrapped as plain functions so that a table row can name one as its `read`.
Vec3 LocalPos(Transform& t) {
    return t.localPosition();
}
Vec3 WorldPos(Transform& t) {
    return t.position();
}
Vec3 LocalScale(Transform& t) {
    return t.localScale();
}
Vec3 LocalEuler(Transform& t) {
    return t.localEulerAngles();
}
Vec3 WorldEuler(Transform& t) {
    return t.eulerAngles();
}

// Runs each row as a 1 s linear tween in two ticks. The midpoint shows that the path is right and
// the end that the goal is met; a tween that merely snapped to its goal would fail the first
// check.
TEST_F(TweenTest, EachTransformKindReachesItsEndThroughTheExpectedMidpoint) {
    auto none = [](Transform&) {};
    // The position is captured by value because the returned closure is stored in the row and runs
    // long after this call has returned.
    auto at = [](Vec3 p) { return [p](Transform& t) { t.SetLocalPosition(p); }; };
    const KindRow rows[] = {
        {"Move",
         none,
         [](TweenManager& m, Transform& t) {
             // The child starts at world (10, 0, 0), so half way to (12, 4, 6) is (11, 2, 3).
             // Setting the same numbers as a local position would end elsewhere, because the
             // parent is moved and turned.
             return m.Move(t, {12, 4, 6}, 1);
         },
         WorldPos,
         0.5f,
         {11, 2, 3},
         {12, 4, 6}},
        {"LocalMove",
         none,
         [](TweenManager& m, Transform& t) {
             return m.LocalMove(t, {2, 4, 6}, 1);
         },
         LocalPos,
         0.5f,
         {1, 2, 3},
         {2, 4, 6}},
        {"MoveY",
         at({1, 1, 1}),
         [](TweenManager& m, Transform& t) { return m.MoveY(t, 5, 1); },
         WorldPos,
         0.5f,
         {11, 3, -1},
         {11, 5, -1}},
        {"LocalMoveZ",
         at({1, 1, 1}),
         [](TweenManager& m, Transform& t) { return m.LocalMoveZ(t, -3, 1); },
         LocalPos,
         0.5f,
         {1, 1, -1},
         {1, 1, -3}},
        {"LocalRotate",
         none,
         [](TweenManager& m, Transform& t) {
             return m.LocalRotate(t, {0, 90, 0}, 1);
         },
         LocalEuler,
         0.5f,
         {0, 45, 0},
         {0, 90, 0}},
        {"Rotate (world)",
         none,
         [](TweenManager& m, Transform& t) {
             // The world angle starts at the parent's 90 degrees, not at 0, so half way to 180 is
             // 135.
             return m.Rotate(t, {0, 180, 0}, 1);
         },
         WorldEuler,
         0.5f,
         {0, 135, 0},
         {0, 180, 0}},
        {"LocalRotate about x",
         none,
         [](TweenManager& m, Transform& t) {
             return m.LocalRotate(t, {60, 0, 0}, 1);
         },
         LocalEuler,
         0.25f,
         {15, 0, 0},
         {60, 0, 0}},
        {"Scale",
         none,
         [](TweenManager& m, Transform& t) { return m.Scale(t, 3.0f, 1); },
         LocalScale,
         0.5f,
         {2, 2, 2},
         {3, 3, 3}},
        {"ScaleY",
         none,
         [](TweenManager& m, Transform& t) { return m.ScaleY(t, 1.25f, 1); },
         LocalScale,
         0.5f,
         {1, 1.125f, 1},
         {1, 1.25f, 1}},
        // One jump of power 2: half way it is 2 above the straight line.
        {"LocalJump",
         none,
         [](TweenManager& m, Transform& t) {
             return m.LocalJump(t, {4, 0, 0}, 2, 1, 1);
         },
         LocalPos,
         0.5f,
         {2, 2, 0},
         {4, 0, 0}},
        // Two jumps: a quarter of the way is the top of the first arc.
        {"LocalJump twice",
         none,
         [](TweenManager& m, Transform& t) {
             // Each of the two arcs takes half the time. At 0.25 the straight line has reached (1,
             // 0.5, 0) and the arc adds its full height of 1, which gives y = 1.5.
             return m.LocalJump(t, {4, 2, 0}, 1, 2, 1);
         },
         LocalPos,
         0.25f,
         {1, 1.5f, 0},
         {4, 2, 0}},
        {"Jump (world)",
         none,
         [](TweenManager& m, Transform& t) {
             // The straight line from (10, 0, 0) is at z = 2 half way, and the arc lifts it by 3.
             // At the end the arc is back at 0, so only the goal remains.
             return m.Jump(t, {10, 0, 4}, 3, 1, 1);
         },
         WorldPos,
         0.5f,
         {10, 3, 2},
         {10, 0, 4}},
        // Ten swings over the tween: the first quarter ends on the top of a swing, 0.75 high.
        {"PunchPosition",
         at({1, 1, 1}),
         [](TweenManager& m, Transform& t) {
             // The punch is added to the start value: 1 + 0.75 = 1.75 on x. It has no goal of its
             // own and ends where it began.
             return m.PunchPosition(t, {1, 0, 0}, 1, 10, 1);
         },
         LocalPos,
         0.25f,
         {1.75f, 1, 1},
         {1, 1, 1}},
        // Swings past the start are scaled by the elasticity: 0.65 left at 0.35, halved.
        {"PunchPosition elasticity",
         none,
         [](TweenManager& m, Transform& t) {
             // At 0.35 the swing points the other way: 0.65 * 0.5 = 0.325 on the negative side.
             return m.PunchPosition(t, {1, 0, 0}, 1, 10, 0.5f);
         },
         LocalPos,
         0.35f,
         {-0.325f, 0, 0},
         {0, 0, 0}},
        {"PunchScale",
         none,
         [](TweenManager& m, Transform& t) {
             // The same swing height on a smaller punch, 0.1 * 0.75 = 0.075 on top of a scale of
             // 1.
             return m.PunchScale(t, {0, 0.1f, 0}, 1, 10, 1);
         },
         LocalScale,
         0.25f,
         {1, 1.075f, 1},
         {1, 1, 1}},
        {"PunchRotation",
         none,
         [](TweenManager& m, Transform& t) {
             // 10 degrees * 0.75 = 7.5, and the rotation returns to its start at the end.
             return m.PunchRotation(t, {0, 10, 0}, 1, 10, 1);
         },
         LocalEuler,
         0.25f,
         {0, 7.5f, 0},
         {0, 0, 0}},
    };
    for (const auto& r : rows) {
        // The rows share one child, so position, rotation and scale are reset before the row's own
        // setup. Setup must come before the tween is made and ticked, as the tween starts from the
        // state it finds.
        tr().SetLocalPosition({});
        tr().SetLocalRotation(Quat::Identity());
        tr().SetLocalScale(Vec3::One());
        r.setup(tr());
        // Linear replaces the default OutQuad, so the expected midpoints are plain fractions of
        // the way.
        auto h = r.make(tweens(), tr()).SetEase(Ease::Linear);
        Tick(r.at);
        ExpectVec(r.read(tr()), r.mid, std::string(r.name) + " mid");
        EXPECT_TRUE(tweens().IsActive(h)) << r.name;
        // The two ticks add up to the 1 s length, so the tween has to finish inside the second
        // one.
        Tick(1 - r.at);
        ExpectVec(r.read(tr()), r.end, std::string(r.name) + " end");
        EXPECT_FALSE(tweens().IsActive(h)) << r.name;
        // A finished tween must leave the manager; one left over would go on writing to the
        // transform in the next row.
        EXPECT_EQ(tweens().ActiveCount(), 0u) << r.name;
    }
}

// Goals such as 0.3 and 7.1 have no exact float form, so start + (goal - start) could miss by a
// rounding step. Exact equality requires the goal itself to be stored at the end, even after
// curves that overshoot on the way.
TEST_F(TweenTest, MovesLandExactlyOnTheirGoal) {
    tr().SetLocalPosition({0.1f, 0.7f, -3.3f});
    tweens().LocalMove(tr(), {0.3f, 1.9f, 7.1f}, 0.5f).SetEase(Ease::OutBack);
    tweens().Scale(tr(), Vec3{0.35f, 1.7f, 2.2f}, 0.5f).SetEase(Ease::InOutElastic);
    // Thirty rounded steps of 1/60 s stand for the 0.5 s length, so the end must not depend on the
    // float sum hitting 0.5 exactly.
    for (int i = 0; i < 30; ++i) Tick(1.0f / 60);
    EXPECT_EQ(tr().localPosition(), (Vec3{0.3f, 1.9f, 7.1f}));
    EXPECT_EQ(tr().localScale(), (Vec3{0.35f, 1.7f, 2.2f}));
}

// A tween on one axis must take the other axes from the transform at each step. Had it kept the
// whole start vector, the second tick would put x and z back to 0 instead of leaving 7 and 9.
TEST_F(TweenTest, OneAxisTweenLeavesTheOtherAxesFree) {
    tweens().LocalMoveY(tr(), 4, 1).SetEase(Ease::Linear);
    Tick(0.5f);
    tr().SetLocalPosition({7, tr().localPosition().y, 9});  // someone else moves x and z
    Tick(0.5f);
    EXPECT_EQ(tr().localPosition(), (Vec3{7, 4, 9}));
}

// The path of a shake is not predicted here, only its limits: it moves, it stays within a bound
// and it returns to where it began.
TEST_F(TweenTest, ShakesStayWithinStrengthAndEndWhereTheyStarted) {
    struct Row {
        const char* name;
        std::function<TweenBuilder(TweenManager&, Transform&)> make;
        std::function<Vec3(Transform&)> read;
        Vec3 start;
        // Rough size of the allowed displacement, in the units of `read`; the loop multiplies it
        // by 1.75 to leave room for strength on several axes at once. For ShakePosition that is 2
        // * 1.75 = 3.5.
        float bound;
    };
    const Row rows[] = {
        {"ShakePosition",
         [](TweenManager& m, Transform& t) {
             return m.ShakePosition(t, 1, Vec3{1, 2, 0});
         },
         LocalPos,
         {3, 3, 3},
         2},
        {"ShakeScale",
         [](TweenManager& m, Transform& t) { return m.ShakeScale(t, 1, 0.5f); },
         LocalScale,
         {1, 1, 1},
         0.5f},
        {"ShakeRotation",
         [](TweenManager& m, Transform& t) {
             // Rotation is judged by where it sends the x axis, which avoids angles that wrap at
             // 360 degrees. A 20 degree turn moves the tip of a unit vector by 2 * sin(10°), about
             // 0.35, hence the bound.
             return m.ShakeRotation(t, 1, Vec3{0, 0, 20});
         },
         [](Transform& t) { return t.localRotation() * Vec3::Right(); },
         {1, 0, 0},
         0.35f},
    };
    for (const auto& r : rows) {
        tr().SetLocalPosition({3, 3, 3});
        tr().SetLocalRotation(Quat::Identity());
        tr().SetLocalScale(Vec3::One());
        r.make(tweens(), tr()).SetEase(Ease::Linear);
        bool moved = false;
        // Stops one step short of the full second, so the shake is still running at each bound
        // check and the 60th tick alone tests the end.
        for (int i = 0; i < 59; ++i) {
            Tick(1.0f / 60);
            Vec3 d = r.read(tr()) - r.start;
            // Without this a shake that did nothing at all would pass the bound and the end
            // checks.
            moved = moved || d.Length() > 0.01f;
            EXPECT_LE(d.Length(), r.bound * 1.75f) << r.name << " step " << i;
        }
        EXPECT_TRUE(moved) << r.name;
        Tick(1.0f / 60);
        EXPECT_EQ(tweens().ActiveCount(), 0u) << r.name;
        // A much tighter tolerance than kTol: repeated shakes must not let the object drift away
        // from its place.
        ExpectVec(r.read(tr()), r.start, std::string(r.name) + " end", 1e-6f);
    }
    // Strength 0 on an axis keeps that axis still.
    tr().SetLocalPosition({});
    tweens().ShakePosition(tr(), 1, Vec3{1, 0, 0});
    // Half of the shake's length, so the shake is still running at each check; the still axes are
    // compared exactly, since even a tiny offset would count as movement.
    for (int i = 0; i < 30; ++i) {
        Tick(1.0f / 60);
        EXPECT_EQ(tr().localPosition().y, 0.0f);
        EXPECT_EQ(tr().localPosition().z, 0.0f);
    }
}

// Shakes have to look random and yet be repeatable, without drawing from the generator that the
// game shares. Each manager therefore yields its own sequence: the same for the first shake of any
// manager, different for the next.
TEST_F(TweenTest, ShakesRepeatRunToRunAndLeaveTheSharedRandomAlone) {
    auto path = [](TweenManager& m, Transform& t) {
        t.SetLocalPosition({});
        m.ShakePosition(t, 0.5f, 1.0f, 10, 90, false);  // the first shake of its manager
        std::vector<Vec3> points;
        // Thirty ticks cover the 0.5 s length, so the recorded path includes the return to the
        // start.
        for (int i = 0; i < 30; ++i) {
            m.Tick(1.0f / 60, 1.0f / 60);
            points.push_back(t.localPosition());
        }
        return points;
    };
    engine::Random::InitState(42);
    // A copy, not a reference: it keeps the state from before the shake. If the shake drew from
    // the shared generator, the two would give different next numbers below.
    engine::RandomGenerator before = engine::Random::Shared();
    auto first = path(tweens(), tr());
    EXPECT_EQ(before.NextU32(), engine::Random::Shared().NextU32());

    // A second scene brings a fresh manager whose first shake has not been used yet. Its path must
    // equal the first one point for point, with no tolerance.
    engine::Scene other("other");
    Object& o = other.CreateObject("o");
    EXPECT_EQ(path(other.tweens(), o.transform()), first);

    // The next shake of the same manager takes other points.
    EXPECT_NE(path(tweens(), tr()), first);
}

// These tweens reach their value through callbacks instead of a transform. Half way each value
// should be the mean of start and goal: black (0, 0, 0, 1) to (1, 0.5, 0, 0) gives (0.5, 0.25, 0,
// 0.5).
TEST_F(TweenTest, GetterSetterTweensReachTheirGoal) {
    Color color = Color::Black();
    float alpha = 1, fill = 0.2f, value = -1;
    std::vector<float> values;
    // Its address alone serves as the tweens' target key; the int is not read or written.
    int key = 0;
    tweens()
        .ColorTo(
            &key, [&] { return color; }, [&](Color c) { color = c; }, Color{1, 0.5f, 0, 0}, 1)
        .SetEase(Ease::Linear);
    tweens()
        .Fade(
            &key, [&] { return alpha; }, [&](float a) { alpha = a; }, 0, 1)
        .SetEase(Ease::Linear);
    tweens()
        .Fill(
            &key, [&] { return fill; }, [&](float f) { fill = f; }, 3.0f, 1)  // goal kept at 1
        .SetEase(Ease::Linear);
    // Value has both ends given and no target or getter, so a setter is all it needs.
    tweens()
        .Value(10, 20, 1,
               [&](float v) {
                   value = v;
                   values.push_back(v);
               })
        .SetEase(Ease::Linear);
    Tick(0.5f);
    EXPECT_NEAR(color.r, 0.5f, kTol);
    EXPECT_NEAR(color.g, 0.25f, kTol);
    EXPECT_NEAR(color.b, 0, kTol);
    EXPECT_NEAR(color.a, 0.5f, kTol);
    EXPECT_NEAR(alpha, 0.5f, kTol);
    // Shows that the goal is limited, not just the written value: from 0.2 to a goal of 1 the
    // middle is 0.6, while heading for 3 would already have reached 1.6.
    EXPECT_NEAR(fill, 0.6f, kTol);
    EXPECT_NEAR(value, 15, kTol);
    Tick(0.5f);
    EXPECT_EQ(color, (Color{1, 0.5f, 0, 0}));
    EXPECT_EQ(alpha, 0.0f);
    EXPECT_EQ(fill, 1.0f);
    EXPECT_EQ(value, 20.0f);
    // One setter call per tick, and none at creation.
    EXPECT_EQ(values.size(), 2u);
    EXPECT_EQ(tweens().ActiveCount(), 0u);
}

// Elastic ease carries the raw value above the goal of 1. Recording what the setter receives,
// rather than the final fill alone, shows that the overshoot is cut off on the way.
TEST_F(TweenTest, FillNeverLeavesZeroToOne) {
    float fill = 0.5f;
    std::vector<float> seen;
    tweens()
        .Fill(
            &fill, [&] { return fill; },
            [&](float f) {
                fill = f;
                seen.push_back(f);
            },
            1, 1)
        .SetEase(Ease::OutElastic);  // overshoots
    for (int i = 0; i < 60; ++i) Tick(1.0f / 60);
    for (float f : seen) {
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f);
    }
    EXPECT_EQ(fill, 1.0f);
}

// From must write the start value during the call that sets it, or the object would show its old
// state for a frame. The checks before the first tick cover transform, float and color tweens.
TEST_F(TweenTest, FromStartsThereAtOnce) {
    float alpha = 0.3f;
    Color color = Color::Black();
    tweens().LocalMove(tr(), {0, 508, 0}, 1).From(Vec3{5, 128, 0}).SetEase(Ease::Linear);
    // With a delay the From value still applies at once and then holds: the scale is 0 through the
    // wait, not 1 until the tween begins.
    tweens().Scale(tr(), 1.0f, 1).From(0.0f).SetDelay(0.5f);
    tweens().LocalRotate(tr(), {38.5f, 0, 0}, 1).From(Vec3{65, 0, 0}).SetEase(Ease::Linear);
    tweens()
        .Fade(
            &alpha, [&] { return alpha; }, [&](float a) { alpha = a; }, 1, 1)
        .From(0.0f);
    tweens()
        .ColorTo(
            &color, [&] { return color; }, [&](Color c) { color = c; }, Color::Black(), 1)
        .From(Color::White());
    // Before any tick.
    EXPECT_EQ(tr().localPosition(), (Vec3{5, 128, 0}));
    EXPECT_EQ(tr().localScale(), Vec3::Zero());
    ExpectVec(tr().localEulerAngles(), {65, 0, 0}, "rotation from");
    EXPECT_EQ(alpha, 0.0f);
    EXPECT_EQ(color, Color::White());
    // This tick uses up the 0.5 s delay exactly, so the scale tween has made no progress yet while
    // the others are half way: y is (128 + 508) / 2 = 318 and the x angle (65 + 38.5) / 2 = 51.75.
    Tick(0.5f);
    ExpectVec(tr().localPosition(), {2.5f, 318, 0}, "half way from the From value");
    EXPECT_EQ(tr().localScale(), Vec3::Zero()) << "still in its delay";
    ExpectVec(tr().localEulerAngles(), {51.75f, 0, 0}, "rotation half way");
}

// With no ease set, half time gives 1 - (1 - 0.5)^2 = 0.75 rather than the linear 0.5.
TEST_F(TweenTest, UnsetEaseRunsOutQuad) {
    tweens().LocalMoveX(tr(), 1, 1);
    Tick(0.5f);
    EXPECT_NEAR(tr().localPosition().x, 0.75f, kTol);
}

// The start value is read when the delay runs out, not when the tween is made, so movement during
// the wait is not undone.
TEST_F(TweenTest, DelayWaitsThenReadsTheStartValue) {
    int completed = 0;
    tweens().LocalMoveX(tr(), 10, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnComplete([&] {
        ++completed;
    });
    Tick(0.25f);
    EXPECT_EQ(tr().localPosition().x, 0.0f);
    EXPECT_TRUE(tweens().IsTweening(&tr())) << "a tween in its delay counts";
    tr().SetLocalPosition({2, 0, 0});  // moved during the delay: the tween starts from here
    Tick(0.5f);                        // the delay ends 0.25 s into this tick
    // The part of the tick left after the delay counts as running time: 0.25 s of the way from 2
    // to 10 gives 4. Dropping that remainder would make a delayed tween end late.
    EXPECT_NEAR(tr().localPosition().x, 2 + 8 * 0.25f, kTol);
    Tick(0.75f);
    EXPECT_EQ(tr().localPosition().x, 10.0f);
    EXPECT_EQ(completed, 1);
}

// A tween without length still goes through the manager, so the caller can finish chaining its
// callbacks before anything happens. The next tick then sets the goal, runs OnComplete once and
// removes the tween.
TEST_F(TweenTest, ZeroDurationSnapsOnTheNextTickWithItsCallbacks) {
    int completed = 0;
    tweens().LocalMove(tr(), {1, 2, 3}, 0).OnComplete([&] { ++completed; });
    EXPECT_EQ(tr().localPosition(), Vec3::Zero()) << "not inside the call that made it";
    EXPECT_EQ(completed, 0);
    Tick(1.0f / 60);
    EXPECT_EQ(tr().localPosition(), (Vec3{1, 2, 3}));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, FrameLengthTweensEndOnTheirFrame) {
    // The battery roll: each frame a tween of exactly that frame's length.
    const float dt = 1.0f / 60;
    for (int frame = 1; frame <= 60; ++frame) {
        // Each goal builds on the position the previous tween left, so each has to end within its
        // own tick. One that lingered would still be writing while the next runs, and the roll
        // would fall behind.
        tweens().MoveZ(tr(), tr().position().z + dt * 5, dt).SetEase(Ease::Linear);
        Tick(dt);
        EXPECT_EQ(tweens().ActiveCount(), 0u) << "frame " << frame;
    }
    // Sixty steps of 5/60 add up to 5; the wider tolerance allows for rounding built up over the
    // frames.
    EXPECT_NEAR(tr().position().z, 5, 1e-3f);
}

struct LoopRow {
    // -1 repeats without end; 0 is treated like 1.
    int loops;
    LoopType type;
    float at;  // seconds into a 1 s tween from 0 to 1
    float expected;
    // Whether the tween should still be active at that time. It also decides the expected
    // OnComplete count, 0 while running and 1 after.
    bool running;
};

// A yoyo runs backwards on its odd loops, counted from 0. At 1.25 s it is 0.25 into loop 1 and so
// at 0.75; at 101.25 s loop 101 is odd as well and gives the same. Restart at 100.25 s is simply
// 0.25.
TEST_F(TweenTest, LoopsRestartOrYoyo) {
    const LoopRow rows[] = {
        {2, LoopType::Restart, 0.5f, 0.5f, true},   {2, LoopType::Restart, 1.25f, 0.25f, true},
        {2, LoopType::Restart, 2.0f, 1.0f, false},  {2, LoopType::Yoyo, 1.25f, 0.75f, true},
        {2, LoopType::Yoyo, 2.5f, 0.0f, false},  // an even count ends back at the start
        {3, LoopType::Yoyo, 2.25f, 0.25f, true},    {3, LoopType::Yoyo, 3.0f, 1.0f, false},
        {-1, LoopType::Yoyo, 101.25f, 0.75f, true}, {-1, LoopType::Restart, 100.25f, 0.25f, true},
        {0, LoopType::Restart, 1.0f, 1.0f, false},  // no loops is one run
    };
    for (const auto& r : rows) {
        // The endless rows are still running when their checks are done, so they are removed
        // before the position is reset and the next tween made.
        tweens().Clear();
        tr().SetLocalPosition({});
        int completed = 0;
        auto h = tweens()
                     .LocalMoveX(tr(), 1, 1)
                     .SetEase(Ease::Linear)
                     .SetLoops(r.loops, r.type)
                     .OnComplete([&] { ++completed; });
        // Steps of 3/8 s add up exactly, and loop ends fall inside them.
        float left = r.at;
        while (left > 0) {
            // The last step is whatever remains: 1.25 s runs as three steps of 0.375 and one of
            // 0.125. The end of the first loop falls inside the third step, so the surplus has to
            // carry over into the next loop.
            float step = std::min(left, 0.375f);
            Tick(step);
            left -= step;
        }
        std::string what = std::to_string(r.loops) + (r.type == LoopType::Yoyo ? " yoyo" : "") +
                           " at " + std::to_string(r.at);
        EXPECT_NEAR(tr().localPosition().x, r.expected, kTol) << what;
        EXPECT_EQ(tweens().IsActive(h), r.running) << what;
        // OnComplete belongs to the whole tween, not to a loop: rows that have passed a loop end
        // but still run expect 0.
        EXPECT_EQ(completed, r.running ? 0 : 1) << what;
    }
}

// Goes through eng.Frame so that the engine derives both clocks. Paused, 0.5 s moves only the
// real-time tween. At scale 2, a 0.25 s frame gives the scaled tween 0.5 s and the real-time one
// 0.25 s, so they stand at 0.5 and 0.75.
TEST_F(TweenTest, RealTimeTweensRunWhileTheGameIsPaused) {
    Transform& scaled = tr();
    Transform& real = parent->transform();
    // The parent starts at x = 10; from 0 its position reads directly as tween progress. Both are
    // compared in local space, so the parent's movement does not disturb the child's result.
    real.SetLocalPosition({});
    tweens().LocalMoveX(scaled, 1, 1).SetEase(Ease::Linear);
    tweens().LocalMoveX(real, 1, 1).SetEase(Ease::Linear).SetRealTime();
    eng.time().timeScale = 0;
    eng.Frame(0.5f);
    EXPECT_EQ(scaled.localPosition().x, 0.0f);
    EXPECT_NEAR(real.localPosition().x, 0.5f, kTol);
    eng.time().timeScale = 2;
    eng.Frame(0.25f);
    EXPECT_NEAR(scaled.localPosition().x, 0.5f, kTol);
    EXPECT_NEAR(real.localPosition().x, 0.75f, kTol);
}

// The trace fixes the order within a step: the value is written, then OnUpdate sees it, and on the
// last step OnComplete follows OnUpdate. The third tick comes after the end and must add nothing.
TEST_F(TweenTest, CallbacksRunOnEveryStepAndOnceAtTheEnd) {
    std::vector<std::string> trace;
    tweens()
        .LocalMoveX(tr(), 1, 1)
        .SetEase(Ease::Linear)
        .OnUpdate([&] { trace.push_back("update " + std::to_string(tr().localPosition().x)); })
        .OnComplete([&] { trace.push_back("complete"); });
    Tick(0.5f);
    Tick(0.5f);
    Tick(0.5f);
    EXPECT_EQ(trace, (std::vector<std::string>{"update 0.500000", "update 1.000000", "complete"}));
}

// Complete acts on the tweens of one target, including one still in its delay, and the flag
// decides only whether OnComplete runs. The positions reached are the same either way.
TEST_F(TweenTest, CompleteJumpsToTheEndWithCallbacksOnlyWhenAsked) {
    for (bool withCallbacks : {false, true}) {
        tr().SetLocalPosition({});
        tr().SetLocalScale(Vec3::One());
        int completed = 0, updates = 0;
        auto h =
            tweens().LocalMove(tr(), {4, 0, 0}, 2).OnUpdate([&] { ++updates; }).OnComplete([&] {
                ++completed;
            });
        tweens().Scale(tr(), 2.0f, 2).SetDelay(5);  // still waiting: it completes too
        int other = 0;
        tweens().LocalMove(parent->transform(), {1, 1, 1}, 2).OnComplete([&] { ++other; });
        Tick(0.5f);
        // Clears the count from the normal tick, so the check below sees only what Complete does:
        // the jump does not call OnUpdate, even with callbacks asked for.
        updates = 0;
        tweens().Complete(&tr(), withCallbacks);
        EXPECT_EQ(tr().localPosition(), (Vec3{4, 0, 0}));
        EXPECT_EQ(tr().localScale(), (Vec3{2, 2, 2}));
        EXPECT_EQ(completed, withCallbacks ? 1 : 0);
        EXPECT_EQ(updates, 0);
        EXPECT_FALSE(tweens().IsActive(h));
        EXPECT_FALSE(tweens().IsTweening(&tr()));
        EXPECT_TRUE(tweens().IsTweening(&parent->transform())) << "other targets run on";
        // Ends the other tween without completing it, so its callback stays unused and nothing is
        // left for the second pass.
        tweens().Kill(&parent->transform());
        EXPECT_EQ(other, 0);
    }
}

// The end of a looping tween is the end of its last loop, which for a yoyo depends on the count:
// four loops go out and back twice and finish at 0, not at the goal of 1.
TEST_F(TweenTest, CompleteEndsYoyoOnItsLastLoopAndLeavesEndlessLoopsRunning) {
    tweens().LocalMoveX(tr(), 1, 1).SetLoops(4, LoopType::Yoyo);
    Tick(0.3f);
    tweens().Complete(&tr());
    EXPECT_EQ(tr().localPosition().x, 0.0f) << "four yoyo loops end where they began";

    auto endless = tweens().ScaleY(tr(), 1.1f, 1).SetLoops(-1, LoopType::Yoyo);
    Tick(0.5f);
    tweens().Complete(&tr(), true);
    EXPECT_TRUE(tweens().IsActive(endless)) << "an endless loop has no end to jump to";
    // Kill with completion still removes the endless tween, although there is no end state to jump
    // to. Only Complete leaves it running.
    tweens().Kill(&tr(), true);
    EXPECT_FALSE(tweens().IsActive(endless));
    EXPECT_EQ(tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, TweensStartedByOnCompleteDuringCompleteRunOn) {
    // The gate option: completing its scale tween starts the sinking at once.
    auto sink = TweenHandle{};
    // The callback starts a tween on the same target that is being completed. Complete must cover
    // only the tweens that existed when it was called, or the sinking would be finished the moment
    // it began.
    tweens().ScaleY(tr(), 1.25f, 0.5f).OnComplete([&] {
        sink = tweens().LocalMoveY(tr(), -25, 0.5f).SetEase(Ease::InBack);
    });
    Tick(0.1f);
    tweens().Complete(&tr(), true);
    EXPECT_EQ(tr().localScale().y, 1.25f);
    EXPECT_TRUE(tweens().IsActive(sink));
    // Another tween on the same target does not replace the sinking one; both run side by side,
    // and the sinking still reaches -25 exactly.
    tweens().ScaleY(tr(), 1.25f, 0.5f);
    Tick(0.5f);
    EXPECT_EQ(tr().localPosition().y, -25.0f);
}

// A plain Kill leaves the value where the last tick put it and runs no callback. With completion
// asked for, the value goes to its goal and OnComplete runs, so the shared count ends at 1 from
// the second tween alone.
TEST_F(TweenTest, KillStopsWhereItStandsOrCompletesWhenAsked) {
    int completed = 0;
    tweens().LocalMoveX(tr(), 1, 1).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    Tick(0.5f);
    tweens().Kill(&tr());
    Tick(0.5f);
    EXPECT_NEAR(tr().localPosition().x, 0.5f, kTol);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(tweens().ActiveCount(), 0u);

    tweens().LocalMoveX(tr(), 3, 1).OnComplete([&] { ++completed; });
    Tick(0.5f);
    tweens().Kill(&tr(), true);
    EXPECT_EQ(tr().localPosition().x, 3.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tweens().ActiveCount(), 0u);
}

// A handle picks out one tween, while a target key would have stopped both of these. The killed
// move stays at 0.5 and the scale goes on to 3.
TEST_F(TweenTest, KillByHandleStopsOnlyThatTween) {
    // `a` stays a builder and `b` is turned into a plain handle; Kill and IsActive take either.
    auto a = tweens().LocalMoveX(tr(), 1, 1).SetEase(Ease::Linear);
    TweenHandle b = tweens().ScaleX(tr(), 3, 1).SetEase(Ease::Linear);
    Tick(0.5f);
    tweens().Kill(a);
    EXPECT_FALSE(tweens().IsActive(a));
    EXPECT_TRUE(tweens().IsActive(b));
    Tick(0.5f);
    EXPECT_NEAR(tr().localPosition().x, 0.5f, kTol);
    EXPECT_EQ(tr().localScale().x, 3.0f);

    // A stale handle never reaches the tween that took its slot.
    auto c = tweens().LocalMoveX(tr(), 5, 1);
    // Old and new handles must differ even when they point at the same slot, so that code holding
    // on to an old handle cannot stop or finish a stranger's tween.
    EXPECT_NE(c.handle(), a.handle());
    tweens().Kill(a);
    tweens().Complete(a.handle(), true);
    EXPECT_TRUE(tweens().IsActive(c));
    // A default handle refers to no tween, so it can be kept as a member and queried before
    // anything has been started.
    EXPECT_FALSE(tweens().IsActive(TweenHandle{}));
    tweens().Complete(c, false);
    EXPECT_EQ(tr().localPosition().x, 5.0f);
}

// Sets up three tweens under one target key: a plain fade, a fade linked to the transform, and a
// move of the transform whose target was replaced. The three lookups then differ: IsTweening and
// Complete go by target, while Kill also matches the link and the transform being moved.
TEST_F(TweenTest, KillByKeyFindsTargetsLinksAndMovedTransforms) {
    int material = 0;
    float alpha = 1;
    tweens().Fade(
        &material, [&] { return alpha; }, [&](float a) { alpha = a; }, 0, 1);
    tweens()
        .Fade(
            &material, [&] { return alpha; }, [&](float a) { alpha = a; }, 0, 1)
        .SetLink(&tr());
    tweens().LocalMoveX(tr(), 1, 1).SetTarget(&material);
    EXPECT_TRUE(tweens().IsTweening(&material));
    EXPECT_FALSE(tweens().IsTweening(&tr())) << "found by its target only";
    tweens().Complete(&tr());
    EXPECT_EQ(tweens().ActiveCount(), 3u) << "Complete looks at targets only";
    tweens().Kill(&tr());
    EXPECT_EQ(tweens().ActiveCount(), 1u) << "the linked fade and the retargeted move go";
    // A null key matches nothing. It must not be taken to match the remaining fade, which has no
    // link and moves no transform.
    tweens().Kill(nullptr);
    EXPECT_EQ(tweens().ActiveCount(), 1u);
    tweens().Kill(&material);
    EXPECT_EQ(tweens().ActiveCount(), 0u);
}

// A tween made inside a tick must not get a share of that tick, or its progress would depend on
// where it landed in the manager's list. It counts as active at once and moves from the next tick
// on: 0.25 s of 0.5 s gives 0.5.
TEST_F(TweenTest, TweensMadeInACallbackDuringTickWaitForTheNextTick) {
    Transform& second = parent->transform();
    second.SetLocalPosition({});
    tweens().LocalMoveX(tr(), 1, 0.5f).OnComplete([&] {
        tweens().LocalMoveX(second, 1, 0.5f).SetEase(Ease::Linear);
    });
    Tick(0.5f);
    EXPECT_EQ(second.localPosition().x, 0.0f);
    EXPECT_EQ(tweens().ActiveCount(), 1u);
    Tick(0.25f);
    EXPECT_NEAR(second.localPosition().x, 0.5f, kTol);
}

// Callbacks may kill other tweens, their own tween or the whole set while the manager is walking
// through them. The first update runs before the second tween has moved, so that one stays at 0
// and never completes.
TEST_F(TweenTest, KillingDuringTickIsSafe) {
    Transform& other = parent->transform();
    other.SetLocalPosition({});
    int completed = 0;
    std::vector<std::string> trace;
    TweenHandle self;
    // The first kills the second and then itself from its update, and goes on using what it
    // captured (a string big enough to live on the heap) after that.
    std::string note = "update ran on after killing its own tween";
    // `self` is captured by reference because it is assigned only after this chain returns. `note`
    // is captured by value, so it lives inside the callback object, which must survive until the
    // callback has returned even though its tween is already killed.
    self = tweens().LocalMoveX(tr(), 1, 1).OnUpdate([&, note] {
        tweens().Kill(&other);
        tweens().Kill(self);
        trace.push_back(note);
    });
    tweens().LocalMoveX(other, 1, 1).OnComplete([&] { ++completed; });
    // Its 0.1 s length ends within the 0.5 s tick, so Clear runs from an OnComplete in the middle
    // of that same tick.
    tweens().ScaleX(tr(), 2, 0.1f).OnComplete([&, note] {
        tweens().Clear();
        trace.push_back(note);
    });
    Tick(0.5f);
    EXPECT_EQ(other.localPosition().x, 0.0f);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(trace, (std::vector<std::string>{note, note}));
    EXPECT_EQ(tweens().ActiveCount(), 0u);
    // Slots freed after the tick are reused cleanly.
    auto h = tweens().LocalMoveX(other, 2, 0.5f).SetEase(Ease::Linear);
    Tick(0.25f);
    EXPECT_NEAR(other.localPosition().x, 1, kTol);
    EXPECT_TRUE(tweens().IsActive(h));
}

TEST_F(TweenTest, AFreedSlotKeepsNothingOfItsLastTween) {
    // Everything the killed tween was given, callbacks and their captures included, is gone
    // before the next tween takes its slot.
    auto held = std::make_shared<int>(0);
    // Both counters must stay 0 to the end: the old tween is killed before any tick, and the new
    // one must not inherit its callbacks.
    int updates = 0, completes = 0;
    float lastValue = -1;
    int key = 0;
    auto old = tweens()
                   .Fade(
                       &key, [held] { return 0.5f; }, [held](float) {}, 0, 1)
                   .SetDelay(0.5f)
                   .SetLoops(-1, LoopType::Yoyo)
                   .SetEase(Ease::InQuad)
                   .SetRealTime()
                   .SetLink(&key)
                   .From(1.0f)
                   .OnUpdate([held, &updates] { ++updates; })
                   .OnComplete([held, &completes] { ++completes; });
    tweens().Kill(old);
    // The getter, the setter and both callbacks each hold a copy of `held`. A count of 1 right
    // after Kill means all four copies are gone without waiting for another tick or for the slot
    // to be reused.
    EXPECT_EQ(held.use_count(), 1) << "the killed tween's callbacks still hold their captures";
    auto next = tweens().Value(0, 1, 1, [&](float v) { lastValue = v; }).SetEase(Ease::Linear);
    // The checks that follow prove something only if the slot really is the same one.
    EXPECT_EQ(next.handle().index, old.handle().index) << "the new tween took another slot";
    tweens().Kill(&key);      // the old link is not the new tween's
    // The real step is 0, so a leftover real-time flag would keep the value from moving.
    tweens().Tick(0.25f, 0);  // scaled time: the old tween ran on real time
    // Leftover settings would show up here: InQuad would give 0.0625 instead of 0.25, and the old
    // 0.5 s delay would leave lastValue at -1.
    EXPECT_NEAR(lastValue, 0.25f, kTol) << "no delay, no ease, no start carried over";
    tweens().Tick(0.75f, 0);
    EXPECT_FLOAT_EQ(lastValue, 1);
    EXPECT_FALSE(tweens().IsActive(next)) << "one loop, not the old endless yoyo";
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(completes, 0);
}

// By the time OnComplete runs, its tween no longer counts as active. Without that order the nested
// Complete would find the same tween again and call this callback over and over.
TEST_F(TweenTest, OnCompleteSeesItsOwnTweenFinished) {
    int completed = 0;
    bool tweeningInside = true;
    auto h = tweens().LocalMoveX(tr(), 1, 0.5f).OnComplete([&] {
        ++completed;
        tweeningInside = tweens().IsTweening(&tr());
        tweens().Complete(&tr(), true);  // finishing "every tween of the target" again
    });
    Tick(0.5f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tweeningInside);
    EXPECT_FALSE(tweens().IsActive(h));
}

TEST_F(TweenTest, TweenOfADestroyedObjectStops) {
    int completed = 0, updates = 0;
    tweens().LocalMoveX(tr(), 5, 1).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completed; });
    eng.Frame(0.25f);
    EXPECT_EQ(updates, 1);
    // Destruction takes effect at the end of a frame, so the tween gets one more update, the
    // second, and is then dropped without completing. From there on tr() must not be used, since
    // the child it refers to is gone.
    eng.scene().Destroy(*parent);  // the child goes with it
    eng.Frame(0.25f);              // still alive this frame, gone at its end
    EXPECT_EQ(tweens().ActiveCount(), 0u);
    // Long enough to have finished the 1 s tween had it survived; both counts staying put shows
    // that it did not.
    eng.Frame(1.0f);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(completed, 0);
}

// The free function must give the loaded scene's own manager, not a separate one. Comparing
// addresses shows that, and a tween started through it is then visible through the scene.
TEST_F(TweenTest, TweensReachesTheLoadedScene) {
    EXPECT_EQ(&engine::Tweens(), &eng.scene().tweens());
    engine::Tweens().LocalMoveX(tr(), 1, 1);
    EXPECT_TRUE(tweens().IsTweening(&tr()));
}

}  // namespace
