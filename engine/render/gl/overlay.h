#pragma once
// Flat quads drawn over the 3D view: interface images and texts, world labels and sprites,
// laser lines, trails, particles and spline strips. Every one is a quad of four vertices with
// a shape the fragment shader cuts (a glyph's distance field, a rounded rect, an ellipse, a
// soft dot), so a whole pass is one draw. No GL here.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl/vector_icon.h"

namespace engine::gl {

// Ring: outer radius in the half size, half thickness as the radius. Triangle: apex up,
// its corners rounded by the radius. SoftRect: a shadow with the radius at its corners, fading
// to nothing at its edge over twice the fill's amount (it has no fill of its own).
enum class ShapeKind : uint8_t {
    Glyph,
    Solid,
    RoundedRect,
    Ellipse,
    SoftDot,
    Ring,
    Triangle,
    SoftRect
};

// Fill methods as the shader reads them: 0 no fill, then ui::FillMethod + 1.
struct QuadFill {
    float method = 0;
    float amount = 1;     // 0..1
    float origin = 0;     // edge or corner, as ui::Image::fillOrigin
    float clockwise = 1;  // radial fills
};

struct OverlayVertex {
    float x = 0, y = 0, z = 0;  // pixels (z 0) for the interface, world units for the world
    float u = 0, v = 0;         // a glyph's atlas point; else the offset from the quad's centre
    uint8_t r = 255, g = 255, b = 255, a = 255;
    float shape[4] = {};  // kind, half width, half height, corner radius (in u, v units)
    float fill[4] = {};   // QuadFill
};
static_assert(sizeof(OverlayVertex) == 56, "the GL vertex layout reads 56-byte vertices");

// Corners in order bottom-left, bottom-right, top-right, top-left (as the shape sees them).
struct QuadCorners {
    Vec3 p[4];
};

class OverlayBatch {
  public:
    void Clear() { vertices_.clear(); }
    void Append(const OverlayBatch& other) {
        vertices_.insert(vertices_.end(), other.vertices_.begin(), other.vertices_.end());
    }
    // A shape quad: `half` is its half size in the units of its own rect.
    void AddShape(const QuadCorners& corners, Vec2 half, ShapeKind kind, float radius, Color color,
                  const QuadFill& fill = {});
    // The same with a colour at each corner, in corner order.
    void AddShape(const QuadCorners& corners, Vec2 half, ShapeKind kind, float radius,
                  const Color (&colors)[4], const QuadFill& fill = {});
    // A glyph quad with its atlas rect, (u0, v0) at the bottom-left corner.
    void AddGlyph(const QuadCorners& corners, float u0, float v0, float u1, float v1, Color color);

    const std::vector<OverlayVertex>& vertices() const { return vertices_; }
    int quadCount() const { return static_cast<int>(vertices_.size() / 4); }

  private:
    std::vector<OverlayVertex> vertices_;
};

// How a named sprite looks. There are no sprite pictures: each name stands for a shape, a
// tint and an optional mark (text drawn over it), set by the front end for its game.
struct SpriteLook {
    ShapeKind shape = ShapeKind::RoundedRect;
    float cornerRadius = 0.25f;   // rounded rects: share of the shorter half side
    Color tint = Color::White();  // times the image's own colour
    std::string mark;             // drawn centred over the shape; empty for none
    Color markColor = Color::White();
    float markSize = 0.55f;  // share of the shape's height
    bool bold = true;
    VectorIcon icon;    // drawn over the shape, centred and square; empty for none
    float shade = 0;    // 0..1: from this share darker at the bottom to lighter at the top
    float shadow = 0;   // a soft drop shadow this share of the shape's height below it
    bool grey = false;  // the icon in the unusable look
};

class SpriteLooks {
  public:
    SpriteLooks();
    void Set(std::string name, SpriteLook look);
    // For names that start with `prefix` and have no look of their own; the longest prefix wins.
    void SetPrefix(std::string prefix, SpriteLook look);
    // The empty name is a plain block of colour; an unknown name, `fallback`. A name ending in
    // kDisabledSuffix is its base's shape in the one greyed look every unusable button shares.
    const SpriteLook& Find(std::string_view name) const;
    SpriteLook fallback;
    static constexpr std::string_view kDisabledSuffix = "_disabled";
    Color disabledTint{0.42f, 0.45f, 0.53f, 1};
    Color disabledMarkColor{0.75f, 0.77f, 0.82f, 1};

  private:
    mutable std::map<std::string, SpriteLook, std::less<>> greyed_;  // made on first use
    std::map<std::string, SpriteLook, std::less<>> byName_;
    std::vector<std::pair<std::string, SpriteLook>> byPrefix_;
    SpriteLook plain_;
};

uint8_t ToByte(float channel);  // 0..1 to 0..255, clamped and rounded

}  // namespace engine::gl
