#include "engine/ui/ui_raycast.h"

namespace engine::ui {

// No canvas elements exist yet, so nothing is ever under a point.
void RaycastAll(Scene& /*scene*/, Vec2 /*screenPoint*/, std::vector<Object*>& out) { out.clear(); }

}  // namespace engine::ui
