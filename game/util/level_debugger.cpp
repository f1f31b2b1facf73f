/*
 * Polls two keys each frame and passes their presses to LevelManager's hub. The checks are
 * independent, so pressing both in one frame makes both calls, the failure first.
 */
#include "game/util/level_debugger.h"

#include "engine/input/input.h"
#include "game/core/level_controller.h"
#include "game/core/level_manager.h"

namespace game {

void LevelDebugger::Update() {
    if (engine::Input::GetKeyDown(engine::Key::L)) LevelManager::Hub().FailLevel();
    if (engine::Input::GetKeyDown(engine::Key::W)) LevelManager::Hub().CompleteLevel();
}

}  // namespace game
