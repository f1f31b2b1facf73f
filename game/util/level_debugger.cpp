#include "game/util/level_debugger.h"

#include "engine/input/input.h"
#include "game/core/level_controller.h"
#include "game/core/level_manager.h"

namespace game {

void LevelDebugger::Update() {
    auto* lm = LevelManager::Instance();
    if (!lm) return;
    if (engine::Input::GetKeyDown(engine::Key::L)) lm->controller->FailLevel();
    if (engine::Input::GetKeyDown(engine::Key::W)) lm->controller->CompleteLevel();
}

}  // namespace game
