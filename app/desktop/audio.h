#pragma once
// The window's sound. The engine's mixer (Engine::audio()) takes every source action and
// hands it to its engine::AudioBackend; until a real one is installed here it records them,
// as headless runs do. An OpenAL backend (engine/audio/openal, library engine_openal) plugs
// in through InstallAudio, the one place the window sets up sound.
namespace engine {
class Engine;
}

namespace desktop {

void InstallAudio(engine::Engine& eng);

}  // namespace desktop
