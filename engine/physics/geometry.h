#pragma once
// Shape tests in world space, shared by the queries and the contact step. Internal to the
// physics module (tests reach it directly); game code uses physics.h.
//
// Two shape forms cover every collider: a rounded segment (a sphere when both ends meet, a
// capsule otherwise) and an oriented box. Touching counts as overlapping.
#include "engine/core/math.h"

namespace engine::geom {

// Every point within r of the segment a-b.
struct Round {
    Vec3 a, b;
    float r = 0;
};

// Centre, unit axes and half extents along them.
struct Obb {
    Vec3 c;
    Vec3 u[3] = {Vec3::Right(), Vec3::Up(), Vec3::Forward()};
    Vec3 e;
};

struct Aabb {
    Vec3 min, max;
};

Aabb BoundsOf(const Round& s);
Aabb BoundsOf(const Obb& b);    // b.c -/+ HalfSizeOf(b)
Vec3 HalfSizeOf(const Obb& b);  // of its world box: what its axes and extents alone give
inline bool Overlaps(const Aabb& p, const Aabb& q) {
    return p.min.x <= q.max.x && q.min.x <= p.max.x && p.min.y <= q.max.y && q.min.y <= p.max.y &&
           p.min.z <= q.max.z && q.min.z <= p.max.z;
}

// Whether the ray's stretch [0, maxDistance] passes through the box; `invDir` holds 1 / dir
// per axis (infinite along axes the ray does not move on).
bool RayMeetsAabb(Vec3 origin, Vec3 invDir, float maxDistance, const Aabb& box);

// Ray hits: `dir` is unit length; a hit lies within [0, maxDistance]. A shape that holds the
// origin strictly inside is not hit, so a ray cast from within a body sees past it.
struct RayHit {
    float t = 0;
    Vec3 normal;
};
bool RayRound(Vec3 origin, Vec3 dir, float maxDistance, const Round& s, RayHit& hit);
bool RayObb(Vec3 origin, Vec3 dir, float maxDistance, const Obb& b, RayHit& hit);

float SqDistPointSegment(Vec3 p, Vec3 a, Vec3 b);
float SqDistSegmentSegment(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2);
float SqDistSegmentObb(Vec3 a, Vec3 b, const Obb& box);

bool Overlaps(const Round& s, const Round& t);
bool Overlaps(const Round& s, const Obb& b);
bool Overlaps(const Obb& p, const Obb& q);  // separating axes: 3 + 3 faces, 9 edge pairs

}  // namespace engine::geom
