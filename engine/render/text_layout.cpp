/*
 * Reads marked-up text into styled characters, then breaks them into lines and places a quad for
 * each visible glyph. ParseRichText comes first: it keeps stacks of open colours and sizes and
 * stamps their tops on each character it decodes. LayoutText then works in two passes, one to find
 * the breaks and widths, one to walk the lines downwards with a pen. Both passes add kerning and
 * advances by the same rule, so lines aligned by their measured width land where expected.
 */
#include "engine/render/text_layout.h"

#include <algorithm>
#include <charconv>

namespace engine {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// One code point from UTF-8 at s[i]; a broken sequence reads as one replacement character.
uint32_t DecodeUtf8(std::string_view s, size_t& i) {
    const auto b0 = static_cast<uint8_t>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // The lead byte tells how many bytes follow: 0xE2 gives 2. Continuation bytes (0x80 to 0xBF)
    // and 0xF8 upwards cannot start a sequence and give -1.
    const int extra = b0 >= 0xF8 ? -1 : b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
    if (extra < 0 || s.size() - i <= static_cast<size_t>(extra)) {
        ++i;
        return kReplacement;
    }
    // The mask keeps the lead byte's payload bits, and each following byte adds six. E2 82 AC goes
    // 0x2, 0x82, 0x20AC.
    uint32_t cp = b0 & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<uint8_t>(s[i + static_cast<size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            // Steps over the lead byte only, so the character that cut the sequence short is still
            // read on its own.
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3Fu);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string_view Unquote(std::string_view v) {
    // The length check keeps a lone quote from counting as both its opening and closing mark.
    if (v.size() >= 2 && (v.front() == '\'' || v.front() == '"') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

bool StartsWith(std::string_view s, size_t i, std::string_view prefix) {
    return s.substr(i, prefix.size()) == prefix;
}

}  // namespace

bool ParseMarkupColor(std::string_view text, Color& out) {
    text = Unquote(text);
    if (!text.empty() && text.front() == '#') {
        if (text.size() != 7 && text.size() != 9) return false;
        float v[4] = {1, 1, 1, 1};
        // Runs three times for #rrggbb, leaving alpha at 1, and four times for #rrggbbaa. `out` is
        // written only once every digit has proved valid.
        for (size_t k = 0; k * 2 + 1 < text.size(); ++k) {
            int hi = Hex(text[1 + 2 * k]), lo = Hex(text[2 + 2 * k]);
            if (hi < 0 || lo < 0) return false;
            v[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {v[0], v[1], v[2], v[3]};
        return true;
    }
    struct Named {
        std::string_view name;
        Color color;
    };
    static constexpr Named kNames[] = {
        {"aqua", {0, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"brown", {0.65f, 0.16f, 0.16f, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"darkblue", {0, 0, 0.63f, 1}},
        {"fuchsia", {1, 0, 1, 1}},
        {"green", {0, 0.5f, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"lightblue", {0.68f, 0.85f, 0.9f, 1}},
        {"lime", {0, 1, 0, 1}},
        {"magenta", {1, 0, 1, 1}},
        {"maroon", {0.5f, 0, 0, 1}},
        {"navy", {0, 0, 0.5f, 1}},
        {"olive", {0.5f, 0.5f, 0, 1}},
        {"orange", {1, 0.65f, 0, 1}},
        {"purple", {0.5f, 0, 0.5f, 1}},
        {"red", {1, 0, 0, 1}},
        {"silver", {0.75f, 0.75f, 0.75f, 1}},
        {"teal", {0, 0.5f, 0.5f, 1}},
        {"white", {1, 1, 1, 1}},
        {"yellow", {1, 0.92f, 0.016f, 1}},
    };
    // Names match exactly, in lower case only.
    for (const Named& n : kNames)
        if (n.name == text) {
            out = n.color;
            return true;
        }
    return false;
}

void ParseRichText(std::string_view s, bool rich, Color color, float size,
                   std::vector<StyledChar>& out, bool allBold) {
    out.clear();
    std::vector<Color> colors{color};
    std::vector<float> sizes{size};
    // A count rather than a flag, so nested <b> tags need as many closing tags before the face
    // changes back.
    int bold = allBold ? 1 : 0;
    for (size_t i = 0; i < s.size();) {
        if (rich && s[i] == '<') {
            const size_t close = s.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = s.substr(i, close - i + 1);
                bool known = true;
                if (StartsWith(tag, 0, "<color=")) {
                    // An unreadable colour pushes the current one again, so that its </color>
                    // removes its own entry and not the enclosing one.
                    Color c = colors.back();
                    Color parsed;
                    if (ParseMarkupColor(tag.substr(7, tag.size() - 8), parsed))
                        c = {parsed.r, parsed.g, parsed.b, parsed.a * color.a};
                    colors.push_back(c);
                } else if (tag == "</color>") {
                    // The bottom entry is the caller's colour and is never popped, so a stray
                    // closing tag is harmless and back() stays valid.
                    if (colors.size() > 1) colors.pop_back();
                } else if (StartsWith(tag, 0, "<size=")) {
                    std::string_view v = Unquote(tag.substr(6, tag.size() - 7));
                    bool percent = !v.empty() && v.back() == '%';
                    if (percent) v.remove_suffix(1);
                    if (v.size() > 2 && v.substr(v.size() - 2) == "px") v.remove_suffix(2);
                    float n = 0;
                    auto r = std::from_chars(v.data(), v.data() + v.size(), n);
                    // The number must use up the whole value and be positive; otherwise the
                    // current size is repeated to keep the tags paired. A percentage is taken of
                    // the enclosing size: 50% inside 36 gives 18.
                    if (r.ec == std::errc{} && r.ptr == v.data() + v.size() && n > 0)
                        sizes.push_back(percent ? sizes.back() * n / 100 : n);
                    else
                        sizes.push_back(sizes.back());
                } else if (tag == "</size>") {
                    if (sizes.size() > 1) sizes.pop_back();
                } else if (tag == "<b>") {
                    ++bold;
                } else if (tag == "</b>") {
                    bold = std::max(0, bold - 1);
                } else if (tag != "<i>" && tag != "</i>") {
                    // Leaves `i` on the '<', so the tag is then printed one character at a time.
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        StyledChar c;
        c.codepoint = DecodeUtf8(s, i);
        c.color = colors.back();
        c.size = sizes.back();
        c.bold = bold > 0;
        out.push_back(c);
    }
}

namespace {

struct Line {
    size_t begin = 0, end = 0;  // chars [begin, end)
    float width = 0;
    // The largest character size on the line, from which its height and baseline follow.
    float em = 0;
};

FontFace FaceOf(const StyledChar& c) {
    return c.bold ? FontFace::Bold : FontFace::Regular;
}

// The width of a line's characters so far, kerning included, one character at a time.
class LineWidth {
  public:
    explicit LineWidth(const GlyphSource& atlas) : atlas_(atlas) {}
    void Add(const StyledChar& c) {
        const FontFace face = FaceOf(c);
        const Glyph& g = atlas_.Find(face, c.codepoint);
        const float k = c.size / atlas_.bakeEm();
        // Kerning applies only between neighbours of the same face; a switch to or from bold
        // starts afresh.
        if (prev_ && prevFace_ == face) width_ += atlas_.Kerning(face, *prev_, g) * k;
        width_ += g.advance * k;
        prev_ = &g;
        prevFace_ = face;
    }
    float width() const { return width_; }

  private:
    const GlyphSource& atlas_;
    const Glyph* prev_ = nullptr;
    FontFace prevFace_ = FontFace::Regular;
    float width_ = 0;
};

// Width of chars [begin, end) on one line.
float Measure(const GlyphSource& atlas, std::span<const StyledChar> chars, size_t begin,
              size_t end) {
    LineWidth w(atlas);
    for (size_t i = begin; i < end; ++i) w.Add(chars[i]);
    return w.width();
}

}  // namespace

TextExtent LayoutText(const GlyphSource& atlas, std::span<const StyledChar> chars,
                      const TextBox& box, HAlign h, VAlign v, std::vector<PlacedGlyph>& out) {
    TextExtent extent;
    // Returns with `out` untouched. Quads are otherwise appended, so the caller clears `out` when
    // it wants this text alone.
    if (chars.empty() || !atlas.baked()) return extent;
    const bool wrap = box.wrap && box.width > 0;

    std::vector<Line> lines;
    size_t start = 0;
    // Start may equal the size, which gives text ending in a newline its empty last line: "a\n"
    // makes two lines.
    while (start <= chars.size()) {
        size_t end = start;
        size_t lastSpace = SIZE_MAX;
        bool newline = false;
        LineWidth running(atlas);  // of chars [start, end] while wrapping
        while (end < chars.size()) {
            if (chars[end].codepoint == '\n') {
                newline = true;
                break;
            }
            if (wrap) running.Add(chars[end]);
            // Requiring end > start puts at least one character on a line, so a box narrower than
            // a glyph cannot stall the loop. The small margin absorbs rounding when the box is
            // exactly as wide as its text.
            if (wrap && end > start && running.width() > box.width + 0.01f) {
                // In "ab cd" with room for four characters, 'd' overflows, the line goes back to
                // the space and holds "ab", and the next starts at 'c'.
                if (lastSpace != SIZE_MAX) end = lastSpace;
                break;
            }
            if (chars[end].codepoint == ' ') lastSpace = end;
            ++end;
        }
        // Measured afresh because the running width includes the characters beyond the break.
        Line line{start, end, Measure(atlas, chars, start, end), 0};
        for (size_t i = start; i < end; ++i) line.em = std::max(line.em, chars[i].size);
        // An empty line takes the size of the newline that ends it, or of the last character when
        // it closes the text.
        if (line.em == 0) line.em = chars[std::min(start, chars.size() - 1)].size;
        lines.push_back(line);
        if (end >= chars.size()) break;
        // Skip the newline, or the space the line broke at.
        start = (newline || chars[end].codepoint == ' ') ? end + 1 : end;
        if (start == chars.size() && !newline) break;
    }

    // Regular metrics space every line, so bold characters do not shift the baseline.
    const FontMetrics& m = atlas.metrics(FontFace::Regular);
    const float perEm = 1.0f / atlas.bakeEm();
    float total = 0;
    for (const Line& l : lines) total += l.em * m.lineHeight() * perEm;
    float top = box.y + box.height;
    // With a box 100 tall from y 0 and 40 of text, the top is 70 and the block ends at 30.
    if (v == VAlign::Middle) top = box.y + box.height * 0.5f + total * 0.5f;
    if (v == VAlign::Bottom) top = box.y + total;

    float left = box.x + box.width;
    for (const Line& l : lines) {
        const float baseline = top - l.em * m.ascent * perEm;
        float pen = box.x;
        // With a box of width 0 the line is centred on box.x: a width of 40 starts the pen 20 to
        // its left.
        if (h == HAlign::Center) pen = box.x + (box.width - l.width) * 0.5f;
        if (h == HAlign::Right) pen = box.x + box.width - l.width;
        left = std::min(left, pen);
        const Glyph* prev = nullptr;
        FontFace prevFace = FontFace::Regular;
        for (size_t i = l.begin; i < l.end; ++i) {
            const StyledChar& c = chars[i];
            const FontFace face = FaceOf(c);
            const Glyph& g = atlas.Find(face, c.codepoint);
            const float k = c.size * perEm;
            if (prev && prevFace == face) pen += atlas.Kerning(face, *prev, g) * k;
            // Invisible glyphs such as spaces add no quad but still move the pen. The glyph's v1
            // goes with the lower edge, because PlacedGlyph pairs v0 with y0.
            if (g.visible)
                out.push_back({pen + g.x0 * k, baseline + g.y0 * k, pen + g.x1 * k,
                               baseline + g.y1 * k, g.u0, g.v1, g.u1, g.v0, c.color});
            pen += g.advance * k;
            prev = &g;
            prevFace = face;
        }
        top -= l.em * m.lineHeight() * perEm;
        extent.width = std::max(extent.width, l.width);
    }
    extent.height = total;
    extent.x = left;
    extent.y = top;  // below the last line
    extent.lines = static_cast<int>(lines.size());
    return extent;
}

}  // namespace engine
