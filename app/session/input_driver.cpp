/*
 * Gestures become a queue of one-frame steps that the public calls append to and the frame loop
 * takes from the front. TakeStep pops a step and turns it into a platform event, and BeforeFrame
 * feeds that event to the engine. A gesture asked for while another is queued plays after it.
 */
#include "app/session/input_driver.h"

#include "engine/engine.h"

namespace session {

void InputDriver::Down(engine::Vec2 at) {
    steps_.push_back({Step::Kind::Down, at});
}
void InputDriver::MoveTo(engine::Vec2 at) {
    steps_.push_back({Step::Kind::Move, at});
}
void InputDriver::Up() {
    steps_.push_back({Step::Kind::Up, {}});
}

void InputDriver::Wait(int frames) {
    for (int i = 0; i < frames; ++i) steps_.push_back({Step::Kind::Idle, {}});
}

void InputDriver::Tap(engine::Vec2 at) {
    Down(at);
    Up();
}

void InputDriver::Drag(engine::Vec2 from, engine::Vec2 to, int moveFrames) {
    Down(from);
    for (int i = 1; i <= moveFrames; ++i) {
        // With moveFrames 8, t runs 0.125, 0.25 and so on to exactly 1, so the last move lands on
        // `to`.
        float t = static_cast<float>(i) / static_cast<float>(moveFrames);
        MoveTo(from + (to - from) * t);
    }
    Wait(1);
    Up();
}

void InputDriver::BeforeFrame() {
    PlatformInput input;
    if (TakeStep(input)) Feed(eng_.input(), input);
}

bool InputDriver::TakeStep(PlatformInput& input) {
    if (steps_.empty()) return false;
    const Step s = steps_.front();
    steps_.pop_front();
    switch (s.kind) {
        case Step::Kind::Down:
            input = {PlatformInput::Kind::Down, s.at, engine::Key::None, kFinger};
            return true;
        case Step::Kind::Move:
            input = {PlatformInput::Kind::Move, s.at, engine::Key::None, kFinger};
            return true;
        case Step::Kind::Up:
            input = {PlatformInput::Kind::Up, {}, engine::Key::None, kFinger};
            return true;
        case Step::Kind::Idle:
            // An idle step is popped like the others: it uses up its frame and gives no input.
            break;
    }
    return false;
}

}  // namespace session
