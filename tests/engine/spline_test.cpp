// Splines, followers, positioners and junction nodes.
#include "engine/spline/spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/bit_cast.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/spline/node.h"
#include "engine/spline/spline_follower.h"
#include "engine/spline/spline_positioner.h"
#include "support/log_capture.h"

namespace {

using engine::Engine;
using engine::Node;
using engine::NodePass;
using engine::Object;
using engine::Quat;
using engine::Spline;
using engine::SplineDirection;
using engine::SplineFollower;
using engine::SplinePoint;
using engine::SplinePositioner;
using engine::SplineSample;
using engine::SplineType;
using engine::Vec2;
using engine::Vec3;

// Sixty frames make one second, so a speed of 30 run for 60 frames should cover 30 units.
constexpr float kDt = 1.0f / 60;

// Compares axis by axis with an absolute tolerance, so the distance between the two points may be
// slightly larger than tol.
void ExpectNear(Vec3 want, Vec3 got, float tol = 1e-3f) {
    EXPECT_NEAR(want.x, got.x, tol);
    EXPECT_NEAR(want.y, got.y, tol);
    EXPECT_NEAR(want.z, got.z, tol);
}

class SplineTest : public ::testing::Test {
  protected:
    // The helpers create their objects in the loaded scene, so an empty one is loaded before a
    // test body or a derived fixture's constructor runs.
    SplineTest() {
        eng.RegisterScene("t", [](engine::Scene&) {});
        eng.LoadScene("t");
    }
    engine::Scene& scene() { return eng.scene(); }

    // Points along a line from `from`, `step` apart, as the game lays its road.
    Spline& Line(int count, Vec3 step = {0, 0, 50}, SplineType type = SplineType::CatmullRom,
                 Vec3 from = {}) {
        Spline* s = scene().CreateObject("spline").AddComponent<Spline>();
        s->SetType(type);
        // With count points there are count - 1 gaps: Line(5) with the default step runs from z =
        // 0 to 200 and Line(3) to 100. The expected numbers in the tests rest on this.
        for (int i = 0; i < count; ++i) {
            SplinePoint p;
            p.position = from + step * static_cast<float>(i);
            s->AddPoint(p);
        }
        return *s;
    }
    // The default speed of 0 keeps frames from moving the follower, so a test can place it by
    // SetPercent or Move alone.
    SplineFollower& Follower(Spline& s, float speed = 0) {
        auto* f = scene().CreateObject("follower").AddComponent<SplineFollower>();
        f->SetSpline(&s);
        f->SetFollowSpeed(speed);
        return *f;
    }
    // Runs whole engine frames, so component updates and the removal of destroyed objects happen
    // as they do in play.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng.Frame(kDt);
    }

    Engine eng;
};

// The road: evenly spaced points on a line must give exact lengths, percents and places for
// both curve types.
TEST_F(SplineTest, StraightSplineIsExactForBothTypes) {
    for (SplineType type : {SplineType::Linear, SplineType::CatmullRom}) {
        SCOPED_TRACE(type == SplineType::Linear ? "linear" : "catmull-rom");
        // Twenty gaps of 50 give a length of 1000, so point 7 lies at 350 / 1000 = 0.35 and the
        // stretch from 0.25 to 0.5 is 250 long.
        Spline& s = Line(21, {0, 0, 50}, type);
        EXPECT_DOUBLE_EQ(1000.0, s.CalculateLength());
        EXPECT_DOUBLE_EQ(250.0, s.CalculateLength(0.25, 0.5));
        EXPECT_DOUBLE_EQ(250.0, s.CalculateLength(0.5, 0.25));  // order does not matter
        EXPECT_DOUBLE_EQ(0.35, s.GetPointPercent(7));
        EXPECT_DOUBLE_EQ(1.0, s.GetPointPercent(20));
        for (double p : {0.0, 0.013, 0.25, 0.5, 0.777, 1.0}) {
            ExpectNear({0, 0, static_cast<float>(p * 1000)}, s.EvaluatePosition(p));
            // Projecting a place on the spline must give back the percent it came from, which ties
            // the two lookups together.
            EXPECT_NEAR(p, s.Project(s.EvaluatePosition(p)), 1e-6);
        }
        const SplineSample mid = s.Evaluate(0.6);
        // On a spline along +z with up along +y, right is +x. The tests of sideways offsets depend
        // on this handedness.
        ExpectNear({0, 0, 1}, mid.forward, 1e-6f);
        ExpectNear({0, 1, 0}, mid.up, 1e-6f);
        ExpectNear({1, 0, 0}, mid.right, 1e-6f);
        EXPECT_DOUBLE_EQ(0.6, mid.percent);
    }
}

TEST_F(SplineTest, ProjectFindsTheNearestPlaceAndClampsAtTheEnds) {
    Spline& s = Line(5);  // z 0..200
    // Sideways and upward distance must not shift the answer: (3, 1, 123) still projects to 123 /
    // 200. The last two rows lie beyond the ends, at z = -40 and 260, and take the end percents.
    struct Row {
        Vec3 world;
        double percent;
    } rows[] = {
        {{3, 1, 123}, 123.0 / 200},
        {{-2.75f, 0, 10}, 0.05},
        {{0, 0, -40}, 0},
        {{5, 5, 260}, 1},
    };
    for (const Row& r : rows) EXPECT_NEAR(r.percent, s.Project(r.world), 1e-6) << r.world.z;
}

TEST_F(SplineTest, ANaNPercentReadsAsTheStart) {
    Spline& s = Line(5);
    for (SplineType type : {SplineType::Linear, SplineType::CatmullRom}) {
        s.SetType(type);
        // Both reference answers are taken before NaN is asked, and 0.6 lies well away from the
        // start, so a lookup that lost its place would show in the last check.
        const Vec3 start = s.EvaluatePosition(0), further = s.EvaluatePosition(0.6);
        ExpectNear(start, s.EvaluatePosition(std::nan("")));
        ExpectNear(start, s.Evaluate(std::nan("")).position);
        ExpectNear(further, s.EvaluatePosition(0.6));  // nor does it spoil the next lookup
    }
}

