/*
 * Platform events are passed one by one, in list order, to the matching call on the engine's
 * input, and numbers from a page are checked before they become keys.
 */
#include "app/session/input_feed.h"

namespace session {

void Feed(engine::InputState& in, const std::vector<PlatformInput>& events) {
    for (const PlatformInput& e : events) Feed(in, e);
}

void Feed(engine::InputState& in, const PlatformInput& e) {
    switch (e.kind) {
        case PlatformInput::Kind::Down:
            in.TouchDown(e.finger, e.position);
            break;
        case PlatformInput::Kind::Move:
            in.TouchMove(e.finger, e.position);
            break;
        case PlatformInput::Kind::Up:
            in.TouchUp(e.finger);
            break;
        case PlatformInput::Kind::Cancel:
            in.TouchCancel(e.finger);
            break;
        case PlatformInput::Kind::KeyDown:
            in.KeyDown(e.key);
            break;
        case PlatformInput::Kind::KeyUp:
            in.KeyUp(e.key);
            break;
    }
}

engine::Key KeyFromNumber(int number) {
    // None and Count are both shut out, so the cast below sees only numbers strictly between them;
    // 0, negatives and anything from Count up give None.
    if (number <= static_cast<int>(engine::Key::None) ||
        number >= static_cast<int>(engine::Key::Count))
        return engine::Key::None;
    return static_cast<engine::Key>(number);
}

}  // namespace session
