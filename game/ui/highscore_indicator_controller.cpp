/*
 * Disabling has to kill the pulse, since its loop count of -1 never ends; the tween is found again
 * by this object's transform.
 */
#include "game/ui/highscore_indicator_controller.h"

#include "engine/core/scene.h"
#include "engine/tween/tween.h"

namespace game {

void HighscoreIndicatorController::OnEnable() {
    scene()
        .tweens()
        .ScaleY(transform(), 1.1f, 1.0f)
        .SetEase(engine::Ease::InOutBack)
        .SetDelay(0.5f)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void HighscoreIndicatorController::OnDisable() {
    scene().tweens().Kill(&transform(), true);
}

}  // namespace game
