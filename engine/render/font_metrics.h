#pragma once
// What laying out text needs of a font: advances, kerning and line metrics of two faces. The
// renderer's atlas gives them from the font files; headless runs read a table baked from the
// same files, so both measure a text alike.
#include <cstdint>

namespace engine {

enum class FontFace : uint8_t { Regular, Bold };

// Everything in pixels of the bake size (bakeEm() pixels to the em), y up from the baseline.
struct Glyph {
    float advance = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the quad, padding included
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates, v0 at y1 (the top)
    int index = 0;                         // the source's own glyph number, for kerning
    bool visible = false;                  // a space has no quad
};

struct FontMetrics {
    float ascent = 0;   // above the baseline
    float descent = 0;  // below it, negative
    float lineGap = 0;
    float lineHeight() const { return ascent - descent + lineGap; }
};

class GlyphSource {
  public:
    virtual ~GlyphSource() = default;
    virtual bool baked() const = 0;
    // The glyph for a code point; '?' stands in for one the source lacks.
    virtual const Glyph& Find(FontFace face, uint32_t codepoint) const = 0;
    virtual float Kerning(FontFace face, const Glyph& left, const Glyph& right) const = 0;
    virtual const FontMetrics& metrics(FontFace face) const = 0;
    static constexpr float kBakeEm = 32;  // pixels per em of every glyph source
    float bakeEm() const { return kBakeEm; }
};

// DejaVu Sans (regular) and Quicksand Bold (bold, the display face) as the renderer bakes them,
// without their outlines.
const GlyphSource& BakedFontMetrics();

}  // namespace engine
