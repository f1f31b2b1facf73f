/*
 * Turns the bytes of two TrueType fonts into glyph metrics and one shared bitmap of signed
 * distances. Bake runs in two passes: the first loads each face, records advances and renders
 * distance bitmaps, the second packs these into the atlas and writes quads and texture coordinates
 * back into the glyphs. Find and Kerning then answer from the stored faces, in pixels at the bake
 * size. Before a face is baked they return an empty glyph and zero.
 */
#include "engine/render/gl/font_atlas.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <unordered_map>

namespace engine::gl {

struct FontAtlas::Face {
    std::vector<uint8_t> bytes;  // stbtt reads the font in place
    stbtt_fontinfo info{};
    float scale = 0;  // font units to bake pixels
    std::unordered_map<uint32_t, Glyph> glyphs;
    Glyph missing;
};

namespace {

struct Bitmap {
    int face = 0;
    uint32_t codepoint = 0;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    std::vector<uint8_t> pixels;
    int atlasX = 0, atlasY = 0;
};

// Printable ASCII and Latin-1's signs (no accented letters: the game's texts are English),
// kept few so the bake stays quick where the page waits for it.
bool InBakedRange(uint32_t cp) {
    return (cp >= 32 && cp < 127) || (cp >= 160 && cp < 192) || cp == 0xD7 || cp == 0xF7;
}

}  // namespace

FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;

Status FontAtlas::Bake(std::vector<uint8_t> regular, std::vector<uint8_t> bold) {
    std::vector<uint8_t>* sources[2] = {&regular, &bold};
    const char* names[2] = {"regular", "bold"};
    std::vector<Bitmap> bitmaps;
    for (int f = 0; f < 2; ++f) {
        auto face = std::make_unique<Face>();
        face->bytes = std::move(*sources[f]);
        // The empty check comes first so stbtt never reads from an empty buffer; -1 joins stbtt's
        // own failure value.
        const int offset =
            face->bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(face->bytes.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&face->info, face->bytes.data(), offset))
            return Fail(std::string("the ") + names[f] + " font is not a TrueType font");
        face->scale = stbtt_ScaleForMappingEmToPixels(&face->info, kBakeEm);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &gap);
        metrics_[f] = {static_cast<float>(ascent) * face->scale,
                       static_cast<float>(descent) * face->scale,
                       static_cast<float>(gap) * face->scale};
        for (uint32_t cp = 32; cp < 256; ++cp) {
            if (!InBakedRange(cp)) continue;
            const int index = stbtt_FindGlyphIndex(&face->info, static_cast<int>(cp));
            // Index 0 means the font has no such character. Leaving it out of the map lets Find
            // fall back to '?', while the space stays for its advance.
            if (index == 0 && cp != 32) continue;
            Glyph g;
            g.index = index;
            int advance = 0, bearing = 0;
            stbtt_GetGlyphHMetrics(&face->info, index, &advance, &bearing);
            g.advance = static_cast<float>(advance) * face->scale;
            face->glyphs[cp] = g;
            Bitmap b;
            b.face = f;
            b.codepoint = cp;
            // The edge is stored as 128, matching kEdge, and each pixel of distance is worth 128 /
            // 4 = 32, so the value falls to 0 just at the padding's outer rim, 4 pixels outside
            // the glyph.
            unsigned char* sdf = stbtt_GetGlyphSDF(&face->info, face->scale, index, kPadding, 128,
                                                   128.0f / static_cast<float>(kPadding), &b.w,
                                                   &b.h, &b.xoff, &b.yoff);
            if (!sdf) continue;  // nothing to draw (a space)
            b.pixels.assign(sdf, sdf + static_cast<size_t>(b.w) * static_cast<size_t>(b.h));
            stbtt_FreeSDF(sdf, nullptr);
            bitmaps.push_back(std::move(b));
        }
        faces_[f] = std::move(face);
    }

    // Shelves, tallest first, in a 1024-wide atlas as tall as it needs (a power of two).
    std::vector<Bitmap*> order;
    for (Bitmap& b : bitmaps) order.push_back(&b);
    // With the tallest first, a shelf's first glyph sets its height and later ones waste little
    // space.
    std::stable_sort(order.begin(), order.end(),
                     [](const Bitmap* a, const Bitmap* b) { return a->h > b->h; });
    constexpr int kWidth = 1024;
    int x = 1, y = 1, shelf = 0;
    for (Bitmap* b : order) {
        // One free pixel stays around every glyph so filtering doesn't pick up a neighbour. At x =
        // 993 a 30 wide glyph still fits (993 + 30 + 1 = 1024); at 994 it starts a new shelf.
        if (x + b->w + 1 > kWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        b->atlasX = x;
        b->atlasY = y;
        x += b->w + 1;
        shelf = std::max(shelf, b->h);
    }
    // For example y = 200 with a 60 high shelf needs 261 rows, so 64 doubles up to 512.
    int height = 64;
    while (height < y + shelf + 1) height *= 2;
    // baked() tests this width, so a first bake that fails on either face leaves it false.
    width_ = kWidth;
    height_ = height;
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
    const float fw = static_cast<float>(width_), fh = static_cast<float>(height_);
    for (const Bitmap& b : bitmaps) {
        for (int row = 0; row < b.h; ++row)
            std::copy_n(b.pixels.begin() + static_cast<std::ptrdiff_t>(row * b.w), b.w,
                        pixels_.begin() +
                            static_cast<std::ptrdiff_t>((b.atlasY + row) * width_ + b.atlasX));
        Glyph& g = faces_[b.face]->glyphs[b.codepoint];
        g.visible = true;
        g.x0 = static_cast<float>(b.xoff);
        g.x1 = static_cast<float>(b.xoff + b.w);
        // stbtt measures y downwards from the baseline, glyph quads upwards: yoff = -20 and h = 26
        // give y1 = 20 and y0 = -6. Row 0 is the bitmap's top, so v0 belongs to y1.
        g.y1 = static_cast<float>(-b.yoff);
        g.y0 = static_cast<float>(-b.yoff - b.h);
        g.u0 = static_cast<float>(b.atlasX) / fw;
        g.u1 = static_cast<float>(b.atlasX + b.w) / fw;
        g.v0 = static_cast<float>(b.atlasY) / fh;
        g.v1 = static_cast<float>(b.atlasY + b.h) / fh;
    }
    for (auto& face : faces_) {
        // Copied only now, once '?' has its quad and texture coordinates.
        auto q = face->glyphs.find('?');
        if (q != face->glyphs.end()) face->missing = q->second;
    }
    return Status::Ok();
}

const Glyph& FontAtlas::Find(FontFace face, uint32_t codepoint) const {
    // Static, because the function returns a reference.
    static const Glyph none;
    const Face* f = faces_[static_cast<int>(face)].get();
    if (!f) return none;
    auto it = f->glyphs.find(codepoint);
    return it != f->glyphs.end() ? it->second : f->missing;
}

float FontAtlas::Kerning(FontFace face, const Glyph& left, const Glyph& right) const {
    const Face* f = faces_[static_cast<int>(face)].get();
    // Works on glyph indices, so a character replaced by '?' is kerned as '?'.
    if (!f || left.index == 0 || right.index == 0) return 0;
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&f->info, left.index, right.index)) *
           f->scale;
}

Result<std::vector<uint8_t>> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail("cannot read " + path);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace engine::gl
