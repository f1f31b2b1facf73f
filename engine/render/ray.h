#pragma once
// A half-line: where it starts and the unit direction it runs along.
#include "engine/core/math.h"

namespace engine {

struct Ray {
    Vec3 origin;
    Vec3 direction = Vec3::Forward();  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
