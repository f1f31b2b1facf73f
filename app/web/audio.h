#pragma once
// The page's sound. The engine's mixer (Engine::audio()) takes every source action and hands
// it to its engine::AudioBackend; until a real one is installed it records them, as headless
// runs do. InstallAudio runs inside the player's first gesture (browsers start sound only
// then): the one place the page sets up sound.
namespace engine {
class Engine;
}

namespace web {

void InstallAudio(engine::Engine& eng);

}  // namespace web
