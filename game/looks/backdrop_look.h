#pragma once
// The game's backdrop beside its portrait column in a wide window or page: the night-blue of
// its boot cover fading to the blue of its panels, with a faint lattice of charge dots.
#include "engine/render/gl/backdrop.h"

namespace game {

engine::gl::BackdropLook GameBackdrop();

}  // namespace game
