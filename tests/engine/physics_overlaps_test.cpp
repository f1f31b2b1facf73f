// The pair test game code asks to know whether a contact still holds.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace {

using engine::Vec3;

TEST(PhysicsOverlapsTest, TellsWhetherTwoShapesTouchAsTheyStandNow) {
    engine::Engine eng;
    eng.RegisterScene("t", [](engine::Scene&) {});
    eng.LoadScene("t");
    engine::Object& a = eng.scene().CreateObject("box");
    auto* box = a.AddComponent<engine::BoxCollider>();
    box->size = {2, 2, 2};
    engine::Object& b = eng.scene().CreateObject("ball");
    auto* ball = b.AddComponent<engine::SphereCollider>();
    ball->radius = 0.5f;

    struct Row {
        Vec3 ball;
        bool touching;
    };
    // Beside a face, the ball touches within its radius; off a corner the bounds overlap
    // while the shapes do not.
    for (Row r : {Row{{1.4f, 0, 0}, true}, Row{{1.6f, 0, 0}, false}, Row{{1.45f, 1.45f, 0}, false},
                  Row{{1.3f, 1.3f, 0}, true}}) {
        SCOPED_TRACE(r.ball.x);
        b.transform().SetPosition(r.ball);
        EXPECT_EQ(engine::Physics::Overlaps(*box, *ball), r.touching);
        EXPECT_EQ(engine::Physics::Overlaps(*ball, *box), r.touching);
    }
}

}  // namespace
