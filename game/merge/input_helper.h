#pragma once
// Turns the first finger into tap-down and tap-up for the board, unless it lands on the interface.
#include <string>

#include "engine/core/component.h"
#include "engine/event/event.h"

namespace game {

class InputHelper : public engine::Component {
  public:
    static inline int nLayerUIJoystick = -1;

    engine::Event<> OnTapDown;
    engine::Event<> OnTapUp;

    void Awake() override;
    void Update() override;

    // A finger is down and nothing of the interface but "UI-Joystick" elements is under it.
    static bool IsMouseOrTouchExists();
};

}  // namespace game
