#pragma once
// Whether a front end draws this run's frames. What is only ever seen (looks, labels, ropes)
// switches its per-frame work off without one, so headless runs pay nothing for it; nothing
// a rule, a bot or touch picking reads may depend on it.
#include "engine/engine.h"

namespace game {

inline bool FramesDrawn() {
    return engine::Engine::HasCurrent() && engine::Engine::Current().drawn();
}

}  // namespace game
