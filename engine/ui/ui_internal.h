#pragma once
// Shared by the ui .cpp files only: the registries of live canvases, views and event systems,
// and the one layout walk that ray casts, widget lists and draw lists all go through.
#include <type_traits>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/view.h"

namespace engine::ui {
class EventSystem;
}

namespace engine::ui::detail {

// Components join in Awake and leave in OnDestroy, so the lists hold creation order.
std::vector<Canvas*>& Canvases();
std::vector<View*>& Views();
std::vector<EventSystem*>& EventSystems();

template <class T>
void Unregister(std::vector<T*>& list, const T* item) {
    std::erase(list, item);
}

// An element's placement: its pivot sits at `origin` on screen, one of its own units is
// `scale` screen units, and its rect spans min..min+size in its own units (pivot at 0).
struct Frame {
    Vec2 origin;
    Vec2 scale{1, 1};
    Vec2 min;
    Vec2 size;
};
Rect ToScreen(const Frame& f);
Frame CanvasFrame(const Canvas& canvas);
Frame ChildFrame(const Frame& parent, const Object& child);
// The frame of any object under a canvas; false when there is none above it.
bool FrameOf(const Object& object, Frame& out, Canvas** root);

// What an element takes from its ancestors.
struct Inherited {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    const View* view = nullptr;  // the nearest
    bool viewHidden = false;     // some view above is hidden
    bool viewHiding = false;     // some view above is on its way out
};
Inherited Descend(const Inherited& parent, const Object& child);
Inherited InheritedAt(const Object& object);

// The scene's live root canvases of one render mode, screen ones by sort order.
void RootCanvases(const Scene& scene, RenderMode mode, std::vector<Canvas*>& out);

// Visits a canvas's subtree in draw order (parents before children, later siblings later),
// skipping inactive objects and those waiting to be destroyed. A visitor that returns a bool
// says with false that nothing below the object concerns it: the walk leaves that subtree out.
template <class Visit>
void WalkSubtree(Object& object, const Frame& frame, const Inherited& inherited, Visit& visit) {
    if constexpr (std::is_same_v<decltype(visit(object, frame, inherited)), bool>) {
        if (!visit(object, frame, inherited)) return;
    } else {
        visit(object, frame, inherited);
    }
    for (Transform* t : object.transform().children()) {
        Object& child = t->object();
        if (!child.activeSelf() || child.IsDestroyPending()) continue;
        WalkSubtree(child, ChildFrame(frame, child), Descend(inherited, child), visit);
    }
}

template <class Visit>
void WalkCanvases(const Scene& scene, RenderMode mode, Visit&& visit) {
    // The list is kept from walk to walk, so a touch allocates nothing; a walk made inside a
    // walk has its own.
    thread_local std::vector<Canvas*> kept;
    thread_local bool keptInUse = false;
    std::vector<Canvas*> own;
    const bool outer = !keptInUse;
    std::vector<Canvas*>& roots = outer ? kept : own;
    keptInUse = true;
    RootCanvases(scene, mode, roots);
    for (Canvas* c : roots)
        WalkSubtree(c->object(), CanvasFrame(*c), InheritedAt(c->object()), visit);
    if (outer) keptInUse = false;
}

}  // namespace engine::ui::detail
