/*
 * Turns each frame's touches into button presses and clicks. Update records a Press when a finger
 * lands on a button and drops it when that finger lifts or is cancelled; ButtonUnder resolves the
 * point at both ends, and a click needs the same button each time. Presses keep handles because a
 * button may be gone before the finger lifts.
 */
#include "engine/ui/event_system.h"

#include "engine/engine.h"
#include "engine/ui/ui_internal.h"
#include "engine/ui/ui_raycast.h"
#include "engine/ui/widgets.h"

namespace engine::ui {

EventSystem::~EventSystem() {
    detail::Unregister(detail::EventSystems(), this);
}

EventSystem* EventSystem::Of(const Scene& scene) {
    for (EventSystem* es : detail::EventSystems())
        if (&es->scene() == &scene) return es;
    return nullptr;
}

EventSystem& EventSystem::Ensure(Scene& scene) {
    if (EventSystem* es = Of(scene)) return *es;
    return *scene.CreateObject("EventSystem").AddComponent<EventSystem>();
}

void EventSystem::Awake() {
    detail::EventSystems().push_back(this);
}

void EventSystem::OnDestroy() {
    detail::Unregister(detail::EventSystems(), this);
}

// Drops the held presses without clicking, so no button keeps its pressed look while Update is not
// running. Going from the back means no erase has to shift entries.
void EventSystem::OnDisable() {
    while (!presses_.empty()) Release(presses_.size() - 1);
}

Button* EventSystem::ButtonUnder(Vec2 screenPoint) {
    // hits_ is a member so its storage is reused from one touch to the next.
    RaycastAll(scene(), screenPoint, hits_);
    if (hits_.empty()) return nullptr;
    // The topmost element answers, through the nearest button above it: a panel over a
    // button keeps the touch from it.
    for (Transform* t = &hits_.front()->transform(); t; t = t->parent())
        if (Button* b = t->object().GetComponent<Button>(); b && b->isActiveAndEnabled()) return b;
    return nullptr;
}

void EventSystem::Release(size_t index) {
    if (Button* b = presses_[index].button.Get()) b->pressed_ = false;
    presses_.erase(presses_.begin() + static_cast<std::ptrdiff_t>(index));
}

void EventSystem::Update() {
    const InputState& input = Engine::Current().input();
    for (int i = 0; i < input.touchCount(); ++i) {
        const Touch& t = input.GetTouch(i);
        // An index equal to the size means this finger holds no button.
        size_t held = presses_.size();
        for (size_t k = 0; k < presses_.size(); ++k)
            if (presses_[k].fingerId == t.fingerId) held = k;
        switch (t.phase) {
            case TouchPhase::Began: {
                if (held < presses_.size()) Release(held);  // a finger id reused
                Button* b = ButtonUnder(t.position);
                if (!b) break;
                presses_.push_back({t.fingerId, Handle<Button>(b)});
                b->pressed_ = true;
                break;
            }
            case TouchPhase::Ended: {
                if (held == presses_.size()) break;
                // The handle is copied and the press released before any event is raised: Release
                // erases the entry, and a handler may itself change presses_, for instance by
                // disabling this component.
                Handle<Button> pressed = presses_[held].button;
                Release(held);
                Button* b = pressed.Get();
                // Whether it may be clicked is asked at release, like the look of the button.
                if (b && ButtonUnder(t.position) == b) {
                    if (b->IsInteractable())
                        b->onClick.Raise();
                    else
                        b->onRefused.Raise();
                }
                break;
            }
            case TouchPhase::Canceled:
                if (held < presses_.size()) Release(held);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                break;
        }
    }
}

}  // namespace engine::ui
