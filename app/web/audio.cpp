#include "app/web/audio.h"

#include "engine/audio/openal/openal_backend.h"
#include "engine/engine.h"
#include "game/audio/sound_recipes.h"

namespace web {

void InstallAudio(engine::Engine& eng) {
    // The game's sounds are made here, once; emscripten's OpenAL plays them through Web Audio.
    // Without an output this says so in one line and the mixer goes on recording.
    eng.audio().SetBackend(engine::MakeOpenAlBackend(game::MakeGameSounds()));
}

}  // namespace web
