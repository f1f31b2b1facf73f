#pragma once
// Ray casts, sphere overlaps and the fixed-step trigger contacts.
//
// Queries read every live collider as it stands at the call (no waiting for a step) and see
// triggers unless told QueryTriggers::Ignore. Results come in a fixed order: the nearest hit,
// ties to the collider that joined the world first; overlaps in the order colliders joined.
//
// Contacts, once per fixed step (frame step 3, after FixedUpdate): every pair of overlapping
// colliders where at least one is a trigger and at least one has a Rigidbody (on its object
// or an ancestor). A pair that was not overlapping in the step before calls
// OnTriggerEnter(other) on each live component of both objects, and of a body's object when
// the collider sits below it; pairs go in the order their colliders joined the world, the
// earlier collider's side first. A pair is remembered until it separates or a collider leaves
// the world, so leaving and coming back enters again. Handlers may enable, disable, add or
// destroy anything; a pair whose collider left before its turn is skipped.
#include <limits>
#include <span>

#include "engine/core/layers.h"
#include "engine/core/math.h"

namespace engine {

class Collider;
class Engine;
class Object;
class Scene;

struct Ray {
    Vec3 origin;
    Vec3 direction;  // any length but zero
    Vec3 GetPoint(float distance) const { return origin + direction.Normalized() * distance; }
};

struct RaycastHit {
    Collider* collider = nullptr;  // valid until the end of the frame; hold a Handle beyond
    Vec3 point;
    Vec3 normal;  // unit, facing the ray
    float distance = 0;
    Object& object() const;
};

enum class QueryTriggers : uint8_t { Collide, Ignore };

namespace Physics {

inline constexpr LayerMask kAllLayers = ~LayerMask{0};
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Nearest collider on a layer in `mask` along the ray, within maxDistance. A collider that
// holds the origin inside is not hit: a gun inside its own body sees past it.
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, RaycastHit& hit,
             QueryTriggers triggers = QueryTriggers::Collide);
bool Raycast(const Ray& ray, float maxDistance, LayerMask mask, RaycastHit& hit,
             QueryTriggers triggers = QueryTriggers::Collide);
// Colliders on a layer in `mask` that touch the sphere, written to `results` until it is
// full; returns how many were written. Allocates nothing.
int OverlapSphere(Vec3 center, float radius, std::span<Collider*> results, LayerMask mask,
                  QueryTriggers triggers = QueryTriggers::Collide);

// Whether two colliders' shapes touch as they stand now: the test the contact step uses,
// for code that needs to know a contact still holds. Layers and triggers are not looked at.
bool Overlaps(const Collider& a, const Collider& b);

// The same against a given scene (the ones above use the running engine's scene).
bool Raycast(Scene& scene, const Ray& ray, float maxDistance, LayerMask mask, RaycastHit& hit,
             QueryTriggers triggers = QueryTriggers::Collide);
int OverlapSphere(Scene& scene, Vec3 center, float radius, std::span<Collider*> results,
                  LayerMask mask, QueryTriggers triggers = QueryTriggers::Collide);

// One fixed step of the scene's contacts. Allocation-free once its buffers have grown.
void Step(Scene& scene);

}  // namespace Physics

// Makes Physics::Step the engine's fixed-step hook. Engine's constructor already does this;
// call it again after replacing the hook to restore physics.
void InstallPhysics(Engine& engine);

}  // namespace engine
