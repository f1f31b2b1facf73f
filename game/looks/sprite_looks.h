#pragma once
// How the game's sprite names look on screen: the game names its pictures, and with no
// picture files in the build each name gets a shape, a colour and a mark. The window and the
// page both draw with this table. It fills the GL renderer's look table, so it lives in its
// own library (game_looks, on engine_gl): the game itself and headless runs link no GL.
#include "engine/render/gl/overlay.h"

namespace game {

void AddGameSpriteLooks(engine::gl::SpriteLooks& looks);

}  // namespace game
