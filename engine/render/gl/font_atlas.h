#pragma once
// Two faces of one font (regular and bold) baked at start into one single-channel atlas of
// signed distances, so a glyph stays sharp at any size: the shader cuts it at the edge value.
// No GL here; the renderer uploads pixels().
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine::gl {

enum class FontFace : uint8_t { Regular, Bold };

// Everything in pixels of the bake size (bakeEm() pixels to the em), y up from the baseline.
struct Glyph {
    float advance = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the quad, padding included
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates, v0 at y1 (the top)
    int index = 0;                         // the font's own glyph number, for kerning
    bool visible = false;                  // a space has no quad
};

struct FontMetrics {
    float ascent = 0;   // above the baseline
    float descent = 0;  // below it, negative
    float lineGap = 0;
    float lineHeight() const { return ascent - descent + lineGap; }
};

class FontAtlas {
  public:
    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Bakes printable ASCII and Latin-1's signs of both faces; the bytes are kept for kerning.
    // False with the reason when a face cannot be read.
    bool Bake(std::vector<uint8_t> regular, std::vector<uint8_t> bold, std::string* error);
    bool baked() const { return width_ > 0; }

    // The glyph for a code point; '?' stands in for one the atlas lacks.
    const Glyph& Find(FontFace face, uint32_t codepoint) const;
    float Kerning(FontFace face, const Glyph& left, const Glyph& right) const;
    const FontMetrics& metrics(FontFace face) const { return metrics_[static_cast<int>(face)]; }
    float bakeEm() const { return kBakeEm; }
    // The distance value at a glyph's edge, 0..1 (the shader's cut).
    static constexpr float kEdge = 128.0f / 255.0f;

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }  // width × height, row 0 first

    static constexpr float kBakeEm = 32;  // pixels per em in the atlas
    static constexpr int kPadding = 4;    // distance field margin around each glyph, pixels

  private:
    struct Face;
    std::unique_ptr<Face> faces_[2];
    FontMetrics metrics_[2];
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

// Reads a whole file; false with the reason when it cannot be read.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out, std::string* error);

}  // namespace engine::gl
