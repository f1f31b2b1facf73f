#pragma once
// Lists the interface elements under a screen point, topmost first.
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Object;
class Scene;
namespace ui {
void RaycastAll(Scene& scene, Vec2 screenPoint, std::vector<Object*>& out);
}  // namespace ui
}  // namespace engine
