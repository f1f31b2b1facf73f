#pragma once
// Rich text read into styled characters, then laid out into glyph quads inside a box. Used
// for the interface's Text (pixels) and for world labels (their own plane units), by the
// renderer with its atlas and headless with the baked metrics, so both measure alike.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/font_metrics.h"

namespace engine {

struct StyledChar {
    uint32_t codepoint = 0;
    Color color;
    float size = 0;  // em, in the caller's units
    bool bold = false;
};

// Decodes UTF-8 and, when `rich`, the mark-up: <color=NAME|#rrggbb|#rrggbbaa> (quoted or not)
// … </color>, <size=N> … </size>, <b> … </b>; <i> is read and dropped. A tag it does not know
// stays as text, so a stray '<' is printed as written.
// `bold`: the whole text in the bold face, as <b> around it would.
void ParseRichText(std::string_view text, bool rich, Color color, float size,
                   std::vector<StyledChar>& out, bool bold = false);

// A colour name or hex text as the mark-up writes it; false when it is neither.
bool ParseMarkupColor(std::string_view text, Color& out);

enum class HAlign : uint8_t { Left, Center, Right };
enum class VAlign : uint8_t { Top, Middle, Bottom };

struct TextBox {
    float x = 0, y = 0;           // bottom-left, y up
    float width = 0, height = 0;  // width 0: lines never wrap
    bool wrap = true;
};

struct PlacedGlyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // y up
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas (u0, v0) at (x0, y0)
    Color color;
};

struct TextExtent {
    float width = 0, height = 0;  // of the laid out lines
    int lines = 0;
    float x = 0, y = 0;  // bottom-left of the block the lines fill, in the box's units
};

// Lines break at '\n' and, when the box wraps and has a width, at the last space that keeps a
// line inside it (a word longer than the line breaks where it must). Lines are as tall as
// their largest character; the block is aligned in the box as asked.
TextExtent LayoutText(const GlyphSource& atlas, std::span<const StyledChar> chars,
                      const TextBox& box, HAlign h, VAlign v, std::vector<PlacedGlyph>& out);

}  // namespace engine
