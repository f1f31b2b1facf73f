#include "app/desktop/audio.h"

#include "engine/audio/openal/openal_backend.h"
#include "engine/engine.h"
#include "game/audio/sound_recipes.h"

namespace desktop {

void InstallAudio(engine::Engine& eng) {
    // The game's sounds are made here, once. Without a device this says so in one line and the
    // mixer goes on recording, as headless runs do.
    eng.audio().SetBackend(engine::MakeOpenAlBackend(game::MakeGameSounds()));
}

}  // namespace desktop
