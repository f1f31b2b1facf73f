#pragma once
// The renderer lays text out with the engine's layout, over its atlas.
#include "engine/render/gl/font_atlas.h"
#include "engine/render/text_layout.h"

namespace engine::gl {

using engine::HAlign;
using engine::LayoutText;
using engine::ParseMarkupColor;
using engine::ParseRichText;
using engine::PlacedGlyph;
using engine::StyledChar;
using engine::TextBox;
using engine::TextExtent;
using engine::VAlign;

}  // namespace engine::gl
