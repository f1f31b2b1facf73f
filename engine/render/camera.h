#pragma once
// The camera: how the world maps onto the screen. The game converts touches to world points
// and world points to screen points through it; the renderer takes its matrices.
//
// Screen points are pixels from the bottom-left corner of the engine's screen, with z the
// distance in front of the camera along its forward axis. Viewport points are the same with
// x and y in 0..1. The camera looks along its transform's forward (+z) with its up (+y) up;
// the transform's scale plays no part.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/physics/physics.h"  // Ray
#include "engine/render/mat4.h"

namespace engine {

enum class Projection : uint8_t { Perspective, Orthographic };

class Camera : public Component {
  public:
    Projection projection = Projection::Perspective;
    float orthographicSize = 5;  // world units from the view's centre to its top edge
    float fieldOfView = 60;      // degrees, vertical
    // Above 0: the aspect (width / height) the view is framed for. A screen taller than it keeps
    // the reference's horizontal extent and sees more above and below, so nothing at the sides
    // is cut; a wider one keeps the vertical extent (fieldOfView, orthographicSize) and sees
    // more at the sides. 0: the vertical extent holds on every screen.
    float referenceAspect = 0;
    float nearClipPlane = 0.3f;  // world units in front of the camera
    float farClipPlane = 1000;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    LayerMask cullingMask = ~LayerMask{0};  // layers drawn

    bool orthographic() const { return projection == Projection::Orthographic; }
    void SetOrthographic(bool ortho) {
        projection = ortho ? Projection::Orthographic : Projection::Perspective;
    }

    // The engine's screen (1080×1920 when no engine runs); aspect = width / height.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    // What this screen shows: the vertical field of view in degrees and the orthographic half
    // height, after referenceAspect.
    float verticalFieldOfView() const;
    float verticalOrthographicSize() const;

    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;  // z: distance in front of the camera
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;
    // From the near clip plane through the screen point, away from the camera; the
    // direction is unit length.
    Ray ScreenPointToRay(Vec3 screen) const;
    Ray ScreenPointToRay(Vec2 screen) const {
        return ScreenPointToRay(Vec3{screen.x, screen.y, 0});
    }
    Ray ViewportPointToRay(Vec3 viewport) const;

    // WorldToScreenPoint from the pose and screen of the moment it was taken: projecting many
    // points from one pose pays for the pose, the lens and the screen once. Stale once the
    // camera moves or the screen changes.
    struct ScreenProjector {
        Vec3 position;
        Quat inverseRotation;
        Vec2 halfExtent;
        bool orthographic = false;
        float width = 1, height = 1;
        Vec3 operator()(Vec3 world) const;
    };
    ScreenProjector screenProjector() const;

    // World to eye space (GL: the eye looks down -z), eye to clip space, and both.
    Mat4 worldToCameraMatrix() const;
    Mat4 cameraToWorldMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    // The first active, enabled camera tagged "MainCamera" in the engine's scene; failing
    // that, the first active, enabled camera there; else null. First means first woken.
    static Camera* main();

    void Awake() override;
    void OnDestroy() override;
    ~Camera() override;

  private:
    // Half the view's extent at one unit of depth (perspective) or in world units (ortho).
    Vec2 HalfExtent() const;
    // The last extent and what it was worked out from: projecting many points would otherwise
    // take a tangent each.
    struct Lens {
        Projection projection;
        uint32_t fieldOfView, orthographicSize, referenceAspect;  // the floats' bits
        int width, height;
        bool operator==(const Lens&) const = default;
    };
    mutable Lens lens_{};
    mutable Vec2 halfExtent_;
    mutable bool lensKnown_ = false;
    // Screens taller than the reference grow the vertical extent by this much.
    bool TallerThanReference() const;
};

}  // namespace engine
