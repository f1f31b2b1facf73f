#pragma once
// Whether a front end draws this run's frames. What is only ever seen (looks, labels, ropes)
// switches its per-frame work off without one, so headless runs pay nothing for it; nothing
// a rule, a bot or touch picking reads may depend on it.
#include "engine/core/component.h"
#include "engine/engine.h"

namespace game {

inline bool FramesDrawn() {
    return engine::Engine::HasCurrent() && engine::Engine::Current().drawn();
}

// Switches off, where nothing draws, a component whose every frame is only seen.
inline void OnlyWhereDrawn(engine::Component& c) {
    if (!FramesDrawn()) c.SetEnabled(false);
}

}  // namespace game
