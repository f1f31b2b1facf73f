/*
 * Answers glyph, kerning and line-metric queries for two font faces from tables compiled into the
 * program. One shared source is built on first use: it copies each table record into a Glyph, in
 * table order, and later queries binary-search the table and return the copy at the same position.
 * Glyph records must be sorted by code point and kerning pairs by (left, right), or the searches
 * miss entries.
 */
#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "engine/render/font_metrics.h"

namespace engine {

namespace {

struct BakedGlyph {
    uint16_t codepoint;
    float advance, x0, y0, x1, y1;
    bool visible;
};

struct BakedKern {
    uint16_t left, right;  // code points
    float amount;
};

struct BakedFace {
    FontMetrics metrics;
    std::span<const BakedGlyph> glyphs;  // by code point
    std::span<const BakedKern> kerns;    // by (left, right)
};

#include "engine/render/baked_font_metrics_data.inc"

class BakedSource final : public GlyphSource {
  public:
    BakedSource() {
        for (int f = 0; f < 2; ++f) {
            const BakedFace& face = kBakedFaces[f];
            metrics_[f] = face.metrics;
            glyphs_[f].reserve(face.glyphs.size());
            for (const BakedGlyph& b : face.glyphs) {
                Glyph g;
                g.advance = b.advance;
                g.x0 = b.x0;
                g.y0 = b.y0;
                g.x1 = b.x1;
                g.y1 = b.y1;
                g.visible = b.visible;
                g.index = b.codepoint;  // kerning is looked up by code point
                glyphs_[f].push_back(g);
            }
        }
    }
    bool baked() const override { return true; }
    const Glyph& Find(FontFace face, uint32_t codepoint) const override {
        const int f = static_cast<int>(face);
        const std::span<const BakedGlyph> table = kBakedFaces[f].glyphs;
        // Two tries: the code point asked for, then '?', so an unknown character still takes up
        // room in a line.
        for (uint32_t cp : {codepoint, uint32_t{'?'}}) {
            auto it =
                std::lower_bound(table.begin(), table.end(), cp,
                                 [](const BakedGlyph& g, uint32_t c) { return g.codepoint < c; });
            if (it != table.end() && it->codepoint == cp)
                return glyphs_[f][static_cast<size_t>(it - table.begin())];
        }
        // Reached when the face lacks '?' as well: an invisible glyph with no advance, static so
        // that the returned reference stays valid.
        static const Glyph none;
        return none;
    }
    float Kerning(FontFace face, const Glyph& left, const Glyph& right) const override {
        const std::span<const BakedKern> table = kBakedFaces[static_cast<int>(face)].kerns;
        // Packs a pair into one integer that sorts by left, then right: (65, 86) becomes 65 *
        // 65536 + 86 = 4259926.
        const auto key = [](int l, int r) { return (l << 16) | r; };
        const int want = key(left.index, right.index);
        auto it =
            std::lower_bound(table.begin(), table.end(), want,
                             [&](const BakedKern& k, int w) { return key(k.left, k.right) < w; });
        return it != table.end() && key(it->left, it->right) == want ? it->amount : 0;
    }
    const FontMetrics& metrics(FontFace face) const override {
        return metrics_[static_cast<int>(face)];
    }

  private:
    FontMetrics metrics_[2];
    // Parallel to kBakedFaces[f].glyphs: Find uses a table position as an index here.
    std::vector<Glyph> glyphs_[2];
};

}  // namespace

const GlyphSource& BakedFontMetrics() {
    static const BakedSource source;
    return source;
}

}  // namespace engine
