#pragma once
// DragGesture: how far the fingers on the screen moved this frame, as one vector.
//
// Each Update it reads the running engine's touches and, when they moved, raises OnDelta with
// their average movement since the last frame (a finger that lies still counts as moving by
// zero, so two fingers of which one moves give half its movement). The delta is in screen
// pixels, or in pixels of a reference screen so that one swipe across the glass gives the same
// delta on every screen size.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/event/event.h"

namespace engine {

class InputState;

// How a direction or displacement is given: in world axes or in an object's own axes.
enum class Space : uint8_t { World = 0, Self = 1 };

class DragGesture : public Component {
  public:
    enum class Scale : uint8_t {
        Pixels,     // screen pixels as they are
        Reference,  // pixels of a screen referenceHeight tall
    };

    Scale scale = Scale::Reference;
    float referenceHeight = 1920;  // pixels; read with Scale::Reference
    // Fingers that must be down for a drag to count; 0 takes any number.
    int requiredFingerCount = 0;

    // Raised in Update in every frame the fingers moved, never with a zero delta.
    Event<Vec2> OnDelta;

    // This frame's delta of `input` on a screen `screenHeight` pixels tall; zero when nothing
    // moved or the finger count does not match.
    Vec2 Measure(const InputState& input, int screenHeight) const;

    void Update() override;
};

}  // namespace engine
