#pragma once
// Two faces of one font (regular and bold) baked at start into one single-channel atlas of
// signed distances, so a glyph stays sharp at any size: the shader cuts it at the edge value.
// No GL here; the renderer uploads pixels().
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/result.h"
#include "engine/render/font_metrics.h"

namespace engine::gl {

using engine::FontFace;
using engine::FontMetrics;
using engine::Glyph;

class FontAtlas : public GlyphSource {
  public:
    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Bakes printable ASCII and Latin-1's signs of both faces; the bytes are kept for kerning.
    // Fails with the reason when a face cannot be read.
    Status Bake(std::vector<uint8_t> regular, std::vector<uint8_t> bold);
    bool baked() const override { return width_ > 0; }

    // The glyph for a code point; '?' stands in for one the atlas lacks.
    const Glyph& Find(FontFace face, uint32_t codepoint) const override;
    float Kerning(FontFace face, const Glyph& left, const Glyph& right) const override;
    const FontMetrics& metrics(FontFace face) const override {
        return metrics_[static_cast<int>(face)];
    }
    // The distance value at a glyph's edge, 0..1 (the shader's cut).
    static constexpr float kEdge = 128.0f / 255.0f;

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }  // width × height, row 0 first

    static constexpr int kPadding = 4;  // distance field margin around each glyph, pixels

  private:
    struct Face;
    std::unique_ptr<Face> faces_[2];
    FontMetrics metrics_[2];
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

// Reads a whole file; fails with the reason when it cannot be read.
Result<std::vector<uint8_t>> ReadFileBytes(const std::string& path);

}  // namespace engine::gl
