#pragma once
// Presses buttons from the frame's touches. One per scene; the first canvas creates it.
//
// Each frame (in Update) every touch is looked at in order: a touch that begins over a button
// (the topmost element under it, or an ancestor of that element, is the button) presses it;
// when that touch ends over the same button and the button is interactable then, onClick is
// raised once. Ending elsewhere or being cancelled clicks nothing. Buttons are pressed only
// this way, never by calling their handlers, so scripts and bots press them by touching.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class Object;
class Scene;
namespace ui {

class Button;

class EventSystem : public Component {
  public:
    ~EventSystem() override;

    static EventSystem* Of(const Scene& scene);
    static EventSystem& Ensure(Scene& scene);  // creates an "EventSystem" object when missing

    // The button a touch at this point would press, or null.
    Button* ButtonUnder(Vec2 screenPoint);

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    struct Press {
        int fingerId;
        Handle<Button> button;
    };
    void Release(size_t index);
    std::vector<Press> presses_;
    std::vector<Object*> hits_;
};

}  // namespace ui
}  // namespace engine
