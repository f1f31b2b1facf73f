// DragGesture: the fingers' movement per frame from the engine's input.
#include "engine/input/drag_gesture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/input/input.h"

namespace {

using engine::DragGesture;
using engine::InputState;
using engine::Vec2;

// Feeds made-up touches to an input state and checks the movement a drag gesture reads from it.
// The table test calls Measure by hand: fingers go down, a frame begins, they move, another frame
// begins, and the result is compared. The second test leaves the measuring to a running engine and
// collects what the event hands out. In both, a frame has to begin after the touch calls before
// their movement is read.
TEST(DragGestureTest, TheDeltaIsTheFingersAverageMovementScaledToTheScreen) {
    struct Row {
        const char* name;
        std::function<void(InputState&)> down, move;
        DragGesture::Scale scale;
        int nScreenHeight;
        int nRequiredFingers;
        Vec2 delta;
    };
    auto one = [](InputState& in) { in.TouchDown(0, {100, 100}); };
    auto two = [](InputState& in) {
        in.TouchDown(0, {100, 100});
        in.TouchDown(1, {300, 100});
    };
    auto moveFirst = [](InputState& in) { in.TouchMove(0, {140, 70}); };
    auto moveBoth = [](InputState& in) {
        in.TouchMove(0, {140, 70});
        in.TouchMove(1, {320, 110});
    };
    // Two fingers moving by {40, -30} and {20, 10} average to {30, -10}; with one still, {40, -30}
    // is halved. On a 960 screen the Reference scale is 1920 / 960 = 2, and a height of 0 leaves
    // the delta unscaled.
    const Row rows[] = {
        {"one finger", one, moveFirst, DragGesture::Scale::Pixels, 1920, 0, {40, -30}},
        {"a smaller screen gives more",
         one,
         moveFirst,
         DragGesture::Scale::Reference,
         960,
         0,
         {80, -60}},
        {"the reference screen", one, moveFirst, DragGesture::Scale::Reference, 1920, 0, {40, -30}},
        {"no screen height", one, moveFirst, DragGesture::Scale::Reference, 0, 0, {40, -30}},
        {"one of two still", two, moveFirst, DragGesture::Scale::Pixels, 1920, 0, {20, -15}},
        {"two together", two, moveBoth, DragGesture::Scale::Pixels, 1920, 0, {30, -10}},
        {"needs two, has one", one, moveFirst, DragGesture::Scale::Pixels, 1920, 2, {0, 0}},
        {"needs two, has two", two, moveBoth, DragGesture::Scale::Pixels, 1920, 2, {30, -10}},
        {"held still", one, nullptr, DragGesture::Scale::Pixels, 1920, 0, {0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // New input and gesture for each row, so no finger stays down from the row before.
        InputState in;
        DragGesture g;
        g.scale = r.scale;
        g.requiredFingerCount = r.nRequiredFingers;
        r.down(in);
        in.BeginFrame();
        EXPECT_EQ(g.Measure(in, r.nScreenHeight), (Vec2{0, 0}))
            << "a finger going down moves nothing";
        // The held-still row has no move, and calling an empty std::function would throw.
        if (r.move) r.move(in);
        in.BeginFrame();
        EXPECT_EQ(g.Measure(in, r.nScreenHeight), r.delta);
    }
    InputState none;
    none.BeginFrame();
    EXPECT_EQ(DragGesture{}.Measure(none, 1920), (Vec2{0, 0}));
}

TEST(DragGestureTest, OnDeltaIsRaisedInFramesWithMovementOnly) {
    engine::Engine eng;
    eng.RegisterScene("t", [](engine::Scene&) {});
    eng.LoadScene("t");
    auto* g = eng.scene().CreateObject("Drag").AddComponent<DragGesture>();
    std::vector<Vec2> deltas;
    g->OnDelta.Subscribe(&deltas, [&](Vec2 d) { deltas.push_back(d); });

    eng.input().TouchDown(0, {540, 960});
    eng.Frame(1.0f / 60);
    eng.input().TouchMove(0, {560, 960});
    eng.Frame(1.0f / 60);
    eng.Frame(1.0f / 60);  // held still
    // Moved and lifted before the same frame: the step from {560, 960} to {550, 970} must still be
    // raised as {-10, 10}.
    eng.input().TouchMove(0, {550, 970});
    eng.input().TouchUp(0);
    eng.Frame(1.0f / 60);
    eng.Frame(1.0f / 60);
    EXPECT_EQ(deltas, (std::vector<Vec2>{{20, 0}, {-10, 10}}));
}

}  // namespace
