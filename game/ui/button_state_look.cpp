#include "game/ui/button_state_look.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/tween/tween.h"
#include "engine/ui/widgets.h"
#include "game/audio/audio_manager.h"
#include "game/util/drawn_frames.h"

namespace game {

std::string ButtonStateLook::Greyed(std::string_view sprite) {
    std::string s = Usable(sprite);
    if (!s.empty()) s += kDisabledSuffix;
    return s;
}

std::string ButtonStateLook::Usable(std::string_view sprite) {
    if (sprite.ends_with(kDisabledSuffix)) sprite.remove_suffix(kDisabledSuffix.size());
    return std::string(sprite);
}

void ButtonStateLook::Awake() {
    button_ = object().GetComponent<engine::ui::Button>();
    // For the look's whole life, enabled or not.
    if (button_) refused_ = button_->onRefused.Subscribe(this, &ButtonStateLook::OnRefused);
    // The look is only seen; a refused tap still shakes the button and clicks.
    OnlyWhereDrawn(*this);
}

void ButtonStateLook::OnDestroy() {
    refused_.Close();
}

// After the views have set this frame's interactable flags and sprites.
void ButtonStateLook::LateUpdate() {
    if (!button_) return;
    // The button's own flag: a view fading out takes its buttons' touches, not their look.
    const bool greyed = !button_->interactable;
    // A view that sets the face's sprite again brings back its usable look.
    engine::ui::Image* face = button_->image();
    const bool faceAgrees =
        !face || face->sprite.empty() || face->sprite.ends_with(kDisabledSuffix) == greyed;
    if (greyed != greyed_ || !faceAgrees) Show(greyed);
}

void ButtonStateLook::Show(bool greyed) {
    greyed_ = greyed;
    if (engine::ui::Image* face = button_->image())
        face->sprite = greyed ? Greyed(face->sprite) : Usable(face->sprite);
    for (auto& [text, alpha] : dimmed_) text->color.a = alpha;
    dimmed_.clear();
    if (!greyed) return;
    std::vector<engine::ui::Text*> texts;
    object().GetComponentsInChildren<engine::ui::Text>(texts);
    for (engine::ui::Text* t : texts) {
        dimmed_.push_back({t, t->color.a});
        t->color.a *= kDimmedTextAlpha;
    }
}

void ButtonStateLook::OnRefused() {
    engine::TweenManager& tweens = scene().tweens();
    engine::Transform& tr = transform();
    tweens.Complete(&tr);  // a second tap restarts the shake from the button's own place
    tweens.PunchPosition(tr, {14, 0, 0}, 0.3f, 12, 1).SetTarget(&tr).SetRealTime();
    if (auto* am = AudioManager::Instance()) am->PlaySound(am->Sfx_Hit_01);
}

}  // namespace game
