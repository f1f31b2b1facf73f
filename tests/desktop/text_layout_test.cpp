// Rich text and its layout: the mark-up the interface writes, UTF-8, alignment in a box,
// wrapping at spaces, lines sized by their largest character; and the baked atlas itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/gl/text_layout.h"
#include "font_fixture.h"

namespace {

using desktoptest::BakedFont;
using engine::Color;
using engine::gl::HAlign;
using engine::gl::LayoutText;
using engine::gl::ParseRichText;
using engine::gl::PlacedGlyph;
using engine::gl::StyledChar;
using engine::gl::TextBox;
using engine::gl::VAlign;

std::string Codepoints(const std::vector<StyledChar>& chars) {
    std::string s;
    for (const StyledChar& c : chars) s += c.codepoint < 128 ? static_cast<char>(c.codepoint) : '#';
    return s;
}

TEST(RichText, ReadsColourSizeAndBoldAndLeavesUnknownTagsAsText) {
    const Color white = Color::White();
    struct Row {
        const char* text;
        bool rich;
        const char* visible;  // what is drawn ('#' for a code point past ASCII)
    };
    const Row rows[] = {
        {"$1.2K", true, "$1.2K"},
        {"<color='white'>Game</color>: 1", true, "Game: 1"},
        {"<color=#ff000080>a</color>b", true, "ab"},
        {"<size=20>big</size> <b>bold</b> <i>it</i>", true, "big bold it"},
        {"a<x>b", true, "a<x>b"},              // unknown tag: printed
        {"1 < 2 > 0", true, "1 < 2 > 0"},      // comparisons are not tags
        {"a<color=red", true, "a<color=red"},  // unclosed: printed
        {"<b>x</b>", false, "<b>x</b>"},       // mark-up off: all text
        {"caf\xc3\xa9", true, "caf#"},         // UTF-8
        {"\xff!", true, "#!"},                 // a broken byte is one stand-in character
    };
    std::vector<StyledChar> out;
    for (const Row& r : rows) {
        ParseRichText(r.text, r.rich, white, 10, out);
        EXPECT_EQ(Codepoints(out), r.visible) << r.text;
    }

    ParseRichText("<color=#ff000080>a<color=cyan>b</color>c</color>d", true, {1, 1, 1, 0.5f}, 10,
                  out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].color, (Color{1, 0, 0, 0.5f * 0.5019608f}));  // its alpha times the text's
    EXPECT_EQ(out[1].color, (Color{0, 1, 1, 0.5f}));
    EXPECT_EQ(out[2].color, out[0].color);  // the inner colour closed: back to the outer one
    EXPECT_EQ(out[3].color, (Color{1, 1, 1, 0.5f}));

    ParseRichText("a<size=30>b<size=50%>c</size></size>d<b>e</b>", true, white, 10, out);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0].size, 10);
    EXPECT_EQ(out[1].size, 30);
    EXPECT_EQ(out[2].size, 15);
    EXPECT_EQ(out[3].size, 10);
    EXPECT_FALSE(out[3].bold);
    EXPECT_TRUE(out[4].bold);
    EXPECT_EQ(out[2].codepoint, static_cast<uint32_t>('c'));
}

TEST(RichText, KnowsTheColourNamesAndHexForms) {
    Color c;
    EXPECT_TRUE(engine::gl::ParseMarkupColor("'purple'", c));
    EXPECT_EQ(c, (Color{0.5f, 0, 0.5f, 1}));
    EXPECT_TRUE(engine::gl::ParseMarkupColor("\"#00FF00\"", c));
    EXPECT_EQ(c, (Color{0, 1, 0, 1}));
    for (const char* bad : {"#12345", "#gg0000", "mauve", ""})
        EXPECT_FALSE(engine::gl::ParseMarkupColor(bad, c)) << bad;
}

struct Laid {
    std::vector<PlacedGlyph> glyphs;
    engine::gl::TextExtent extent;
    float minX() const {
        float m = 1e9f;
        for (const auto& g : glyphs) m = std::min(m, g.x0);
        return m;
    }
    float maxX() const {
        float m = -1e9f;
        for (const auto& g : glyphs) m = std::max(m, g.x1);
        return m;
    }
    float midY() const {
        float lo = 1e9f, hi = -1e9f;
        for (const auto& g : glyphs) {
            lo = std::min(lo, g.y0);
            hi = std::max(hi, g.y1);
        }
        return (lo + hi) / 2;
    }
};

Laid Lay(const std::string& text, TextBox box, HAlign h, VAlign v, float size = 40) {
    std::vector<StyledChar> chars;
    ParseRichText(text, true, Color::White(), size, chars);
    Laid l;
    l.extent = LayoutText(BakedFont(), chars, box, h, v, l.glyphs);
    return l;
}

