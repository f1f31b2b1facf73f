#pragma once
// Lists the interface elements under a screen point, topmost first.
//
// Elements are the objects of enabled graphics (images, texts) marked as touch targets on
// active screen-space canvases. Top means drawn last: canvases by sort order (ties by
// creation), inside one a child over its parent and a later sibling over an earlier one.
// Inactive objects, canvas groups that do not block raycasts and views that are hidden or
// hiding take nothing; world-space canvases take no touches.
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Object;
class Scene;
namespace ui {
void RaycastAll(Scene& scene, Vec2 screenPoint, std::vector<Object*>& out);
}  // namespace ui
}  // namespace engine
