/*
 * Maps points between world, viewport and screen, builds the view and projection matrices, and
 * picks the main camera. Both directions of the mapping rest on HalfExtent, which applies the
 * reference aspect and remembers its last result, while the projection matrix reaches the same
 * framing through the two vertical getters, so a change to one must be made in the other. Cameras
 * enter a shared list in Awake and leave it in OnDestroy or the destructor; main() searches that
 * list in waking order.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/bit_cast.h"
#include "engine/core/float_math.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"

namespace engine {

namespace {

constexpr int kDefaultWidth = 1080;
constexpr int kDefaultHeight = 1920;
constexpr float kMinDepth = 1e-6f;  // keeps points on the eye plane finite

// Woken cameras in the order they woke; Camera::main walks it without allocating.
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

// Does nothing when the camera is not listed, so OnDestroy and the destructor can both call it.
void Forget(Camera* c) {
    auto& all = Cameras();
    all.erase(std::remove(all.begin(), all.end(), c), all.end());
}

}  // namespace

int Camera::pixelWidth() const {
    if (!Engine::HasCurrent()) return kDefaultWidth;
    // At least 1, because aspect() and ScreenToViewportPoint divide by these sizes.
    return std::max(1, Engine::Current().screenWidth());
}

int Camera::pixelHeight() const {
    if (!Engine::HasCurrent()) return kDefaultHeight;
    return std::max(1, Engine::Current().screenHeight());
}

float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

bool Camera::TallerThanReference() const {
    return referenceAspect > 0 && aspect() < referenceAspect;
}

// On a screen narrower than the reference the width is fixed first and the height follows. With a
// 60 degree field, reference 0.5625 and aspect 0.45, h is 0.577, w is 0.577 * 0.5625 = 0.325, and
// the half height becomes 0.325 / 0.45 = 0.722.
Vec2 Camera::HalfExtent() const {
    // Every input of the calculation is part of this key; an input added below but not here would
    // leave a stale extent in use.
    const Lens lens{projection,
                    BitCast<uint32_t>(fieldOfView),
                    BitCast<uint32_t>(orthographicSize),
                    BitCast<uint32_t>(referenceAspect),
                    pixelWidth(),
                    pixelHeight()};
    if (lensKnown_ && lens == lens_) return halfExtent_;
    const float a = aspect();
    const float h = orthographic() ? orthographicSize : Tan(fieldOfView * kDeg2Rad * 0.5f);
    if (TallerThanReference()) {
        const float w = h * referenceAspect;
        halfExtent_ = {w, w / a};
    } else {
        halfExtent_ = {h * a, h};
    }
    lens_ = lens;
    lensKnown_ = true;
    return halfExtent_;
}

float Camera::verticalFieldOfView() const {
    if (!TallerThanReference()) return fieldOfView;
    // Widens the tangent, not the angle: 60 degrees at reference 0.5625 and aspect 0.45 gives
    // 0.577 * 1.25 = 0.722, which is about 71.6 degrees.
    const float t = Tan(fieldOfView * kDeg2Rad * 0.5f) * referenceAspect / aspect();
    return 2 * Atan(t) / kDeg2Rad;
}

float Camera::verticalOrthographicSize() const {
    if (!TallerThanReference()) return orthographicSize;
    return orthographicSize * referenceAspect / aspect();
}

namespace {
// Divides by the half extent to get -1..1 across the view, then shifts to 0..1. Depth passes
// through unchanged, so a caller can tell a point behind the camera by its negative z.
Vec3 EyeToViewport(Vec3 local, Vec2 he, bool ortho) {
    float nx = local.x / he.x, ny = local.y / he.y;
    if (!ortho) {
        float d = local.z;
        // Keeps the sign of the depth, so a point just behind the eye still lands on the mirrored
        // side.
        if (std::fabs(d) < kMinDepth) d = d < 0 ? -kMinDepth : kMinDepth;
        nx /= d;
        ny /= d;
    }
    return {nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, local.z};
}
}  // namespace

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Transform& tr = transform();
    const Vec3 local = tr.rotation().Inverse() * (world - tr.position());
    return EyeToViewport(local, HalfExtent(), orthographic());
}

Camera::ScreenProjector Camera::screenProjector() const {
    const Transform& tr = transform();
    return {tr.position(),  tr.rotation().Inverse(),          HalfExtent(),
            orthographic(), static_cast<float>(pixelWidth()), static_cast<float>(pixelHeight())};
}

Vec3 Camera::ScreenProjector::operator()(Vec3 world) const {
    const Vec3 v = EyeToViewport(inverseRotation * (world - position), halfExtent, orthographic);
    return {v.x * width, v.y * height, v.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    Vec2 he = HalfExtent();
    float nx = viewport.x * 2.0f - 1.0f, ny = viewport.y * 2.0f - 1.0f;
    // Undoes the division by depth in EyeToViewport. In perspective a z of 0 therefore gives the
    // camera's position for any x and y.
    float scale = orthographic() ? 1.0f : viewport.z;
    Vec3 local{nx * he.x * scale, ny * he.y * scale, viewport.z};
    const Transform& tr = transform();
    return tr.position() + tr.rotation() * local;
}

Vec3 Camera::ScreenToViewportPoint(Vec3 screen) const {
    return {screen.x / static_cast<float>(pixelWidth()),
            screen.y / static_cast<float>(pixelHeight()), screen.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 viewport) const {
    return {viewport.x * static_cast<float>(pixelWidth()),
            viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vec3 viewport) const {
    // The incoming z is ignored: the ray starts on the near plane.
    Vec3 v{viewport.x, viewport.y, nearClipPlane};
    Ray ray;
    ray.origin = ViewportToWorldPoint(v);
    if (orthographic()) {
        ray.direction = transform().forward();
    } else {
        Vec2 he = HalfExtent();
        // The direction comes from a point at depth 1, so it does not depend on the near plane's
        // distance.
        Vec3 local{(viewport.x * 2.0f - 1.0f) * he.x, (viewport.y * 2.0f - 1.0f) * he.y, 1};
        ray.direction = (transform().rotation() * local).Normalized();
    }
    return ray;
}

Ray Camera::ScreenPointToRay(Vec3 screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

Mat4 Camera::cameraToWorldMatrix() const {
    // Eye space looks down -z, so flip z after the camera's own frame.
    const Transform& tr = transform();
    return Mat4::Translate(tr.position()) * Mat4::Rotate(tr.rotation()) * Mat4::Scale({1, 1, -1});
}

Mat4 Camera::worldToCameraMatrix() const {
    const Transform& tr = transform();
    // The inverse of cameraToWorldMatrix: each factor inverted and the order reversed; the z flip
    // is its own inverse.
    return Mat4::Scale({1, 1, -1}) * Mat4::Rotate(tr.rotation().Inverse()) *
           Mat4::Translate(-tr.position());
}

Mat4 Camera::projectionMatrix() const {
    if (orthographic())
        return Mat4::Orthographic(verticalOrthographicSize(), aspect(), nearClipPlane,
                                  farClipPlane);
    return Mat4::Perspective(verticalFieldOfView(), aspect(), nearClipPlane, farClipPlane);
}

Camera* Camera::main() {
    const Scene* scene = nullptr;
    if (Engine::HasCurrent() && Engine::Current().HasScene()) scene = &Engine::Current().scene();
    Camera* fallback = nullptr;
    for (Camera* c : Cameras()) {
        // With no current scene the test is skipped and cameras of any scene qualify.
        if (scene && &c->scene() != scene) continue;
        if (!c->isActiveAndEnabled() || c->object().IsDestroyPending()) continue;
        if (c->object().tag == "MainCamera") return c;
        if (!fallback) fallback = c;
    }
    return fallback;
}

void Camera::Awake() {
    // A second Awake must not list the camera twice or move it back in the waking order.
    if (std::find(Cameras().begin(), Cameras().end(), this) == Cameras().end())
        Cameras().push_back(this);
}

void Camera::OnDestroy() {
    Forget(this);
}

Camera::~Camera() {
    Forget(this);
}

}  // namespace engine