TEST_F(SplineTest, TravelGoesByDistanceAndStopsAtTheEnds) {
    Spline& s = Line(3);  // length 100
    // Length 100 makes 30 units a change of 0.3, so 0.2 forward gives 0.5 and 0.2 backward would
    // give -0.1 and stops at 0. A negative distance reverses the direction. A start of -1 is first
    // brought to 0, and the 10 units then lead to 0.1.
    struct Row {
        double start, distance;
        SplineDirection dir;
        double want;
    } rows[] = {
        {0.2, 30, SplineDirection::Forward, 0.5},  {0.2, 30, SplineDirection::Backward, 0},
        {0.9, 30, SplineDirection::Forward, 1},    {0.5, -10, SplineDirection::Forward, 0.4},
        {0.5, 10, SplineDirection::Backward, 0.4}, {0.5, 10, SplineDirection::None, 0.5},
        {-1.0, 10, SplineDirection::Forward, 0.1},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(r.want, s.Travel(r.start, r.distance, r.dir), 1e-12)
            << r.start << " " << r.distance;
}

// Percent is a share of the length, not of the point count: uneven spacing still puts
// percent 0.5 halfway along.
TEST_F(SplineTest, PercentFollowsArcLengthWithUnevenPoints) {
    for (SplineType type : {SplineType::Linear, SplineType::CatmullRom}) {
        SCOPED_TRACE(type == SplineType::Linear ? "linear" : "catmull-rom");
        Spline* s = scene().CreateObject("s").AddComponent<Spline>();
        s->SetType(type);
        for (float z : {0.0f, 10.0f, 30.0f, 60.0f, 100.0f}) s->AddPoint({.position = {0, 0, z}});
        // The tolerance is a distance. Over a length of 100, dividing it by 100 turns it into a
        // percent for the point check: 0.05 units becomes 0.0005.
        const float tol = type == SplineType::Linear ? 1e-4f : 0.05f;
        EXPECT_NEAR(100.0, s->CalculateLength(), tol);
        // Point 2 is at z = 30 of 100, hence 0.3; counted by index it would be 2 / 4 = 0.5.
        EXPECT_NEAR(0.3, s->GetPointPercent(2), tol / 100);
        ExpectNear({0, 0, 50}, s->EvaluatePosition(0.5), tol);
        // Percent 0.25 is 25 units along, and 60 more make 85.
        ExpectNear({0, 0, 85}, s->EvaluatePosition(s->Travel(0.25, 60)), tol);
    }
}

// A spline asked in any order answers each percent as one asked for it alone: steps either
// way, jumps, the table's own places, a doubled point, the ends and past them.
TEST_F(SplineTest, AnyOrderOfQuestionsGivesEachPercentsOwnAnswer) {
    // Points 1 and 2 coincide, which makes a stretch of zero length between two different
    // percents' worth of curve; a division by that length would spoil the answers there.
    const std::vector<Vec3> points = {{0, 0, 0},   {3, 0, 40},  {3, 0, 40},
                                      {-5, 2, 90}, {0, 0, 150}, {8, 1, 170}};
    auto make = [&] {
        Spline* s = scene().CreateObject("s").AddComponent<Spline>();
        for (Vec3 p : points) s->AddPoint({.position = p});
        return s;
    };
    // This one spline takes all the questions in turn, while each expected answer comes from a
    // newly made spline that has been asked nothing before.
    Spline& asked = *make();
    std::vector<double> percents;
    for (int i = 0; i <= 120; ++i) percents.push_back(i / 120.0);  // a follower's steps
    for (int i = 120; i >= 0; i -= 7) percents.push_back(i / 120.0);
    for (int i = 0; i < static_cast<int>(points.size()); ++i)
        percents.push_back(asked.GetPointPercent(i));
    // A repeated 0.5 and long jumps both ways try a remembered place, and -0.5 and 1.5 lie outside
    // the range.
    for (double p : {0.9, 0.05, 0.5, 0.5, 1.0, 0.0, -0.5, 1.5}) percents.push_back(p);
    // Comparing bit patterns catches a difference in the last place and tells -0.0 from 0.0, which
    // a tolerance or == would let through.
    auto bits = [](Vec3 v) {
        return std::vector<uint32_t>{engine::BitCast<uint32_t>(v.x), engine::BitCast<uint32_t>(v.y),
                                     engine::BitCast<uint32_t>(v.z)};
    };
    for (double p : percents) {
        SCOPED_TRACE(p);
        const SplineSample got = asked.Evaluate(p);
        const SplineSample want = make()->Evaluate(p);
        EXPECT_EQ(bits(got.position), bits(want.position));
        EXPECT_EQ(bits(got.forward), bits(want.forward));
        EXPECT_EQ(bits(got.up), bits(want.up));
        // The position-only lookup must agree to the bit with the full sample, so callers can use
        // either without a tiny shift.
        EXPECT_EQ(bits(asked.EvaluatePosition(p)), bits(want.position));
    }
}

TEST_F(SplineTest, SmoothCurvePassesItsPointsAndFramesTheObject) {
    Spline* s = scene().CreateObject("s").AddComponent<Spline>();
    const Vec3 pts[] = {{0, 0, 0}, {0, 0, 40}, {30, 0, 70}, {30, 10, 120}};
    for (Vec3 p : pts) s->AddPoint({.position = p});
    // The curve must go through its points and not merely near them, at the percents it reports
    // for them.
    for (int i = 0; i < 4; ++i) ExpectNear(pts[i], s->EvaluatePosition(s->GetPointPercent(i)));
    for (double p : {0.1, 0.45, 0.8}) {
        const SplineSample smp = s->Evaluate(p);
        // The frame is square and the rotation carries the axes onto it.
        EXPECT_NEAR(1, smp.forward.Length(), 1e-5);
        EXPECT_NEAR(0, Vec3::Dot(smp.forward, smp.up), 1e-5);
        EXPECT_NEAR(0, Vec3::Dot(smp.forward, smp.right), 1e-5);
        // The rotation is checked on all three axes: forward alone would not notice a wrong roll
        // about the direction of travel.
        ExpectNear(smp.forward, smp.rotation() * Vec3::Forward(), 1e-4f);
        ExpectNear(smp.up, smp.rotation() * Vec3::Up(), 1e-4f);
        ExpectNear(smp.right, smp.rotation() * Vec3::Right(), 1e-4f);
        // Forward points along the curve.
        const Vec3 ahead = s->EvaluatePosition(p + 1e-4) - s->EvaluatePosition(p - 1e-4);
        // The chord between two places 1e-4 to either side only approximates the tangent, which is
        // why this tolerance is wider than that for the frame.
        ExpectNear(ahead.Normalized(), smp.forward, 2e-3f);
        EXPECT_NEAR(p, s->Project(smp.position), 1e-3);
    }
}

// The spawner reads each point, moves it and writes it back: the other attributes stay,
// and the length table follows the new positions.
TEST_F(SplineTest, PointsWrittenBackKeepTheirAttributesAndRebuildTheTable) {
    Spline* s = scene().CreateObject("s").AddComponent<Spline>();
    // Each attribute gets its own value, so one that is dropped or swapped with another shows up
    // below.
    for (int i = 0; i < 4; ++i)
        s->AddPoint({.position = {static_cast<float>(i * 7), 3, static_cast<float>(i * i)},
                     .normal = {0, 0, 1},
                     .size = 2.5f,
                     .color = {0.1f, 0.2f, 0.3f, 0.4f},
                     .tangent = {1, 2, 3},
                     .tangent2 = {4, 5, 6}});
    // Asking for the length here, before the points move, means a stored length would already
    // exist and must be thrown away by the writes.
    const double bentLength = s->CalculateLength();
    const uint32_t version = s->version();
    for (int i = 0; i < s->PointCount(); ++i) {
        SplinePoint p = s->GetPoint(i);
        // Four points 50 apart on a straight line give the exact length of 150 expected below.
        p.position = {0, 0, static_cast<float>(i) * 50};
        s->SetPoint(i, p);
    }
    // The version is how users of a spline can notice that it changed, so writing points has to
    // give a new one.
    EXPECT_NE(version, s->version());
    EXPECT_NE(bentLength, s->CalculateLength());
    EXPECT_DOUBLE_EQ(150.0, s->CalculateLength());
    const SplinePoint back = s->GetPoint(2);
    EXPECT_EQ((Vec3{0, 0, 1}), back.normal);
    EXPECT_EQ(2.5f, back.size);
    EXPECT_EQ((engine::Color{0.1f, 0.2f, 0.3f, 0.4f}), back.color);
    // The tangents come back just as they were given, although the point's position moved: writing
    // a point does not shift them along with it.
    EXPECT_EQ((Vec3{1, 2, 3}), back.tangent);
    EXPECT_EQ((Vec3{4, 5, 6}), back.tangent2);
    EXPECT_EQ(2.5f, s->Evaluate(0.5).size);
}

TEST_F(SplineTest, EmptyAndSinglePointSplinesAnswerWithoutFault) {
    Spline* empty = scene().CreateObject("e").AddComponent<Spline>();
    EXPECT_EQ(0.0, empty->CalculateLength());
    EXPECT_EQ(0.0, empty->Project({1, 2, 3}));
    // With no length a distance cannot be turned into a percent, so the start comes back
    // unchanged.
    EXPECT_EQ(0.3, empty->Travel(0.3, 10));
    ExpectNear({}, empty->EvaluatePosition(0.5));

    Spline* one = scene().CreateObject("o").AddComponent<Spline>();
    one->AddPoint({.position = {4, 5, 6}});
    EXPECT_EQ(0.0, one->CalculateLength());
    EXPECT_EQ(0.0, one->GetPointPercent(0));
    // With a single point, each percent asked for leads to that point, since there is no curve to
    // move along.
    ExpectNear({4, 5, 6}, one->Evaluate(0.7).position);
}

// ---- Follower ----

TEST_F(SplineTest, FollowerMovesAtItsSpeedAndRaisesEndOnce) {
    Spline& s = Line(3);  // length 100
    SplineFollower& f = Follower(s, 30);
    std::vector<double> ends;
    int applied = 0;
    f.OnEndReached.Subscribe(&ends, [&](double p) { ends.push_back(p); });
    f.OnMotionApplied.Subscribe(&applied, [&] { ++applied; });
    // One second at 30 units per second is 30 of the 100 units, or 0.3. The motion event must also
    // come once per frame, 60 in all.
    Frames(60);
    EXPECT_NEAR(30, f.transform().position().z, 1e-3);
    EXPECT_NEAR(0.3, f.GetPercent(), 1e-5);
    EXPECT_EQ(60, applied);
    EXPECT_TRUE(ends.empty());
    // Another 90 units are asked for with 70 left, so the follower stands on the end for about 40
    // frames. The event must not be raised again in those frames.
    Frames(180);  // 20 units more than the road has left
    EXPECT_NEAR(100, f.transform().position().z, 1e-4);
    ASSERT_EQ(1u, ends.size());
    EXPECT_EQ(1.0, ends[0]);
    // Exact equality is meant: the follower is set on the end, not left a rounding error short of
    // it.
    EXPECT_EQ(1.0, f.GetPercent());
}

TEST_F(SplineTest, FollowerGoingBackRaisesBeginningOnce) {
    struct Row {
        SplineDirection dir;
        float speed;
    } rows[] = {{SplineDirection::Backward, 30}, {SplineDirection::Forward, -30}};
    // Direction and the sign of the speed both reverse the motion, so these two rows must behave
    // alike. From z = 50, one second leads to 20, and the next two ask for 60 more and stop at 0.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.speed);
        Spline& s = Line(3);
        SplineFollower& f = Follower(s, r.speed);
        f.SetDirection(r.dir);
        f.SetPercent(0.5);
        int beginnings = 0, ends = 0;
        f.OnBeginningReached.Subscribe(&beginnings, [&](double p) {
            EXPECT_EQ(0.0, p);
            ++beginnings;
        });
        f.OnEndReached.Subscribe(&ends, [&](double) { ++ends; });
        Frames(60);
        EXPECT_NEAR(20, f.transform().position().z, 1e-3);
        Frames(120);
        EXPECT_NEAR(0, f.transform().position().z, 1e-4);
        EXPECT_EQ(1, beginnings);
        EXPECT_EQ(0, ends);
    }
}

