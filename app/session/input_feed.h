#pragma once
// What a player's hands do on a front end (a mouse, a finger on a page, keys), in one form,
// and the one place it reaches the engine's input: every front end feeds it the same way.
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace session {

struct PlatformInput {
    enum class Kind { Down, Move, Up, Cancel, KeyDown, KeyUp } kind;
    engine::Vec2 position;  // engine screen pixels, origin bottom-left
    engine::Key key = engine::Key::None;
    int finger = 0;
};

// In the order it happened, before the frame that is to answer it.
void Feed(engine::InputState& in, const std::vector<PlatformInput>& events);
void Feed(engine::InputState& in, const PlatformInput& e);

// The page names keys by the engine's own numbers (1 L, 2 W, 3 Escape, 4 Space, 5 Return);
// any other number is no key the game answers.
engine::Key KeyFromNumber(int number);

}  // namespace session
