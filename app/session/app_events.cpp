/*
 * Turns one platform command from a script into the matching engine call, and tells the caller
 * whether it was a command of this kind.
 */
#include "app/session/app_events.h"

#include "app/session/script.h"
#include "engine/engine.h"

namespace session {

bool ApplyApplicationEvent(engine::Engine& eng, const ScriptCommand& command) {
    switch (command.kind) {
        case CommandKind::Pause:
            eng.SetPaused(true);
            return true;
        case CommandKind::Resume:
            eng.SetPaused(false);
            return true;
        case CommandKind::Focus:
            eng.SetFocus(command.on);
            return true;
        case CommandKind::Quit:
            // A repeated quit still counts as handled.
            if (!eng.quitRequested()) eng.Quit();
            return true;
        default:
            return false;
    }
}

}  // namespace session
