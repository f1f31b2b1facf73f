#pragma once
// A prefab builds a fresh copy of an object (with its children and components) in a scene.
#include <functional>

#include "engine/core/scene.h"

namespace engine {

using Prefab = std::function<Object&(Scene& scene, Transform* parent)>;

inline Object& Instantiate(const Prefab& prefab, Scene& scene, Transform* parent = nullptr) {
    ENGINE_ASSERT(static_cast<bool>(prefab), "Instantiate needs a prefab");
    return prefab(scene, parent);
}

}  // namespace engine
