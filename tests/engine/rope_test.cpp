// Ropes: ends that follow their targets and a chain that hangs between them.
#include "engine/rope/rope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"

namespace {

using engine::Object;
using engine::Rope;
using engine::RopeConnection;
using engine::Vec3;

constexpr float kDt = 1.0f / 60;

void ExpectNear(Vec3 want, Vec3 got, float tol = 1e-4f) {
    EXPECT_NEAR(want.x, got.x, tol);
    EXPECT_NEAR(want.y, got.y, tol);
    EXPECT_NEAR(want.z, got.z, tol);
}

class RopeTest : public ::testing::Test {
  protected:
    RopeTest() {
        eng.RegisterScene("t", [](engine::Scene&) {});
        eng.LoadScene("t");
        a = &eng.scene().CreateObject("a");
        b = &eng.scene().CreateObject("b");
        a->transform().SetPosition({0, 0, 10});
        b->transform().SetPosition({0, 0, 14});
        // Made the way the spawner does: a rope under the first point, every connection
        // pointed at that point, then the second one handed to the far end.
        rope = eng.scene().CreateObject("rope", &a->transform()).AddComponent<Rope>();
        std::vector<RopeConnection*> connections;
        rope->object().GetComponentsInChildren(connections);
        for (RopeConnection* c : connections) c->SetTarget(&a->transform());
        rope->end().SetTarget(&b->transform());
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng.Frame(kDt);
    }
    float LowestY() const {
        float y = 0;
        for (Vec3 p : rope->points()) y = std::min(y, p.y);
        return y;
    }

    engine::Engine eng;
    Object* a = nullptr;
    Object* b = nullptr;
    Rope* rope = nullptr;
};

TEST_F(RopeTest, HasTwoConnectionsFromTheStart) {
    std::vector<RopeConnection*> connections;
    rope->object().GetComponentsInChildren(connections);
    ASSERT_EQ(2u, connections.size());
    EXPECT_EQ(connections[0], &rope->start());
    EXPECT_EQ(connections[1], &rope->end());
    EXPECT_EQ(&a->transform(), rope->start().target());
    EXPECT_EQ(&b->transform(), rope->end().target());
}

TEST_F(RopeTest, EndsFollowTheirTargetsAndTheMiddleSags) {
    Frames(60);
    ASSERT_EQ(static_cast<size_t>(rope->segmentCount()) + 1, rope->points().size());
    ExpectNear({0, 0, 10}, rope->points().front());
    ExpectNear({0, 0, 14}, rope->points().back());
    EXPECT_LT(LowestY(), -0.3f);  // 10 % slack on 4 units hangs well below the line

    // The far end jumps away, as a sub-character does: the rope goes with it, pulled taut.
    b->transform().SetPosition({3, 2, 30});
    Frames(1);
    ExpectNear({3, 2, 30}, rope->points().back());
    ExpectNear({0, 0, 10}, rope->points().front());
    Frames(30);
    for (Vec3 p : rope->points()) {
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_GE(p.z, 10 - 1e-3f);  // stretched past its length it stays between its ends
        EXPECT_LE(p.z, 30 + 1e-3f);
    }
}

TEST_F(RopeTest, StoppedSimulationFreezesThePoints) {
    Frames(10);
    const std::vector<Vec3> before(rope->points().begin(), rope->points().end());
    rope->SetSimulating(false);
    b->transform().SetPosition({5, 5, 5});
    Frames(10);
    EXPECT_EQ(before, std::vector<Vec3>(rope->points().begin(), rope->points().end()));
    rope->SetSimulating(true);
    Frames(1);
    ExpectNear({5, 5, 5}, rope->points().back());
}

TEST_F(RopeTest, ConnectionWithoutTargetStaysAtItsOwnObject) {
    rope->end().SetTarget(nullptr);
    a->transform().SetPosition({1, 0, 0});
    Frames(1);
    ExpectNear({1, 0, 0}, rope->points().front());
    ExpectNear({1, 0, 0}, rope->points().back());  // the rope object hangs under a
    eng.scene().Destroy(*b);
    rope->end().SetTarget(&b->transform());
    Frames(2);  // the target is gone: back to its own object
    ExpectNear({1, 0, 0}, rope->points().back());
}

}  // namespace
