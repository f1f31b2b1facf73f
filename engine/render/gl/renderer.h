#pragma once
// The OpenGL ES 3.0 renderer both front ends share (the desktop window and the web page): it
// draws a scene from its render data after the frame's LateUpdate. Meshes are drawn
// instanced, one call per primitive and shader; everything flat (lines, trails, particles,
// labels, sprites, world canvases) is one more call, and the interface one more.
//
// Uses only what WebGL2 also has: no buffer mapping, no base-vertex draws, GLSL ES 3.00.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/result.h"
#include "engine/render/gl/backdrop.h"
#include "engine/render/gl/draw_list.h"
#include "engine/render/gl/font_atlas.h"
#include "engine/render/gl/letterbox.h"
#include "engine/render/gl/overlay.h"
#include "engine/render/gl/png_io.h"

namespace engine {
class Scene;
}

namespace engine::gl {

struct RendererConfig {
    std::string regularFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The bold face is the display face: rounded, for titles, numbers and buttons.
    std::string boldFontPath = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";
    // The one directional light: the way its rays travel (world), and its colour.
    Vec3 lightDirection{-0.35f, -1, 0.55f};
    Color lightColor{0.62f, 0.6f, 0.57f, 1};
    // The scene's ambient light (0.2 grey unless set) leaves faces turned from the light
    // nearly black; the flat-coloured look needs them to keep most of their colour.
    float ambientFloor = 0.5f;
    // Around a game that does not fill the framebuffer; plain black unless the front end says.
    BackdropLook backdrop;
};

struct RenderStats {
    int drawCalls = 0;
    int meshBatches = 0;
    int instances = 0;
    int triangles = 0;
    int worldQuads = 0;  // lines, trails, particles, labels, sprites, world canvases
    int screenQuads = 0;
    DrawStats scene;
};

class Renderer {
  public:
    Renderer();
    ~Renderer();  // frees its GL objects: the context must still be current
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Builds the meshes, programs and font atlas. Needs a current ES 3.0 context; fails with
    // the reason when a shader or a font fails.
    Status Init(const RendererConfig& config);
    bool initialized() const;

    // Draws the scene into the default framebuffer: the backdrop outside `viewport`, the scene
    // inside it. The engine's screen size should be the viewport's.
    void Render(Scene& scene, int framebufferWidth, int framebufferHeight,
                const Viewport& viewport);

    const RenderStats& stats() const;    // of the last Render
    const FrameDrawData& frame() const;  // what the last Render drew
    SpriteLooks& sprites();              // set by the front end before the first frame
    const FontAtlas& font() const;

    // The viewport's pixels as RGBA, top row first (as image files keep them).
    std::vector<uint8_t> ReadPixels(const Viewport& viewport) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::gl