TEST_F(SplineTest, FollowerStaysPutWhenStoppedOrNotFollowing) {
    Spline& s = Line(3);
    SplineFollower& f = Follower(s, 30);
    // A speed is set but following is off, so frames must not move it. The next part tries the
    // opposite: following on, speed 0.
    f.SetFollow(false);
    Frames(10);
    EXPECT_EQ(0.0, f.GetPercent());
    f.SetFollow(true);
    f.SetFollowSpeed(0);
    Frames(10);
    EXPECT_EQ(0.0, f.GetPercent());
    f.SetFollowSpeed(60);
    Frames(10);
    // Ten frames at 60 units per second give 10 units, counted from the start: the idle frames
    // before are not made up for.
    EXPECT_NEAR(10, f.transform().position().z, 1e-3);
}

// The runner's follower runs from the pre-run finish line: follower percent 0 is clip-from.
TEST_F(SplineTest, ClipRangeMapsTheFollowersPercent) {
    Spline& s = Line(5);  // length 200
    SplineFollower& f = Follower(s);
    // The range covers z = 50 to 150. Follower percent 0.5 means 0.25 + 0.5 * 0.5 = 0.5 of the
    // spline, and ClipPercent is the inverse, held to 0..1.
    f.SetClipRange(0.25, 0.75);
    EXPECT_DOUBLE_EQ(0.25, f.UnclipPercent(0));
    EXPECT_DOUBLE_EQ(0.75, f.UnclipPercent(1));
    EXPECT_DOUBLE_EQ(0.5, f.UnclipPercent(0.5));
    EXPECT_DOUBLE_EQ(0.5, f.ClipPercent(0.5));
    EXPECT_DOUBLE_EQ(0.0, f.ClipPercent(0.1));  // outside the range: its nearer end
    EXPECT_DOUBLE_EQ(1.0, f.ClipPercent(0.9));
    struct Row {
        double percent;
        float z;
    } rows[] = {{0, 50}, {0.5, 100}, {1, 150}};
    for (const Row& r : rows) {
        f.SetPercent(r.percent);
        EXPECT_NEAR(r.z, f.transform().position().z, 1e-4) << r.percent;
    }
    // Travel stays inside the range and counts in its own percent.
    EXPECT_NEAR(0.25, f.Travel(0, 25, SplineDirection::Forward), 1e-12);
    EXPECT_EQ(1.0, f.Travel(0.5, 500, SplineDirection::Forward));

    // Percent 0.9 of the range is 0.7 of the spline, z = 140. Thirty frames at 60 would cover 30
    // units, but only 10 remain in the range.
    f.SetPercent(0.9);
    f.SetFollowSpeed(60);
    int ends = 0;
    f.OnEndReached.Subscribe(&ends, [&](double) { ++ends; });
    Frames(30);
    EXPECT_NEAR(150, f.transform().position().z, 1e-4);  // stops at clip-to, not the road's end
    EXPECT_EQ(1, ends);
}

