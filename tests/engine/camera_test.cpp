// Camera maths: world and screen points both ways, rays through screen points, the screen
// size behind the aspect, the matrices the renderer takes, and which camera is the main one.
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"

namespace {

using engine::Camera;
using engine::Engine;
using engine::Projection;
using engine::Quat;
using engine::Vec3;

// Close enough for float maths over a few hundred units.
void ExpectNear(Vec3 a, Vec3 b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

struct View {
    const char* name;
    int width, height;
    Projection projection;
    float sizeOrFov;  // orthographic size or vertical field of view
    Vec3 position, euler;
    float referenceAspect = 0;
};

class CameraTest : public testing::Test {
  protected:
    void Boot(int w, int h) {
        engine::EngineConfig config;
        config.screenWidth = w;
        config.screenHeight = h;
        eng.reset();  // one engine at a time
        eng = std::make_unique<Engine>(std::move(config));
        eng->RegisterScene("t", [](engine::Scene&) {});
        eng->RegisterScene("other", [](engine::Scene&) {});
        eng->LoadScene("t");
    }
    Camera& MakeCamera(Vec3 pos, Vec3 euler, std::string tag = "MainCamera") {
        engine::Object& o = eng->scene().CreateObject("Camera");
        o.tag = std::move(tag);
        o.transform().SetPosition(pos);
        o.transform().SetLocalEulerAngles(euler);
        return *o.AddComponent<Camera>();
    }
    // An engine of the view's screen and its camera.
    Camera& BootView(const View& view) {
        Boot(view.width, view.height);
        Camera& cam = MakeCamera(view.position, view.euler);
        cam.referenceAspect = view.referenceAspect;
        cam.projection = view.projection;
        cam.orthographicSize = view.sizeOrFov;
        cam.fieldOfView = view.sizeOrFov;
        return cam;
    }
    std::unique_ptr<Engine> eng;
};

const View kViews[] = {
    {"board view, ortho 1080x1920",
     1080,
     1920,
     Projection::Orthographic,
     10,
     {0, 11, 2},
     {90, 0, 0}},
    {"run view, persp 1080x1920",
     1080,
     1920,
     Projection::Perspective,
     60,
     {0, 13.5f, -12},
     {38.5f, 0, 0}},
    {"ortho landscape 1920x1080", 1920, 1080, Projection::Orthographic, 4, {3, 2, -5}, {10, 30, 5}},
    {"persp 750x1334, yawed", 750, 1334, Projection::Perspective, 40, {-2, 5, 1}, {20, -70, 0}},
    {"persp square 512x512, rolled", 512, 512, Projection::Perspective, 90, {0, 0, 0}, {0, 0, 30}},
};

constexpr float kNineBySixteen = 9.0f / 16.0f;
constexpr int kTallWidth = 1080, kTallHeight = 2580;

// The views above, and each again framed for 9:16 on a 9:21.5 phone.
std::vector<View> AllViews() {
    std::vector<View> all(std::begin(kViews), std::end(kViews));
    for (View v : kViews) {
        v.width = kTallWidth;
        v.height = kTallHeight;
        v.referenceAspect = kNineBySixteen;
        all.push_back(v);
    }
    return all;
}

// Points spread over the view: centre, corners and edges, near and far.
std::vector<Vec3> ViewportSamples() {
    std::vector<Vec3> out;
    for (float depth : {0.5f, 7.0f, 150.0f})
        for (float u : {0.0f, 0.25f, 0.5f, 1.0f})
            for (float v : {0.0f, 0.6f, 1.0f}) out.push_back({u, v, depth});
    return out;
}

TEST_F(CameraTest, WorldToScreenToWorldRoundTrips) {
    for (const View& view : AllViews()) {
        Camera& cam = BootView(view);
        for (Vec3 vp : ViewportSamples()) {
            Vec3 world = cam.ViewportToWorldPoint(vp);
            Vec3 screen = cam.WorldToScreenPoint(world);
            std::string what = std::string(view.name) + " at viewport (" + std::to_string(vp.x) +
                               ", " + std::to_string(vp.y) + ", " + std::to_string(vp.z) + ")";
            ExpectNear(screen,
                       {vp.x * static_cast<float>(view.width),
                        vp.y * static_cast<float>(view.height), vp.z},
                       0.05f, what);
            ExpectNear(cam.ScreenToWorldPoint(screen), world, 1e-3f * (1 + vp.z), what);
        }
    }
}

// The merge framing's search projects through a projector and must land where the camera
// itself would, to the bit: any drift would move the board and with it touch picking.
TEST_F(CameraTest, ScreenProjectorGivesWorldToScreenPointBitForBit) {
    auto same = [](Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const View& view : AllViews()) {
        Camera& cam = BootView(view);
        std::vector<Vec3> worlds;
        for (Vec3 vp : ViewportSamples()) worlds.push_back(cam.ViewportToWorldPoint(vp));
        const Vec3 fwd = cam.transform().forward();
        worlds.push_back(view.position);                // on the eye plane
        worlds.push_back(view.position - fwd * 3.0f);   // behind the camera
        worlds.push_back(view.position + fwd * 1e-7f);  // nearly on the eye plane
        const Camera::ScreenProjector project = cam.screenProjector();
        for (Vec3 w : worlds) EXPECT_TRUE(same(project(w), cam.WorldToScreenPoint(w))) << view.name;
        // Taken again after a move, it follows the camera.
        cam.transform().SetPosition(view.position + Vec3{1.5f, -2, 0.25f});
        const Camera::ScreenProjector moved = cam.screenProjector();
        for (Vec3 w : worlds)
            EXPECT_TRUE(same(moved(w), cam.WorldToScreenPoint(w))) << view.name << " moved";
    }
}

TEST_F(CameraTest, RayFromScreenPointPassesThroughTheWorldPoint) {
    for (const View& view : kViews) {
        Camera& cam = BootView(view);
        for (Vec3 vp : ViewportSamples()) {
            Vec3 world = cam.ViewportToWorldPoint(vp);
            Vec3 screen = cam.WorldToScreenPoint(world);
            engine::Ray ray = cam.ScreenPointToRay(engine::Vec2{screen.x, screen.y});
            std::string what = std::string(view.name) + " depth " + std::to_string(vp.z);
            EXPECT_NEAR(ray.direction.Length(), 1.0f, 1e-5f) << what;
            // The ray starts on the near plane and reaches the point going forward.
            float along = Vec3::Dot(world - ray.origin, ray.direction);
            ExpectNear(ray.GetPoint(along), world, 1e-3f * (1 + vp.z), what);
            EXPECT_NEAR(cam.WorldToScreenPoint(ray.origin).z, cam.nearClipPlane, 1e-4f) << what;
            if (vp.z > cam.nearClipPlane) {
                EXPECT_GT(along, 0) << what;
            }
        }
    }
}

TEST_F(CameraTest, ScreenCentreLiesOnTheForwardAxis) {
    for (const View& view : kViews) {
        Camera& cam = BootView(view);
        Vec3 fwd = cam.transform().forward();
        float cx = static_cast<float>(view.width) / 2, cy = static_cast<float>(view.height) / 2;
        for (float d : {1.0f, 25.0f})
            ExpectNear(cam.ScreenToWorldPoint({cx, cy, d}), view.position + fwd * d,
                       1e-4f * (1 + d), view.name);
        engine::Ray ray = cam.ScreenPointToRay(engine::Vec2{cx, cy});
        ExpectNear(ray.direction, fwd, 1e-5f, view.name);
        ExpectNear(ray.origin, view.position + fwd * cam.nearClipPlane, 1e-4f, view.name);
        Vec3 ahead = cam.WorldToScreenPoint(view.position + fwd * 9.0f);
        ExpectNear(ahead, {cx, cy, 9}, 1e-2f, view.name);
    }
}

// The board view from above: a 10-unit orthographic size spans 20 units of height and
// 20 × 1080/1920 of width, with +z (away from the player) at the top of the screen.
TEST_F(CameraTest, EdgesOfTheViewFollowSizeAndScreenAspect) {
    Boot(1080, 1920);
    Camera& cam = MakeCamera({0, 11, 2}, {90, 0, 0});
    cam.projection = Projection::Orthographic;
    cam.orthographicSize = 10;
    EXPECT_FLOAT_EQ(cam.aspect(), 0.5625f);
    ExpectNear(cam.WorldToScreenPoint({5.625f, 0, 2}), {1080, 960, 11}, 1e-2f, "right edge");
    ExpectNear(cam.WorldToScreenPoint({0, 0, 12}), {540, 1920, 11}, 1e-2f, "top edge");
    ExpectNear(cam.WorldToScreenPoint({-5.625f, 0, -8}), {0, 0, 11}, 1e-2f, "bottom-left");

    // Perspective: the top edge sits tan(fov/2) × depth above the axis.
    cam.projection = Projection::Perspective;
    cam.fieldOfView = 60;
    float half = std::tan(30.0f * engine::kDeg2Rad) * 11.0f;
    ExpectNear(cam.WorldToScreenPoint({0, 0, 2 + half}), {540, 1920, 11}, 1e-2f, "persp top");
    ExpectNear(cam.WorldToScreenPoint({half * 0.5625f, 0, 2}), {1080, 960, 11}, 1e-2f,
               "persp right");

    // The screen can change size at any time; the next conversion uses the new aspect.
    eng->SetScreenSize(1920, 1080);
    EXPECT_FLOAT_EQ(cam.aspect(), 1920.0f / 1080.0f);
    ExpectNear(cam.WorldToScreenPoint({half * 1920.0f / 1080.0f, 0, 2}), {1920, 540, 11}, 1e-2f,
               "landscape right");
}

TEST_F(CameraTest, PointsBehindTheCameraHaveNegativeDepth) {
    Boot(1080, 1920);
    Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    for (Projection p : {Projection::Perspective, Projection::Orthographic}) {
        cam.projection = p;
        Vec3 s = cam.WorldToScreenPoint({1, 2, -4});
        EXPECT_FLOAT_EQ(s.z, -4);
        EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
        Vec3 onEyePlane = cam.WorldToScreenPoint({1, 1, 0});
        EXPECT_TRUE(std::isfinite(onEyePlane.x) && std::isfinite(onEyePlane.y));
    }
}

// The renderer's matrices must put every point where the conversions say it is.
TEST_F(CameraTest, MatricesAgreeWithScreenConversions) {
    for (const View& view : AllViews()) {
        Camera& cam = BootView(view);
        engine::Mat4 vp = cam.viewProjectionMatrix();
        engine::Mat4 view2world = cam.cameraToWorldMatrix();
        engine::Mat4 world2view = cam.worldToCameraMatrix();
        for (Vec3 sample : ViewportSamples()) {
            Vec3 world = cam.ViewportToWorldPoint(sample);
            Vec3 ndc = vp.MultiplyPoint(world);
            std::string what = std::string(view.name) + " depth " + std::to_string(sample.z);
            EXPECT_NEAR((ndc.x + 1) * 0.5f, sample.x, 1e-4f) << what;
            EXPECT_NEAR((ndc.y + 1) * 0.5f, sample.y, 1e-4f) << what;
            // Eye space looks down -z.
            EXPECT_NEAR(-world2view.MultiplyPoint3x4(world).z, sample.z, 1e-3f * (1 + sample.z))
                << what;
            ExpectNear(view2world.MultiplyPoint3x4(world2view.MultiplyPoint3x4(world)), world,
                       1e-3f * (1 + sample.z), what);
        }
        // Clip depth: the near plane maps to -1 and the far plane to +1.
        Vec3 fwd = cam.transform().forward();
        EXPECT_NEAR(vp.MultiplyPoint(view.position + fwd * cam.nearClipPlane).z, -1, 1e-3f)
            << view.name;
        EXPECT_NEAR(vp.MultiplyPoint(view.position + fwd * cam.farClipPlane).z, 1, 1e-3f)
            << view.name;
        // The general inverse undoes the whole projection.
        Vec3 p = cam.ViewportToWorldPoint({0.3f, 0.8f, 12});
        ExpectNear(vp.Inverse().MultiplyPoint(vp.MultiplyPoint(p)), p, 1e-2f, view.name);
    }
}

// A camera framed for 9:16 keeps the sides a 9:16 screen shows on taller phones (the vertical
// view grows) and keeps the top and bottom on wider screens (the sides grow). Touch rays go
// through the same edges the picture has.
TEST_F(CameraTest, AReferenceAspectKeepsTheSidesOnTallScreensAndTheHeightOnWideOnes) {
    struct Row {
        const char* name;
        int width, height;
        float halfWidth, halfHeight;  // of the view at one unit of depth (persp, fov 60)
    };
    const float t = std::tan(30.0f * engine::kDeg2Rad);
    const Row rows[] = {
        {"9:16", 1080, 1920, t * kNineBySixteen, t},
        {"9:19.5", 1080, 2340, t * kNineBySixteen, t * 2340.0f / 1920.0f},
        {"9:21.5", 1080, 2580, t * kNineBySixteen, t * 2580.0f / 1920.0f},
        {"16:9", 1920, 1080, t * 1920.0f / 1080.0f, t},
    };
    constexpr float kDepth = 11;
    for (const Row& r : rows) {
        for (Projection p : {Projection::Perspective, Projection::Orthographic}) {
            Boot(r.width, r.height);
            Camera& cam = MakeCamera({0, kDepth, 2}, {90, 0, 0});
            cam.referenceAspect = kNineBySixteen;
            cam.projection = p;
            cam.fieldOfView = 60;
            cam.orthographicSize = t * kDepth;  // the same view as the perspective one at depth
            const std::string what =
                std::string(r.name) + (p == Projection::Perspective ? " persp" : " ortho");
            const float w = static_cast<float>(r.width), h = static_cast<float>(r.height);
            const float right = r.halfWidth * kDepth, top = r.halfHeight * kDepth;
            ExpectNear(cam.WorldToScreenPoint({right, 0, 2}), {w, h / 2, kDepth}, 0.05f,
                       what + " right edge");
            ExpectNear(cam.WorldToScreenPoint({0, 0, 2 + top}), {w / 2, h, kDepth}, 0.05f,
                       what + " top edge");

            // A touch at a screen corner lands on the world point drawn there.
            engine::Ray ray = cam.ScreenPointToRay(engine::Vec2{w, 0});
            ASSERT_LT(ray.direction.y, 0) << what;
            const Vec3 ground = ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
            ExpectNear(ground, {right, 0, 2 - top}, 1e-2f, what + " corner ray");
            const Vec3 ndc = cam.viewProjectionMatrix().MultiplyPoint(ground);
            EXPECT_NEAR(ndc.x, 1, 1e-4f) << what;
            EXPECT_NEAR(ndc.y, -1, 1e-4f) << what;

            const float fov = 2 * std::atan(r.halfHeight) / engine::kDeg2Rad;
            EXPECT_NEAR(cam.verticalFieldOfView(), fov, 1e-3f) << what;
            EXPECT_NEAR(cam.verticalOrthographicSize(), top, 1e-3f) << what;
        }
    }
}

// At the reference aspect nothing moves: the same numbers as a camera without one, to the
// bit, so a 9:16 screen picks and draws as it always has.
TEST_F(CameraTest, AtTheReferenceAspectTheViewIsExactlyTheUnframedOne) {
    Boot(1080, 1920);
    Camera& plain = MakeCamera({0, 13.5f, -12}, {38.5f, 0, 0});
    Camera& framed = MakeCamera({0, 13.5f, -12}, {38.5f, 0, 0});
    framed.referenceAspect = kNineBySixteen;
    for (Projection p : {Projection::Perspective, Projection::Orthographic}) {
        plain.projection = framed.projection = p;
        for (Vec3 s : {Vec3{0, 0, 0}, Vec3{1080, 1920, 0}, Vec3{217, 1301, 0}}) {
            const engine::Ray a = plain.ScreenPointToRay(s), b = framed.ScreenPointToRay(s);
            EXPECT_EQ(a.origin, b.origin);
            EXPECT_EQ(a.direction, b.direction);
        }
        EXPECT_EQ(plain.WorldToScreenPoint({3, 1, 7}), framed.WorldToScreenPoint({3, 1, 7}));
        EXPECT_EQ(plain.projectionMatrix().data()[0], framed.projectionMatrix().data()[0]);
        EXPECT_EQ(plain.projectionMatrix().data()[5], framed.projectionMatrix().data()[5]);
    }
    // Without a reference a tall screen keeps the vertical view and loses the sides.
    eng->SetScreenSize(kTallWidth, kTallHeight);
    plain.projection = Projection::Perspective;
    EXPECT_FLOAT_EQ(plain.verticalFieldOfView(), 60);
    EXPECT_GT(framed.verticalFieldOfView(), 60);
}

TEST_F(CameraTest, MainIsTheFirstActiveEnabledTaggedCamera) {
    Boot(1080, 1920);
    EXPECT_EQ(Camera::main(), nullptr);

    Camera& untagged = MakeCamera({}, {}, "Untagged");
    EXPECT_EQ(Camera::main(), &untagged) << "with no tagged camera, the first camera";

    Camera& tagged = MakeCamera({}, {});
    Camera& tagged2 = MakeCamera({}, {});
    EXPECT_EQ(Camera::main(), &tagged);

    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &tagged2);
    tagged.SetEnabled(true);
    tagged.object().SetActive(false);
    EXPECT_EQ(Camera::main(), &tagged2);

    tagged2.object().SetActive(false);
    EXPECT_EQ(Camera::main(), &untagged);

    eng->scene().Destroy(untagged.object());
    EXPECT_EQ(Camera::main(), nullptr) << "a camera on its way out is no longer main";
    eng->Frame(1.0f / 60);
    tagged.object().SetActive(true);
    EXPECT_EQ(Camera::main(), &tagged);
}

TEST_F(CameraTest, MainForgetsCamerasOfAnUnloadedScene) {
    Boot(1080, 1920);
    MakeCamera({}, {});
    ASSERT_NE(Camera::main(), nullptr);
    eng->LoadScene("other");
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& fresh = MakeCamera({}, {});
    EXPECT_EQ(Camera::main(), &fresh);
}

// Without a running engine the camera assumes the portrait reference screen.
TEST(CameraNoEngineTest, UsesTheReferenceScreen) {
    engine::Scene scene("loose");
    Camera* cam = scene.CreateObject("Camera").AddComponent<Camera>();
    EXPECT_EQ(cam->pixelWidth(), 1080);
    EXPECT_EQ(cam->pixelHeight(), 1920);
    ExpectNear(cam->ScreenToWorldPoint({540, 960, 3}), {0, 0, 3}, 1e-5f, "centre");
}

}  // namespace
