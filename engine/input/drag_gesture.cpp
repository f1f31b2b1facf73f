/*
 * Averages the touch deltas that InputState::BeginFrame computed for this frame and raises the
 * result to subscribers, so it has to run after that call.
 */
#include "engine/input/drag_gesture.h"

#include "engine/engine.h"
#include "engine/input/input.h"

namespace engine {

Vec2 DragGesture::Measure(const InputState& input, int screenHeight) const {
    const int n = input.touchCount();
    if (n == 0 || (requiredFingerCount > 0 && n != requiredFingerCount)) return {};
    Vec2 sum;
    for (int i = 0; i < n; ++i) sum = sum + input.GetTouch(i).deltaPosition;
    // The early return keeps n above zero for this division.
    Vec2 delta = sum * (1.0f / static_cast<float>(n));
    // A screen of no height (a window being resized) leaves the pixels as they are.
    if (scale == Scale::Reference && screenHeight > 0 && referenceHeight > 0)
        delta = delta * (referenceHeight / static_cast<float>(screenHeight));
    return delta;
}

void DragGesture::Update() {
    if (!Engine::HasCurrent()) return;
    Engine& eng = Engine::Current();
    const Vec2 delta = Measure(eng.input(), eng.screenHeight());
    if (delta.x != 0 || delta.y != 0) OnDelta.Raise(delta);
}

}  // namespace engine
