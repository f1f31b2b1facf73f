#pragma once
// Keeps a view controller on its view's visibility progress for as long as both live, shown
// or not, so a view shown in the middle of an event still reaches its controller.
#include "engine/core/object.h"
#include "engine/event/connection.h"
#include "engine/ui/view.h"

namespace game {

template <class Controller>
class ViewLink {
  public:
    // Takes the controller's own object's view when none was set.
    void Bind(Controller& owner, engine::ui::View*& view) {
        if (!view) view = owner.object().template GetComponent<engine::ui::View>();
        if (!view) return;
        connection_ =
            view->OnVisibilityProgress.Subscribe(&owner, &Controller::OnVisibilityChanged);
    }
    void Unbind() { connection_.Close(); }

  private:
    engine::ScopedConnection connection_;
};

// The progress ends as the controllers read them: fully shown and settled, fully hidden.
inline bool ReachedShown(const engine::ui::View* view, float f) {
    return view && f == 1 && view->IsVisible();
}
inline bool ReachedHidden(const engine::ui::View* view, float f) {
    return view && f == 0 && view->IsHidden();
}

}  // namespace game