TEST_F(SplineTest, ClipRangeEndingBeforeItStartsIsLoggedAndEmptied) {
    testsupport::LogCapture log;
    Spline& s = Line(3);
    SplineFollower& f = Follower(s);
    f.SetClipRange(0.8, 1.5);
    EXPECT_EQ(1.0, f.clipTo());  // clamped, no complaint
    EXPECT_TRUE(log.lines.empty());
    // The end is pulled up to the start, which leaves an empty range at 0.6 and logs one line. The
    // two ends are not swapped.
    f.SetClipRange(0.6, 0.2);
    EXPECT_EQ(1u, log.lines.size());
    EXPECT_EQ(0.6, f.clipFrom());
    EXPECT_EQ(0.6, f.clipTo());
}

// The spawner puts the runner before the clip start and sets spline, range and offsets: the
// runner must wait there until it moves.
TEST_F(SplineTest, FollowerLeavesItsObjectAloneUntilItFirstMoves) {
    Spline& s = Line(5);  // length 200
    Object& runner = scene().CreateObject("runner");
    // The range starts at 0.2 * 200 = 40, so z = 35 lies 5 units before it.
    runner.transform().SetPosition({0, 0, 35});
    auto* f = runner.AddComponent<SplineFollower>();
    f->SetSpline(&s);
    f->SetClipRange(0.2, 1);
    // Setting an offset places a follower that already holds its object, but here nothing has
    // placed it yet, so even this call must leave the object alone.
    f->SetMotionOffset({0, 0});
    Frames(5);
    ExpectNear({0, 0, 35}, runner.transform().position());
    EXPECT_EQ(0.0, f->GetPercent());  // its spot lies before the range
    f->SetFollowSpeed(6);
    Frames(1);
    // The first step counts from the range's start and not from where the object stood: 40 + 6 /
    // 60 = 40.1.
    ExpectNear({0, 0, 40.1f}, runner.transform().position());
}