TEST(TextLayout, AlignsInItsBox) {
    const TextBox box{100, 200, 400, 100, true};
    const Laid left = Lay("GO", box, HAlign::Left, VAlign::Middle);
    const Laid centre = Lay("GO", box, HAlign::Center, VAlign::Middle);
    const Laid right = Lay("GO", box, HAlign::Right, VAlign::Middle);
    ASSERT_EQ(centre.glyphs.size(), 2u);
    EXPECT_NEAR(left.minX(), 100, 6);  // the glyph's own side bearing and padding
    EXPECT_NEAR(right.maxX(), 500, 6);
    EXPECT_NEAR((centre.minX() + centre.maxX()) / 2, 300, 3);
    EXPECT_NEAR(centre.midY(), 250, 6);
    // Top and bottom keep the line inside the box.
    const Laid top = Lay("GO", box, HAlign::Center, VAlign::Top);
    const Laid bottom = Lay("GO", box, HAlign::Center, VAlign::Bottom);
    EXPECT_GT(top.midY(), centre.midY());
    EXPECT_LT(bottom.midY(), centre.midY());
    for (const auto& g : top.glyphs) EXPECT_LE(g.y1, 300 + engine::gl::FontAtlas::kPadding);
    // A space draws nothing but moves the next glyph on.
    EXPECT_GT(Lay("G O", box, HAlign::Left, VAlign::Middle).maxX(), left.maxX());
    EXPECT_EQ(Lay("G O", box, HAlign::Left, VAlign::Middle).glyphs.size(), 2u);
}

TEST(TextLayout, WrapsAtSpacesInsideTheWidthAndBreaksOnNewlines) {
    const std::string text = "SLIDE TO STEER THE RUNNER";
    const Laid one = Lay(text, {0, 0, 0, 0, true}, HAlign::Left, VAlign::Middle);
    EXPECT_EQ(one.extent.lines, 1);  // no width: never wraps
    const float width = one.extent.width * 0.45f;
    const Laid wrapped = Lay(text, {0, 0, width, 400, true}, HAlign::Left, VAlign::Top);
    EXPECT_GE(wrapped.extent.lines, 3);
    EXPECT_LE(wrapped.extent.width, width + 0.01f);
    EXPECT_EQ(wrapped.glyphs.size(), one.glyphs.size());  // nothing lost, the spaces dropped
    // A word wider than the line is cut where it must be.
    const Laid cut = Lay("ABCDEFGHIJ", {0, 0, 80, 400, true}, HAlign::Left, VAlign::Top);
    EXPECT_GE(cut.extent.lines, 2);
    EXPECT_EQ(cut.glyphs.size(), 10u);
    EXPECT_EQ(Lay("a\nb\n", {0, 0, 0, 0, false}, HAlign::Left, VAlign::Top).extent.lines, 3);
}

TEST(TextLayout, ALineIsAsTallAsItsLargestCharacter) {
    const Laid small = Lay("ab\ncd", {}, HAlign::Left, VAlign::Top, 20);
    const Laid mixed = Lay("ab\nc<size=60>d</size>", {}, HAlign::Left, VAlign::Top, 20);
    EXPECT_GT(mixed.extent.height, small.extent.height * 1.5f);
}

TEST(FontAtlas, HoldsBothFacesAndStandsInForMissingCharacters) {
    const auto& atlas = BakedFont();
    ASSERT_TRUE(atlas.baked());
    const auto& a = atlas.Find(engine::gl::FontFace::Regular, 'A');
    const auto& boldA = atlas.Find(engine::gl::FontFace::Bold, 'A');
    EXPECT_TRUE(a.visible);
    EXPECT_NE(boldA.advance, a.advance);  // two faces, not one baked twice
    EXPECT_NE(a.u0, boldA.u0);
    EXPECT_GT(a.u1, a.u0);
    EXPECT_GT(a.v1, a.v0);
    EXPECT_FALSE(atlas.Find(engine::gl::FontFace::Regular, ' ').visible);
    const auto& question = atlas.Find(engine::gl::FontFace::Regular, '?');
    EXPECT_EQ(atlas.Find(engine::gl::FontFace::Regular, 0x4E2D).u0, question.u0);
    // The glyph's rect of the atlas holds its distance field: past the edge value inside the
    // letter, below it in the padding corner.
    const auto& px = atlas.pixels();
    ASSERT_EQ(px.size(), static_cast<size_t>(atlas.width()) * static_cast<size_t>(atlas.height()));
    const int x0 = static_cast<int>(a.u0 * static_cast<float>(atlas.width()) + 0.5f);
    const int x1 = static_cast<int>(a.u1 * static_cast<float>(atlas.width()) + 0.5f);
    const int y0 = static_cast<int>(a.v0 * static_cast<float>(atlas.height()) + 0.5f);
    const int y1 = static_cast<int>(a.v1 * static_cast<float>(atlas.height()) + 0.5f);
    int inside = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            inside += px[static_cast<size_t>(y * atlas.width() + x)] >= 128;
    EXPECT_GT(inside, (x1 - x0) * (y1 - y0) / 10);
    EXPECT_LT(px[static_cast<size_t>(y0 * atlas.width() + x0)], 128);
    engine::gl::FontAtlas broken;
    engine::Status baked = broken.Bake({1, 2, 3}, {4, 5, 6});
    EXPECT_FALSE(baked);
    EXPECT_NE(baked.error().find("regular"), std::string::npos);
}

}  // namespace
