// Input: touch phases over frames, the mouse that follows the first touch, keys.
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace {

using engine::InputState;
using engine::Key;
using engine::TouchPhase;
using engine::Vec2;

// There is no default case, so a compiler that checks switches over enums can report a phase added
// later. The "?" is reached only by a value outside the listed ones.
const char* PhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        case TouchPhase::Canceled:
            return "Canceled";
    }
    return "?";
}

// What a frame shows: "id:Phase@x,y+dx,dy" per touch, then mouse "M[dhu]@x,y".
std::string Describe(const InputState& in) {
    std::string s;
    // Cuts off the fraction, which keeps the expected strings short. The positions in these tests
    // are whole numbers, so nothing is lost.
    auto num = [](float v) { return std::to_string(static_cast<int>(v)); };
    for (int i = 0; i < in.touchCount(); ++i) {
        const auto& t = in.GetTouch(i);
        s += std::to_string(t.fingerId) + ":" + PhaseName(t.phase) + "@" + num(t.position.x) + "," +
             num(t.position.y) + "+" + num(t.deltaPosition.x) + "," + num(t.deltaPosition.y) + " ";
    }
    s += "M";
    // The letters are independent: a press shows "dh" in its first frame, "h" while held and "u"
    // in the frame of the release.
    if (in.GetMouseButtonDown(0)) s += "d";
    if (in.GetMouseButton(0)) s += "h";
    if (in.GetMouseButtonUp(0)) s += "u";
    s += "@" + num(in.mousePosition().x) + "," + num(in.mousePosition().y);
    return s;
}

// One frame of a scenario. A null `inject` stands for a frame in which no event arrives.
struct FrameStep {
    std::function<void(InputState&)> inject;  // before the frame
    const char* seen;
};

// Sends all steps through one InputState, so a step's expected text depends on the steps before
// it. Events are injected before BeginFrame, which is what makes them visible to the getters.
void Play(const std::vector<FrameStep>& steps, const char* label) {
    InputState in;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].inject) steps[i].inject(in);
        in.BeginFrame();
        // A mismatch doesn't stop the run; the label and the frame number, counted from 1, tell
        // which step failed.
        EXPECT_EQ(Describe(in), steps[i].seen) << label << ", frame " << i + 1;
    }
}

// The ended touch is shown for one frame and then gone, while the mouse keeps the last position,
// as in the closing "M@20,26".
TEST(InputTest, TouchGoesThroughItsPhasesAndIsRemovedAfterEnding) {
    Play(
        {
            {[](InputState& in) {
                 in.TouchDown(0, {10, 20});
             },
             "0:Began@10,20+0,0 Mdh@10,20"},
            {nullptr, "0:Stationary@10,20+0,0 Mh@10,20"},
            {[](InputState& in) {
                 in.TouchMove(0, {15, 20});
             },
             "0:Moved@15,20+5,0 Mh@15,20"},
            {[](InputState& in) {
                 // Two moves in one frame come out as one. The delta runs from the position of the
                 // previous frame, 15,20, to the last one, 20,26, hence 5,6.
                 in.TouchMove(0, {15, 25});
                 in.TouchMove(0, {20, 26});
             },
             "0:Moved@20,26+5,6 Mh@20,26"},
            {nullptr, "0:Stationary@20,26+0,0 Mh@20,26"},
            {[](InputState& in) { in.TouchUp(0); }, "0:Ended@20,26+0,0 Mu@20,26"},
            {nullptr, "M@20,26"},
        },
        "press, hold, drag, release");
}

TEST(InputTest, QuickTapIsSeenGoingDownThenUp) {
    Play(
        {
            {[](InputState& in) {
                 // The move is folded into the Began frame, giving position 6,5 and delta 1,0. The
                 // release is held back one frame, so that game code polling once per frame sees
                 // the press before the release.
                 in.TouchDown(3, {5, 5});
                 in.TouchMove(3, {6, 5});
                 in.TouchUp(3);
             },
             "3:Began@6,5+1,0 Mdh@6,5"},
            {nullptr, "3:Ended@6,5+0,0 Mu@6,5"},
            {nullptr, "M@6,5"},
        },
        "down, move and up between two frames");
    Play(
        {
            {[](InputState& in) {
                 // The same finger goes down again before the first tap has been shown. The second
                 // press must wait for the first tap to end, so four events spread over four
                 // frames and each tap keeps its own position.
                 in.TouchDown(0, {1, 1});
                 in.TouchUp(0);
                 in.TouchDown(0, {2, 2});
                 in.TouchUp(0);
             },
             "0:Began@1,1+0,0 Mdh@1,1"},
            {nullptr, "0:Ended@1,1+0,0 Mu@1,1"},
            {nullptr, "0:Began@2,2+0,0 Mdh@2,2"},
            {nullptr, "0:Ended@2,2+0,0 Mu@2,2"},
            {nullptr, "M@2,2"},
        },
        "a double tap between two frames comes out as two taps");
}

