#include "engine/ui/ui_raycast.h"

#include <algorithm>

#include "engine/ui/ui_internal.h"
#include "engine/ui/widgets.h"

namespace engine::ui {

namespace {
// The graphic that makes this object a touch target, if any.
const Graphic* TargetGraphic(const Object& o) {
    // Most hold one graphic or none, which the remembered lookup answers without a cast.
    const Graphic* first = o.GetComponent<Graphic>();
    if (!first) return nullptr;
    if (first->enabled() && first->raycastTarget) return first;
    for (const auto& c : o.components()) {
        const auto* g = dynamic_cast<const Graphic*>(c.get());
        if (g && g->enabled() && g->raycastTarget) return g;
    }
    return nullptr;
}
}  // namespace

void RaycastAll(Scene& scene, Vec2 screenPoint, std::vector<Object*>& out) {
    out.clear();
    // Walk in draw order, then turn the list round: the last drawn is on top.
    detail::WalkCanvases(
        scene, RenderMode::ScreenSpace,
        [&](Object& o, const detail::Frame& f, const detail::Inherited& in) {
            // A hidden or hiding view hides all it holds.
            if (in.viewHidden || in.viewHiding) return false;
            if (in.blocksRaycasts && detail::ToScreen(f).Contains(screenPoint) && TargetGraphic(o))
                out.push_back(&o);
            return true;
        });
    std::reverse(out.begin(), out.end());
}

}  // namespace engine::ui
