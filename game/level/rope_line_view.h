#pragma once
// Draws the rope on the same object: its points copied into the line every late update.
// Add it after the Rope, so the rope has moved first.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/line_renderer.h"
#include "engine/rope/rope.h"

namespace game {

class RopeLineView : public engine::Component {
  public:
    void LateUpdate() override {
        auto* rope = object().GetComponent<engine::Rope>();
        auto* line = object().GetComponent<engine::LineRenderer>();
        if (rope && line) line->SetPositions(rope->points());
    }
};

}  // namespace game
