#pragma once
// Text standing in the world (battery levels, block labels), drawn where its object is and
// facing along its forward axis. Screen-space text belongs to the interface.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class TextAlign : uint8_t { Left, Center, Right };

class TextLabel : public Component {
  public:
    TextLabel() = default;
    explicit TextLabel(std::string_view text_) : text(text_) {}

    std::string text;
    Color color = Color::White();
    float fontSize = 36;  // a line is fontSize / 10 world units tall at scale 1
    TextAlign alignment = TextAlign::Center;
    bool richText = true;  // <color>, <size> and <b> mark-up
    // A rim round every glyph, so the text reads over any colour; none while transparent.
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 0;  // a share of the line's height
    // The display face reads at a glance over moving objects; false keeps the body face.
    bool bold = true;

    // Reuses the text's buffer, so a label updated every frame stops allocating.
    void SetText(std::string_view s) { text.assign(s); }
};

}  // namespace engine
