/*
 * Runs two tweens of equal length side by side, one moving the rect and one fading the text;
 * either is skipped when its part is missing.
 */
#include "game/ui/money_earn_indicator_controller.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/random/random.h"
#include "engine/tween/tween.h"
#include "engine/ui/widgets.h"

namespace game {

void MoneyEarnIndicatorController::SetText(const std::string& str) {
    if (text) text->text = str;
}

void MoneyEarnIndicatorController::AnimateFadeMove() {
    float x = engine::Random::Range(-80.0f, 80.0f);
    auto& tweens = scene().tweens();
    if (recttr) {
        engine::Transform& tr = recttr->transform();
        // Ends an earlier move first, so two tweens do not fight over the position.
        tweens.Complete(&tr);
        // The same x at both ends keeps the path vertical, rising 380 from y 128 to 508.
        tweens.LocalMove(tr, {x, 508, 0}, fDuration)
            .From(engine::Vec3{x, 128, 0})
            .SetEase(engine::Ease::OutFlash);
    }
    if (engine::ui::Text* t = text) {
        // The getter and setter hold a raw text pointer, so the tween is linked to that text's
        // transform.
        tweens
            .Fade(
                t, [t] { return t->alpha(); }, [t](float a) { t->SetAlpha(a); }, 0, fDuration)
            .From(1.0f)
            .SetLink(&t->transform());
    }
}

}  // namespace game
