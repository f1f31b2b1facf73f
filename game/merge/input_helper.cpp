/*
 * Polls the first touch each frame and raises one event when it begins clear of blocking interface
 * elements and another when it ends.
 */
#include "game/merge/input_helper.h"

#include <vector>

#include "engine/core/object.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/ui/ui_raycast.h"
#include "game/core/physics_layers.h"

namespace game {

void InputHelper::Awake() {
    nLayerUIJoystick = PhysicsLayer::kUIJoystick;
}

void InputHelper::Update() {
    if (engine::Input::touchCount() == 0) return;
    const engine::Touch& t = engine::Input::GetTouch(0);
    if (t.phase == engine::TouchPhase::Began) {
        if (IsMouseOrTouchExists()) OnTapDown.Raise();
    } else if (t.phase == engine::TouchPhase::Ended) {
        // Raised even if the tap-down was withheld, so listeners must accept an up without a down.
        OnTapUp.Raise();
    }
}

bool InputHelper::IsMouseOrTouchExists() {
    if (engine::Input::touchCount() == 0) return false;
    static std::vector<engine::Object*> hits;  // reused: this runs every frame a finger is down
    engine::ui::RaycastAll(engine::Engine::Current().scene(), engine::Input::GetTouch(0).position,
                           hits);
    // One element on another layer is enough to block; no hits at all means a free tap.
    for (engine::Object* o : hits)
        if (o->layer != nLayerUIJoystick) return false;
    return true;
}

}  // namespace game