TEST_F(SplineTest, FollowerStartsFromTheSpotNearestItsObject) {
    Spline& s = Line(5);  // length 200
    Object& o = scene().CreateObject("collectible");
    // The nearest place is 120 / 200 = 0.6. The object stands 2.75 to the side with no offset set,
    // so a placing would pull it onto the spline and fail the last check.
    o.transform().SetPosition({2.75f, 0, 120});
    auto* f = o.AddComponent<SplineFollower>();
    f->SetSpline(&s);
    Frames(1);
    EXPECT_NEAR(0.6, f->GetPercent(), 1e-9);
    ExpectNear({2.75f, 0, 120}, o.transform().position());  // taken, not moved
}

TEST_F(SplineTest, MotionOffsetIsSidewaysAndUpInTheSplinesFrame) {
    struct Row {
        const char* name;
        Vec3 step;
        Vec2 offset;
        Vec3 want;
        Vec3 facing;
    } rows[] = {
        {"along +z", {0, 0, 50}, {2.75f, 1}, {2.75f, 1, 50}, {0, 0, 1}},
        {"along +z, left lane", {0, 0, 50}, {-2.75f, 0}, {-2.75f, 0, 50}, {0, 0, 1}},
        {"along +x", {50, 0, 0}, {2.75f, 1}, {50, 1, -2.75f}, {1, 0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Spline& s = Line(3, r.step);
        SplineFollower& f = Follower(s);
        // Setting the percent makes the follower hold its object; from then on an offset takes
        // effect without waiting for a frame.
        f.SetPercent(0.5);
        f.SetMotionOffset(r.offset);  // a held object moves at once
        // On the spline along +x, right is -z, so 2.75 to the side becomes z = -2.75. An offset
        // applied in world axes would pass the first two rows and fail this one.
        ExpectNear(r.want, f.transform().position());
        ExpectNear(r.facing, f.transform().forward(), 1e-5f);
    }
}

TEST_F(SplineTest, RotationFollowsDirectionAndOffset) {
    Spline& s = Line(3);
    SplineFollower& f = Follower(s);
    f.SetPercent(0.5);
    // A quarter turn about the up axis carries the facing from +z to +x.
    f.SetRotationOffset({0, 90, 0});
    ExpectNear({1, 0, 0}, f.transform().forward(), 1e-5f);
    f.SetRotationOffset({});
    f.SetDirection(SplineDirection::Backward);
    // The object now faces -z, but the offset of 1 is still measured along the spline's own right,
    // +x. Taken from the object's facing it would land at x = -1.
    f.SetMotionOffset({1, 0});
    ExpectNear({0, 0, -1}, f.transform().forward(), 1e-5f);
    ExpectNear({1, 0, 50}, f.transform().position());  // the offset keeps the spline's side
    // With turning off the object keeps the rotation it has.
    f.SetApplyRotation(false);
    // With rotation on, the new direction would turn the object back to +z at the next placing, so
    // the unchanged facing shows that the switch is respected.
    f.SetDirection(SplineDirection::Forward);
    f.SetPercent(0.7);
    ExpectNear({0, 0, -1}, f.transform().forward(), 1e-5f);
}

// A follower works a placing out again only when what it comes from changed: after any
// change it stands exactly, to the bit, where a new follower with its settings stands.
TEST_F(SplineTest, FollowerPlacesAsANewOneWouldAfterEveryChange) {
    // The argument is the x of the second point, so two calls give roads of different shape built
    // by the same steps.
    auto bent = [&](float bend) {
        Spline* s = scene().CreateObject("road").AddComponent<Spline>();
        for (Vec3 p : {Vec3{0, 0, 0}, Vec3{bend, 2, 40}, Vec3{-5, 0, 80}, Vec3{0, 1, 120}})
            s->AddPoint(SplinePoint{p});
        return s;
    };
    Spline& road = *bent(10);
    Spline& twin = *bent(-12);
    // Equal version numbers are the hard case: a check for changes that compared only the number
    // would take the second road for the first and keep the old placing.
    ASSERT_EQ(road.version(), twin.version()) << "a same-numbered change of another spline";
    SplineFollower& f = Follower(road);
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The steps build on one another: each changes the same follower and leaves its settings for
    // the next.
    const Step steps[] = {
        {"placed", [&] { f.SetPercent(0.3); }},
        {"offset moved",
         [&] {
             f.SetMotionOffset({1.5f, 0.5f});
         }},
        {"turned",
         [&] {
             f.SetRotationOffset({10, 20, 5});
         }},
        {"turned back", [&] { f.SetRotationOffset({}); }},
        {"a step along", [&] { f.Move(5); }},
        {"facing back",
         [&] {
             f.SetDirection(SplineDirection::Backward);
             // A move of zero distance keeps the percent and serves to have the new facing
             // applied.
             f.Move(0);
         }},
        {"on another spline",
         [&] {
             f.SetSpline(&twin);
             f.Move(0);
         }},
        {"the road bent",
         [&] {
             // The follower is on this second road since the previous step, so bending it changes
             // the ground under an unchanged percent. Setting the same offset again must not be
             // skipped as if nothing had changed.
             twin.SetPointPosition(1, {4, 2, 40});
             f.SetMotionOffset(f.motionOffset());
         }},
        {"clipped", [&] { f.SetClipRange(0.1, 0.9); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // The new follower copies the settings and takes its percent last: the percent counts
        // within the clip range, so the range has to be in place before it.
        SplineFollower& g = Follower(*f.spline());
        g.SetDirection(f.direction());
        g.SetClipRange(f.clipFrom(), f.clipTo());
        g.SetRotationOffset(f.rotationOffset());
        g.SetMotionOffset(f.motionOffset());
        g.SetPercent(f.GetPercent());
        EXPECT_TRUE(engine::SameBits(f.transform().position(), g.transform().position()));
        EXPECT_TRUE(engine::SameBits(f.transform().rotation(), g.transform().rotation()));
        // The sample is compared as well as the transform, since it is handed out to callers and
        // could be stale while the object stands right.
        EXPECT_TRUE(engine::SameBits(f.sample().position, g.sample().position));
    }
}

// ---- Positioner ----

TEST_F(SplineTest, PositionerHoldsItsObjectAtItsPercent) {
    Spline& s = Line(3);  // length 100
    auto* pos = scene().CreateObject("gate").AddComponent<SplinePositioner>();
    pos->SetSpline(&s);
    pos->SetPercent(0.4);
    pos->SetMotionOffset({-2.75f, 0.5f});
    // Length 100 puts 0.4 at z = 40, with the offset added. No frame has run: setting a percent or
    // an offset places the object at once.
    ExpectNear({-2.75f, 0.5f, 40}, pos->transform().position());
    pos->SetPercent(1.0);
    ExpectNear({-2.75f, 0.5f, 100}, pos->transform().position());
    // Moving the road moves what stands on it at the next update.
    for (int i = 0; i < s.PointCount(); ++i)
        s.SetPointPosition(i, {10, 0, static_cast<float>(i) * 60});
    // Moving points does not reach the positioner by itself, so until its next update the object
    // keeps its old place.
    ExpectNear({-2.75f, 0.5f, 100}, pos->transform().position());
    Frames(1);
    // The last point is now at z = 2 * 60 = 120 and x = 10, and the offset of -2.75 makes x =
    // 7.25.
    ExpectNear({7.25f, 0.5f, 120}, pos->transform().position());
}

// A sweeping positioner keeps setting the same facing; whatever turned its parent or the
// object itself in between, each placing leaves it facing exactly as a fresh positioner would.
TEST_F(SplineTest, PositionerFacesItsSpotWhateverTurnedItsParentOrItBetweenPlacings) {
    // The slanted line gives a facing other than straight ahead, so a rotation wrongly left at its
    // default would show.
    Spline& s = Line(3, {10, 0, 50});
    const Quat turned = Quat::Euler({0, 30, 5});
    struct Case {
        const char* name;
        std::function<void(SplinePositioner&, Object& parent)> between;
    };
    const Case cases[] = {
        {"nothing", [](SplinePositioner&, Object&) {}},
        {"parent turned",
         [&](SplinePositioner&, Object& o) { o.transform().SetLocalRotation(turned); }},
        {"parent moved",
         [](SplinePositioner&, Object& o) {
             o.transform().SetLocalPosition({1, 2, 3});
         }},
        {"object turned",
         [&](SplinePositioner& p, Object&) { p.transform().SetLocalRotation(turned); }},
        {"moved to another parent",
         [&](SplinePositioner& p, Object&) {
             Object& other = scene().CreateObject("other");
             other.transform().SetLocalRotation(turned);
             p.transform().SetParent(&other.transform(), false);
         }},
        {"rotation offset",
         [](SplinePositioner& p, Object&) {
             p.SetRotationOffset({0, 0, 20});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object& parent = scene().CreateObject("parent");
        parent.transform().SetLocalRotation(Quat::Euler({0, -15, 0}));
        auto* sweep = scene().CreateObject("sweep").AddComponent<SplinePositioner>();
        sweep->transform().SetParent(&parent.transform(), false);
        sweep->SetSpline(&s);
        sweep->SetPercent(0.3);
        // Two placings with an unchanged facing come before the disturbance, so a positioner that
        // skips repeated work has something remembered that could go stale.
        for (float x : {-2.0f, -1.0f}) sweep->SetMotionOffset({x, 0});
        c.between(*sweep, parent);
        // This placing comes after the disturbance and has to notice it, though the facing asked
        // for is the same as before.
        sweep->SetMotionOffset({0.5f, 0});
        auto* fresh = scene().CreateObject("fresh").AddComponent<SplinePositioner>();
        // The parent is read from the swept object because one case moves it to another; both must
        // hang under the same parent for their local rotations to compare.
        fresh->transform().SetParent(sweep->transform().parent(), false);
        fresh->SetRotationOffset(sweep->rotationOffset());
        fresh->SetSpline(&s);
        fresh->SetPercent(0.3);
        fresh->SetMotionOffset({0.5f, 0});
        EXPECT_TRUE(engine::SameBits(sweep->transform().localRotation(),
                                     fresh->transform().localRotation()));
        EXPECT_TRUE(engine::SameBits(sweep->transform().position(), fresh->transform().position()));
    }
}

// Whatever changes the curve, a positioner on it stands on the changed curve after the next
// update, one that was switched off during the change too, while one on another spline stays.
TEST_F(SplineTest, PositionerTakesAnyChangeOfItsSplineAtTheNextUpdate) {
    struct Case {
        const char* name;
        std::function<void(Spline&)> change;
        bool bOffDuringIt;
    };
    const Case cases[] = {
        {"a point moved",
         [](Spline& s) {
             s.SetPointPosition(1, {6, 0, 50});
         },
         false},
        {"a point set",
         [](Spline& s) {
             s.SetPoint(2, SplinePoint{{0, 3, 100}});
         },
         false},
        {"points replaced",
         [](Spline& s) {
             const SplinePoint pts[] = {{{0, 0, 0}}, {{0, 0, 80}}};
             s.SetPoints(pts);
         },
         false},
        {"a point added",
         [](Spline& s) {
             s.AddPoint(SplinePoint{{0, 0, 150}});
         },
         false},
        {"points dropped", [](Spline& s) { s.SetPointCount(2); }, false},
        {"made straight", [](Spline& s) { s.SetType(SplineType::Linear); }, false},
        {"sampled finer", [](Spline& s) { s.SetSampleRate(3); }, false},
        {"a point moved while it was off",
         [](Spline& s) {
             s.SetPointPosition(1, {6, 0, 50});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spline& s = Line(3);
        // Placeholder
        s.SetPointPosition(1, {4, 0, 50});  // bent: how finely it is sampled shows
        Spline& other = Line(3, {0, 0, 30});
        auto* pos = scene().CreateObject("gate").AddComponent<SplinePositioner>();
        auto* still = scene().CreateObject("other").AddComponent<SplinePositioner>();
        pos->SetSpline(&s);
        still->SetSpline(&other);
        // Percent 0.7 lies between points, so a change to a point, the curve type or the sampling
        // can move the spot.
        for (SplinePositioner* p : {pos, still}) p->SetPercent(0.7);
        Frames(1);
        // The second positioner's place is noted before the change, to show later that a change to
        // one spline does not disturb users of another.
        const Vec3 stillAt = still->transform().position();
        if (c.bOffDuringIt) pos->SetEnabled(false);
        c.change(s);
        // In the switched-off case this frame passes without the positioner, so it misses the
        // change and has to find it after it is switched on again.
        Frames(1);
        if (c.bOffDuringIt) pos->SetEnabled(true);
        Frames(1);
        // Asking the spline directly gives the place wanted. No offset is set, so the object must
        // match it to the bit.
        const SplineSample want = s.Evaluate(0.7);
        EXPECT_TRUE(engine::SameBits(pos->transform().position(), want.position));
        EXPECT_TRUE(engine::SameBits(still->transform().position(), stillAt));
    }
}

// An offset taken unplaced leaves the object where it stands, and whatever places it next
// puts it exactly where placing it at once would have: nothing is lost and nothing stale
// comes back over a later setting.
TEST_F(SplineTest, PositionerOffsetsTakenUnplacedShowAtTheNextPlacing) {
    Spline& s = Line(3);  // length 100
    struct Case {
        const char* name;
        std::function<void(SplinePositioner&)> place;
    };
    const Case cases[] = {
        {"placed now", [](SplinePositioner& p) { p.PlaceNow(); }},
        {"percent set", [](SplinePositioner& p) { p.SetPercent(p.GetPercent()); }},
        {"disabled", [](SplinePositioner& p) { p.SetEnabled(false); }},
        {"object put away", [](SplinePositioner& p) { p.object().SetActive(false); }},
        {"road moved",
         [&](SplinePositioner&) {
             // The point is written with the position it already has. That still counts as a
             // change of the road, so the next frame places the object, yet the road keeps its
             // shape for the cases after this one.
             s.SetPointPosition(0, s.GetPointPosition(0));
             Frames(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* lazy = scene().CreateObject("lazy").AddComponent<SplinePositioner>();
        auto* eager = scene().CreateObject("eager").AddComponent<SplinePositioner>();
        // Both start from the same placed state, so a later difference can come only from how the
        // offsets were taken.
        for (SplinePositioner* p : {lazy, eager}) {
            p->SetSpline(&s);
            p->SetPercent(0.4);
            p->SetRotationOffset({0, 15, 0});
            p->SetMotionOffset({-2.5f, 0.5f});
        }
        const Vec3 start = lazy->transform().position();
        // Three offsets in a row leave only the last, 1.75, to be shown; the two before it must
        // leave no trace.
        for (float x : {-1.0f, 0.25f, 1.75f}) {
            lazy->SetMotionOffsetUnplaced({x, 0.5f});
            eager->SetMotionOffset({x, 0.5f});
        }
        // Frames alone must not place the waiting offset: while the road is unchanged, an update
        // has no reason to.
        Frames(2);
        EXPECT_TRUE(lazy->unplaced());
        // The getter gives the new offset at once, even though the object still stands at the old
        // one.
        EXPECT_EQ(lazy->motionOffset(), eager->motionOffset());
        EXPECT_EQ(lazy->transform().position(), start) << "not placed until something asks";
        // Disabling the component or its object counts as a placing too, since no later update
        // would come to show the waiting offset.
        c.place(*lazy);
        c.place(*eager);
        EXPECT_FALSE(lazy->unplaced());
        EXPECT_EQ(lazy->transform().position(), eager->transform().position());
        EXPECT_EQ(lazy->transform().rotation(), eager->transform().rotation());
    }
    // A setting made after an unplaced offset wins; placing later does not bring the old one.
    auto* p = scene().CreateObject("gate").AddComponent<SplinePositioner>();
    p->SetSpline(&s);
    p->SetMotionOffsetUnplaced({3, 0});
    // Setting an offset the usual way places at once and must also end the wait; otherwise
    // PlaceNow would put the object at x = 3.
    p->SetMotionOffset({-1, 0});
    p->PlaceNow();
    ExpectNear({-1, 0, 0}, p->transform().position());
    // Without a spline there is nowhere to go, and so nothing waits.
    auto* loose = scene().CreateObject("loose").AddComponent<SplinePositioner>();
    loose->SetMotionOffsetUnplaced({3, 0});
    EXPECT_FALSE(loose->unplaced());
}

// ---- Nodes ----

class NodeTest : public SplineTest {
  protected:
    // The base constructor has already loaded the scene, so roads can be made here. The side road
    // starts at the road's third point, (0, 0, 100), and runs off diagonally, so the two meet at
    // the junction.
    NodeTest() : road(Line(5)), side(Line(3, {10, 0, 10}, SplineType::Linear, {0, 0, 100})) {
        node = scene().CreateObject("junction").AddComponent<Node>();
        node->AddConnection(road, 2);  // z = 100
        // The order of connections matters to the test that switches roads: it takes index 1 to be
        // the side road.
        node->AddConnection(side, 0);
    }
    // Every pass, as "pointIndex@percent".
    void Record(SplineFollower& f) {
        // A span owns nothing, so each pass is copied out for the test to look at after the
        // handler returns.
        f.OnNodePassed.Subscribe(&passes, [this, &f](std::span<const NodePass> ps) {
            for (const NodePass& p : ps) {
                EXPECT_EQ(f.spline(), &road);
                passes.push_back(p);
            }
        });
    }
    Spline& road;
    Spline& side;
    Node* node = nullptr;
    std::vector<NodePass> passes;
};

TEST_F(NodeTest, FollowerReportsANodeOnceInEachDirection) {
    SplineFollower& f = Follower(road, 60);
    Record(f);
    // At 60 units per second a frame covers one unit, so frame counts read directly as distances:
    // this stops 10 units before the junction.
    Frames(90);  // z 0 -> 90
    EXPECT_TRUE(passes.empty());
    Frames(30);  // -> 120
    ASSERT_EQ(1u, passes.size());
    EXPECT_EQ(node, passes[0].node);
    EXPECT_EQ(2, passes[0].pointIndex);
    // Moving on from 120 to 150 must not report the junction again.
    Frames(30);
    EXPECT_EQ(1u, passes.size());
    f.SetFollowSpeed(-60);
    // From 150 back to 90 crosses the junction once more, and coming from the other side counts as
    // a new pass.
    Frames(60);  // back past z = 100
    ASSERT_EQ(2u, passes.size());
    EXPECT_EQ(node, passes[1].node);
}

TEST_F(NodeTest, StartingOnANodeDoesNotPassIt) {
    SplineFollower& f = Follower(road);
    Record(f);
    f.SetPercent(road.GetPointPercent(2));
    // Leaving the node for z = 105 is not a pass; the next move, from 105 to 95, crosses it and
    // is.
    f.Move(5);
    f.Move(-10);
    ASSERT_EQ(1u, passes.size());  // only coming back over it
}

TEST_F(NodeTest, OneMovePassesSeveralNodesInTheOrderItMeetsThem) {
    Node* second = scene().CreateObject("j2").AddComponent<Node>();
    second->AddConnection(road, 3);
    Node* atEnd = scene().CreateObject("j3").AddComponent<Node>();
    atEnd->AddConnection(road, 4);
    SplineFollower& f = Follower(road);
    Record(f);
    // The road has 200 units, so the move is cut short at the end. The nodes at 100, 150 and 200
    // are all met, the one on the end point included.
    f.Move(500);
    ASSERT_EQ(3u, passes.size());
    EXPECT_EQ(node, passes[0].node);
    EXPECT_EQ(second, passes[1].node);
    EXPECT_EQ(atEnd, passes[2].node);
    passes.clear();
    f.Move(-500);
    // Going back, the order is reversed: 150 before 100. A handler that acts on the first pass
    // relies on this order.
    ASSERT_EQ(2u, passes.size());  // the end point it started on does not count
    EXPECT_EQ(second, passes[0].node);
    EXPECT_EQ(node, passes[1].node);
}

TEST_F(NodeTest, InactiveOrRemovedNodesAreNotReported) {
    SplineFollower& f = Follower(road);
    Record(f);
    node->object().SetActive(false);
    // This crosses z = 100 while the node is inactive. The pass is dropped and not saved up, so
    // after the node is active again only the way back adds one.
    f.Move(150);
    node->object().SetActive(true);
    f.Move(-150);
    EXPECT_EQ(1u, passes.size());
    node->RemoveConnection(road, 2);
    f.Move(150);
    EXPECT_EQ(1u, passes.size());
    // Removing a connection must clear the spline's list as well as the node's; the connection to
    // the side road remains.
    EXPECT_TRUE(road.nodes().empty());
    EXPECT_EQ(1u, node->connections().size());
}

// A junction handler switches the runner onto the side road mid-move, as the game does: the
// move ends there, without an end event from the old spline.
TEST_F(NodeTest, HandlerCanSwitchTheFollowerOntoAnotherSpline) {
    SplineFollower& f = Follower(road);
    // The range now ends exactly on the node, so a single move meets both the node and the end,
    // and the handler has to run before the end is reported.
    f.SetClipRange(0, road.GetPointPercent(2));  // the road "ends" at the junction
    int ends = 0;
    f.OnEndReached.Subscribe(&ends, [&](double) { ++ends; });
    f.OnNodePassed.Subscribe(&passes, [&](std::span<const NodePass> ps) {
        // The connection is copied before the follower is changed, so the lines below do not
        // depend on the list it came from.
        const Node::Connection to = ps[0].node->connections()[1];
        f.SetSpline(to.spline);
        // The narrow range belonged to the old road. It is widened before the percent is set,
        // because the percent counts within the range.
        f.SetClipRange(0, 1);
        f.SetPercent(to.spline->GetPointPercent(to.pointIndex));
    });
    f.Move(150);
    EXPECT_EQ(&side, f.spline());
    EXPECT_EQ(0, ends);
    // The 50 units left over from the move are not carried onto the side road; the follower stands
    // where the handler put it.
    ExpectNear({0, 0, 100}, f.transform().position());
    f.Move(10);
    // The side road has two gaps of about 14.14, so its length is about 28.28 and 10 units come to
    // roughly 0.354.
    EXPECT_NEAR(10 / side.CalculateLength(), f.GetPercent(), 1e-9);
}

TEST_F(NodeTest, DestroyingEitherSideLeavesTheOtherClean) {
    scene().Destroy(side.object());
    // Destroyed objects go at the end of a frame, so one must run before the connection can be
    // expected to be gone.
    Frames(1);
    ASSERT_EQ(1u, node->connections().size());
    EXPECT_EQ(&road, node->connections()[0].spline);
    scene().Destroy(node->object());
    Frames(1);
    EXPECT_TRUE(road.nodes().empty());
}

TEST_F(NodeTest, FollowerOfADestroyedSplineDoesNothing) {
    SplineFollower& f = Follower(side, 10);
    Frames(2);
    scene().Destroy(side.object());
    Frames(1);  // gone at the end of this frame
    // The place is noted after the spline is gone. Five more frames at speed 10 would otherwise
    // carry the object about 0.83 units.
    const Vec3 at = f.transform().position();
    Frames(5);
    EXPECT_EQ(nullptr, f.spline());
    EXPECT_EQ(at, f.transform().position());
}

}  // namespace
