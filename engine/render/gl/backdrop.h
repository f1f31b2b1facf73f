#pragma once
// What a window shows around the game where the game does not fill it (the sides of a
// landscape window): a soft vertical gradient with a faint pattern of dots, and a shadow the
// game's column casts on it. Built as overlay quads in framebuffer pixels; no GL here.
#include "engine/core/math.h"
#include "engine/render/gl/letterbox.h"
#include "engine/render/gl/overlay.h"

namespace engine::gl {

struct BackdropLook {
    Color top{0, 0, 0, 1};
    Color bottom{0, 0, 0, 1};
    Color dots{1, 1, 1, 0};     // the pattern; clear alpha draws none
    float dotSpacing = 0.045f;  // share of the framebuffer's height between dot rows
    float dotSize = 0.1f;       // share of the spacing a dot spans
    Color shadow{0, 0, 0, 0};   // around the column; clear alpha draws none
    float shadowWidth = 0.03f;  // share of the framebuffer's height
};

// The backdrop's quads for a framebuffer of that size with the game at `game`: nothing when
// the game fills it. Dots and shadow lie wholly outside the game's rect, so the game's own
// picture is never tinted; the gradient spans the framebuffer (the game is drawn over it).
void BuildBackdrop(const BackdropLook& look, int framebufferWidth, int framebufferHeight,
                   const Viewport& game, OverlayBatch& out);

}  // namespace engine::gl