TEST(InputTest, CanceledTouchEndsLikeARelease) {
    Play(
        {
            {[](InputState& in) {
                 // Finger 1 is the only touch and drives the mouse: "first touch" means the first
                 // to go down, not finger id 0. Its cancel also releases the mouse button.
                 in.TouchDown(1, {4, 4});
             },
             "1:Began@4,4+0,0 Mdh@4,4"},
            {[](InputState& in) { in.TouchCancel(1); }, "1:Canceled@4,4+0,0 Mu@4,4"},
            {nullptr, "M@4,4"},
        },
        "cancel");
}

TEST(InputTest, MouseFollowsTheFirstTouchOnly) {
    Play(
        {
            {[](InputState& in) {
                 in.TouchDown(0, {10, 10});
             },
             "0:Began@10,10+0,0 Mdh@10,10"},
            {[](InputState& in) {
                 // The second finger gets its own phases, but the mouse shows no new "d" and stays
                 // at 10,10. Its move and release below don't reach the mouse either.
                 in.TouchDown(1, {50, 50});
             },
             "0:Stationary@10,10+0,0 1:Began@50,50+0,0 Mh@10,10"},
            {[](InputState& in) {
                 in.TouchMove(1, {60, 50});
             },
             "0:Stationary@10,10+0,0 1:Moved@60,50+10,0 Mh@10,10"},
            {[](InputState& in) { in.TouchUp(1); },
             "0:Stationary@10,10+0,0 1:Ended@60,50+0,0 Mh@10,10"},
            {[](InputState& in) { in.TouchUp(0); }, "0:Ended@10,10+0,0 Mu@10,10"},
        },
        "two fingers");
}

TEST(InputTest, EventsForUnknownFingersAreIgnored) {
    Play(
        {
            {[](InputState& in) {
                 // Neither finger has gone down, so no touch appears and the mouse stays at its
                 // initial 0,0.
                 in.TouchMove(7, {1, 1});
                 in.TouchUp(8);
             },
             "M@0,0"},
            {[](InputState& in) {
                 in.TouchDown(0, {3, 3});
                 in.TouchDown(0, {9, 9});  // already down: the first press stands
             },
             "0:Began@3,3+0,0 Mdh@3,3"},
        },
        "unknown fingers");
}

TEST(InputTest, KeyDownLastsOneFrameWhileTheKeyIsHeld) {
    InputState in;
    in.KeyDown(Key::L);
    in.BeginFrame();
    EXPECT_TRUE(in.GetKeyDown(Key::L));
    EXPECT_TRUE(in.GetKey(Key::L));
    EXPECT_FALSE(in.GetKeyDown(Key::W));
    EXPECT_TRUE(in.anyKey());
    // No event came in between: the key-down edge is gone after one frame, while the held state
    // lasts until KeyUp.
    in.BeginFrame();
    EXPECT_FALSE(in.GetKeyDown(Key::L));
    EXPECT_TRUE(in.GetKey(Key::L));
    in.KeyUp(Key::L);
    in.BeginFrame();
    EXPECT_FALSE(in.GetKey(Key::L));
    EXPECT_FALSE(in.anyKey());
    // Pressed and released between two frames: still one frame of key-down.
    in.KeyDown(Key::W);
    in.KeyUp(Key::W);
    in.BeginFrame();
    EXPECT_TRUE(in.GetKeyDown(Key::W));
    // The release takes effect by this frame, so a quick tap doesn't leave the key stuck as held.
    in.BeginFrame();
    EXPECT_FALSE(in.GetKeyDown(Key::W));
    EXPECT_FALSE(in.GetKey(Key::W));
}

// Events go into the engine's own InputState and are read back through the static Input functions,
// with Engine::Frame in between doing what Play does by hand above.
TEST(InputTest, EngineFrameFeedsTheGameFacing) {
    engine::Engine eng;
    eng.RegisterScene("t", [](engine::Scene&) {});
    eng.LoadScene("t");
    eng.input().TouchDown(0, {100, 200});
    eng.input().KeyDown(Key::Escape);
    eng.Frame(1.0f / 60);
    // An assertion that stops the test, because the lines below read touch 0 and need it to exist.
    ASSERT_EQ(engine::Input::touchCount(), 1);
    EXPECT_EQ(engine::Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
    // A touch stands for button 0 only.
    EXPECT_FALSE(engine::Input::GetMouseButtonDown(1));
    EXPECT_EQ(engine::Input::mousePosition(), Vec2(100, 200));
    EXPECT_TRUE(engine::Input::GetKeyDown(Key::Escape));
    // The finger was never lifted, so the touch lives on as Stationary while the key-down edge
    // expires.
    eng.Frame(1.0f / 60);
    EXPECT_FALSE(engine::Input::GetKeyDown(Key::Escape));
    EXPECT_EQ(engine::Input::GetTouch(0).phase, TouchPhase::Stationary);
}

}  // namespace
