// Headless runs measure texts with a table baked from the font files; it must be the very
// font the renderer draws with, or a text said to fit could overflow on screen.
// VOLTRUN_WRITE_FONT_TABLE=engine/render/baked_font_metrics_data.inc rewrites the table.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/font_metrics.h"
#include "engine/render/gl/text_layout.h"
#include "font_fixture.h"

namespace {

using desktoptest::BakedFont;
using engine::FontFace;
using engine::Glyph;
using engine::GlyphSource;

// Hexadecimal notation (%a) gives the float's exact bits, where rounded decimals could read back
// as a neighbouring value; the tests below compare with EXPECT_EQ and count on that. 0.5 is
// written as 0x1p-1f, the trailing f making it a float literal.
std::string Hex(float v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%af", static_cast<double>(v));
    return buf;
}

// The code points the atlas holds: every other one reads as its '?'.
std::vector<uint32_t> AtlasCodepoints(const GlyphSource& atlas, FontFace face) {
    std::vector<uint32_t> out;
    // A code point the atlas lacks comes back as its '?' glyph, so this index marks the absent
    // ones. The real '?' carries the same index, hence its test by code point in the loop.
    const int missing = atlas.Find(face, '?').index;
    for (uint32_t cp = 32; cp < 256; ++cp)
        if (cp == '?' || atlas.Find(face, cp).index != missing) out.push_back(cp);
    return out;
}

// Writes the glyph and kerning arrays of both faces first and kBakedFaces last, because that array
// names the others and they must be declared before it.
void WriteTable(const GlyphSource& atlas, const std::string& path) {
    std::ofstream out(path);
    out << "// DejaVu Sans and Quicksand Bold as the renderer's atlas bakes them, written by\n"
           "// tests/desktop/baked_font_metrics_test.cpp (VOLTRUN_WRITE_FONT_TABLE): do not "
           "edit.\n";
    // Indexed by the same f that is cast to FontFace, so the order here must follow the enum's
    // values.
    const char* names[2] = {"Regular", "Bold"};
    for (int f = 0; f < 2; ++f) {
        const auto face = static_cast<FontFace>(f);
        const std::vector<uint32_t> cps = AtlasCodepoints(atlas, face);
        out << "constexpr BakedGlyph k" << names[f] << "Glyphs[] = {\n";
        for (uint32_t cp : cps) {
            const Glyph& g = atlas.Find(face, cp);
            out << "    {" << cp << ", " << Hex(g.advance) << ", " << Hex(g.x0) << ", " << Hex(g.y0)
                << ", " << Hex(g.x1) << ", " << Hex(g.y1) << ", " << (g.visible ? "true" : "false")
                << "},\n";
        }
        out << "};\nconstexpr BakedKern k" << names[f] << "Kerns[] = {\n";
        // Pairs are ordered, left glyph then right, so both (l, r) and (r, l) are looked up.
        for (uint32_t l : cps)
            for (uint32_t r : cps) {
                const float k = atlas.Kerning(face, atlas.Find(face, l), atlas.Find(face, r));
                // Pairs without kerning are left out to keep the table short. Whoever reads the
                // table must therefore take a missing pair as 0, which the pair test checks.
                if (k != 0) out << "    {" << l << ", " << r << ", " << Hex(k) << "},\n";
            }
        out << "};\n";
    }
    out << "constexpr BakedFace kBakedFaces[2] = {\n";
    for (int f = 0; f < 2; ++f) {
        const auto& m = atlas.metrics(static_cast<FontFace>(f));
        out << "    {{" << Hex(m.ascent) << ", " << Hex(m.descent) << ", " << Hex(m.lineGap)
            << "}, k" << names[f] << "Glyphs, k" << names[f] << "Kerns},\n";
    }
    out << "};\n";
}

TEST(BakedFontMetrics, MatchTheAtlasGlyphForGlyphAndPairForPair) {
    const GlyphSource& atlas = BakedFont();
    ASSERT_TRUE(atlas.baked());
    // Writing changes the source file, not the table already compiled into this run: the
    // comparisons below still use the old one until the next build.
    if (const char* path = std::getenv("VOLTRUN_WRITE_FONT_TABLE")) WriteTable(atlas, path);
    const GlyphSource& table = engine::BakedFontMetrics();
    for (FontFace face : {FontFace::Regular, FontFace::Bold}) {
        EXPECT_EQ(table.metrics(face).ascent, atlas.metrics(face).ascent);
        EXPECT_EQ(table.metrics(face).descent, atlas.metrics(face).descent);
        EXPECT_EQ(table.metrics(face).lineGap, atlas.metrics(face).lineGap);
        // 0x2014 and 300 are not baked: both read them as '?'.
        std::vector<uint32_t> cps = AtlasCodepoints(atlas, face);
        // 31 lies just below the first code point AtlasCodepoints tries, so the lower edge of the
        // table is checked too.
        for (uint32_t cp : {31u, 127u, 300u, 0x2014u}) cps.push_back(cp);
        for (uint32_t cp : cps) {
            const Glyph& a = atlas.Find(face, cp);
            const Glyph& b = table.Find(face, cp);
            EXPECT_EQ(a.advance, b.advance) << cp;
            EXPECT_EQ(a.x0, b.x0) << cp;
            EXPECT_EQ(a.y1, b.y1) << cp;
            EXPECT_EQ(a.visible, b.visible) << cp;
        }
        int pairs = 0;
        for (uint32_t l : cps)
            for (uint32_t r : cps) {
                const float ka = atlas.Kerning(face, atlas.Find(face, l), atlas.Find(face, r));
                const float kb = table.Kerning(face, table.Find(face, l), table.Find(face, r));
                // An assert, not an expectation: with some hundred code points there are over ten
                // thousand pairs, and one wrong table would flood the log.
                ASSERT_EQ(ka, kb) << l << " " << r;
                pairs += ka != 0;
            }
        EXPECT_GT(pairs, 100);  // DejaVu kerns: a table without pairs would measure wrong
    }
}

// Glyphs and pairs can match while a layout still differs, so whole texts go through LayoutText
// with both sources and must agree to the bit.
TEST(BakedFontMetrics, LayOutTextsExactlyAsTheAtlasDoes) {
    using engine::gl::HAlign;
    using engine::gl::VAlign;
    // Chosen for kerned neighbours (AV, WA), for tags that change weight and size within a text,
    // and for a line break.
    const char* texts[] = {"LEVEL 1",     "<b>START LEVEL</b>",         "HOLD & SLIDE",
                           "AVATAR WAVE", "<size=150%>$1.2K</size> x2", "NEXT GUN 60%\nline two"};
    for (const char* text : texts)
        for (float width : {0.0f, 60.0f, 400.0f}) {
            std::vector<engine::gl::StyledChar> chars;
            // Parsed once and laid out twice, so a difference can come from the glyph source
            // alone.
            engine::gl::ParseRichText(text, true, engine::Color::White(), 37, chars);
            std::vector<engine::gl::PlacedGlyph> ga, gb;
            const engine::gl::TextBox box{10, 20, width, 90, true};
            const auto a =
                engine::gl::LayoutText(BakedFont(), chars, box, HAlign::Center, VAlign::Middle, ga);
            const auto b = engine::gl::LayoutText(engine::BakedFontMetrics(), chars, box,
                                                  HAlign::Center, VAlign::Middle, gb);
            EXPECT_EQ(a.width, b.width) << text;
            EXPECT_EQ(a.height, b.height) << text;
            EXPECT_EQ(a.lines, b.lines) << text;
            EXPECT_EQ(a.x, b.x) << text;
            EXPECT_EQ(a.y, b.y) << text;
            // Must stop here on a mismatch, since the loop below indexes gb by the size of ga.
            ASSERT_EQ(ga.size(), gb.size()) << text;
            for (size_t i = 0; i < ga.size(); ++i) EXPECT_EQ(ga[i].x0, gb[i].x0) << text;
        }
}

}  // namespace
