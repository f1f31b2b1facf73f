#pragma once
// What a platform tells the game between frames, as script lines give it: pause, resume,
// focus and quit. Components hear them through the engine (OnApplicationPause, Focus, Quit),
// and the store commits what it holds, as it would before a phone put the game away.
namespace engine {
class Engine;
}

namespace session {

struct ScriptCommand;

// False when the command is not one of these; it then did nothing.
bool ApplyApplicationEvent(engine::Engine& eng, const ScriptCommand& command);

}  // namespace session
