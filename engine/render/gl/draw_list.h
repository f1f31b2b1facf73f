#pragma once
// What one frame draws, read from a scene after LateUpdate: mesh instances grouped into
// batches, the world overlay (lines, trails, particles, sprites, strips, labels, world-space
// canvases) and the screen interface. No GL here: the renderer uploads and draws the result,
// tests and benchmarks read it.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/render/gl/overlay.h"
#include "engine/render/gl/text_layout.h"
#include "engine/render/mat4.h"
#include "engine/render/renderer.h"
#include "engine/ui/widget_query.h"

namespace engine {
class Scene;
class Object;
class MeltDeformer;
class WaveDeformer;
class StrideDeformer;
class BlobShadow;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace engine::gl {

// One drawn mesh: its world matrix (3 rows of an affine 4×4), colour and effect settings.
struct MeshInstance {
    float row0[4], row1[4], row2[4];
    float color[4];
    float melt[4];  // factor (0: none), base, spread, residue
    float wave[4];  // amplitude (0: none), wavelength, phase, dissolve (below 0: none)
    float pose[4];  // stride swing (radians, 0: none), stride phase, bob height, unused
};
static_assert(sizeof(MeshInstance) == 112, "the GL instance layout reads 112-byte instances");

// A run of instances drawn in one call.
struct MeshBatch {
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    bool lit = true;
    bool mirrored = false;  // negative scale: the faces wind the other way
    bool dissolve = false;  // some instance dissolves: the shader that may discard
    bool blended = false;   // see-through: drawn after the opaque ones, far to near
    int first = 0;
    int count = 0;
};

enum class FogKind : uint8_t { Off, Linear, Exponential, ExponentialSquared };

struct FogSettings {
    FogKind kind = FogKind::Off;
    Color color;
    float start = 0, end = 300, density = 0.01f;
};

struct CameraView {
    bool valid = false;  // false: no camera; only the interface is drawn
    Mat4 view, projection, viewProjection;
    Vec3 position, forward, right, up;
    bool orthographic = false;
    LayerMask cullingMask = ~LayerMask{0};
};

struct DrawStats {
    int meshInstances = 0;
    int culled = 0;  // outside the view, past the fog, or scaled to nothing
    int lines = 0, trails = 0, particles = 0, labels = 0, sprites = 0;
    int uiItems = 0;
};

struct FrameDrawData {
    CameraView camera;
    Color clearColor;
    Color skyTop;  // the sky at the top of the view, blending to clearColor at the bottom
    Color ambient{0.2f, 0.2f, 0.2f, 1};
    FogSettings fog;
    std::vector<MeshInstance> instances;
    std::vector<MeshBatch> batches;  // opaque first, then blended ones far to near
    OverlayBatch world;              // depth-tested against the meshes, drawn in order
    OverlayBatch glow;               // added light after the world: beams, flares, sparks
    OverlayBatch screen;             // engine screen pixels, origin bottom-left
    DrawStats stats;
};

class DrawListBuilder {
  public:
    // Fills `out` from the scene, reusing its storage.
    void Build(Scene& scene, const FontAtlas& atlas, const SpriteLooks& looks, FrameDrawData& out);

    // The interface alone (screen-space canvases into `out`, world-space ones into `world`
    // with the camera-free plane mapping): what Build does for the canvas part.
    void BuildInterface(Scene& scene, const FontAtlas& atlas, const SpriteLooks& looks,
                        OverlayBatch& screen, OverlayBatch& world, DrawStats& stats);

  private:
    struct RibbonPoint {
        Vec3 p;
        float width;
        Color color;
    };
    void AddRibbon(const CameraView& cam, OverlayBatch& out);
    // ribbon_ as light: a halo `glow` widths across, the beam, and a white-hot core, each
    // fading to nothing at its edges; a flare `flare` widths across at the last point.
    void AddBeam(const CameraView& cam, float glow, float flare, OverlayBatch& out);
    // One soft layer of a beam: `scale` times each point's width, its colour whitened by
    // `whiten` and its alpha times `alpha` down the middle, clear at the edges.
    void AddSoftRibbon(const CameraView& cam, float scale, float whiten, float alpha,
                       OverlayBatch& out);
    // Instances wait in one list per kind of batch (mesh, lit, mirrored, dissolving), with
    // their depth along the view for ordering.
    struct Sorted {
        float depth;
        int key;
        MeshInstance instance;
    };
    static int KeyOf(PrimitiveMesh mesh, bool lit, bool mirrored, bool dissolve) {
        return ((static_cast<int>(mesh) * 2 + (lit ? 1 : 0)) * 2 + (mirrored ? 1 : 0)) * 2 +
               (dissolve ? 1 : 0);
    }
    static MeshBatch BatchOf(int key, bool blended, int first);
    void Walk(Object& object, const Mat4& parent, const FontAtlas& atlas, const SpriteLooks& looks,
              FrameDrawData& out);
    // Past the end of a linear fog whose colour is the sky's, a thing is drawn as the sky:
    // it need not be drawn at all.
    bool LostInFog(const FrameDrawData& out, Vec3 p, float radius) const;
    // An interface image's face: its shape, with the look's drop shadow and shading.
    static void AddFace(const SpriteLook& look, float x0, float y0, float x1, float y1, Color c,
                        const QuadFill& fill, const Mat4& toSpace, OverlayBatch& out);
    // A sprite look's mark, centred in its shape's box.
    void AddMark(const FontAtlas& atlas, const SpriteLook& look, Color color, const TextBox& box,
                 const Mat4& toSpace, OverlayBatch& out);
    void AddMesh(const Renderer& r, PrimitiveMesh mesh, const Mat4& world, const MeltDeformer* melt,
                 const WaveDeformer* wave, const StrideDeformer* stride, FrameDrawData& out);
    void AddShadow(const BlobShadow& shadow, const Mat4& world);

    static constexpr int kKeys = (static_cast<int>(PrimitiveMesh::Dashes) + 1) * 8;
    std::array<std::vector<Sorted>, kKeys> opaque_;
    std::vector<Sorted> blended_;
    std::array<Vec4, 6> planes_{};
    OverlayBatch strips_, shadows_, lines_, effects_, labels_, worldCanvases_;
    std::vector<ui::DrawItem> items_;
    std::vector<StyledChar> chars_;
    std::vector<StyledChar> rimChars_;  // a label's outline, reused
    std::vector<PlacedGlyph> glyphs_;
    std::vector<RibbonPoint> ribbon_;
    bool fogIsSky_ = false;
    const FrameDrawData* fogFrame_ = nullptr;  // while Build lays out world canvases
    int particleSeed_ = 0;  // systems in walk order, so each scatters its own way
};

// Text under the interface: its glyph quads for a rect in the given units.
void AddTextQuads(const FontAtlas& atlas, std::span<const StyledChar> chars, const TextBox& box,
                  HAlign h, VAlign v, const Mat4& toSpace, OverlayBatch& out,
                  std::vector<PlacedGlyph>& scratch);

}  // namespace engine::gl
