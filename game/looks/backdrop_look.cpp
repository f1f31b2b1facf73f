/*
 * Returns an opaque two-colour gradient with faint dots (alpha 0.16) and a soft edge shadow (alpha
 * 0.45) laid over it.
 */
#include "game/looks/backdrop_look.h"

namespace game {

engine::gl::BackdropLook GameBackdrop() {
    engine::gl::BackdropLook look;
    look.top = {0.07f, 0.1f, 0.2f, 1};
    look.bottom = {0.14f, 0.3f, 0.55f, 1};
    look.dots = {0.55f, 0.85f, 1.0f, 0.16f};
    look.dotSpacing = 0.05f;
    look.dotSize = 0.09f;
    look.shadow = {0.02f, 0.03f, 0.08f, 0.45f};
    look.shadowWidth = 0.025f;
    return look;
}

}  // namespace game
