#pragma once
// How the game's sprite names look on screen: the game names its pictures, and with no
// picture files in the build each name gets a shape, a colour and a mark. The web page uses
// the same table.
#include "engine/render/gl/overlay.h"

namespace desktop {

void AddGameSpriteLooks(engine::gl::SpriteLooks& looks);

}  // namespace desktop
