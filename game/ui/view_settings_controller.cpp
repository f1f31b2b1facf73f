/*
 * Draws three on/off switches from the stored settings and writes presses back to them. A press
 * reads the current value, stores its opposite and then redraws all three switches, so labels and
 * faces follow the settings manager and no copy of the state is kept here. Reaching the shown end
 * redraws them too.
 */
#include "game/ui/view_settings_controller.h"

#include <string>
#include <vector>

#include "engine/ui/widgets.h"
#include "game/analytics/analytics_manager.h"
#include "game/storage/game_settings_manager.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {
void ShowToggle(engine::ui::Button* button, engine::ui::Text* text, const std::string& label,
                bool bOn, const ViewSettingsController& c) {
    if (text)
        text->text = label + (bOn ? ViewSettingsController::strOnPostfix
                                  : ViewSettingsController::strOffPostfix);
    if (!button) return;
    engine::ui::Image* face = button->image();
    if (face) face->sprite = bOn ? c.spToggleOn : c.spToggleOff;
    // Its picture shows the state too: "<icon>_on" or "<icon>_off".
    std::vector<engine::ui::Image*> images;
    button->object().GetComponentsInChildren<engine::ui::Image>(images);
    for (engine::ui::Image* img : images) {
        // The face has its full sprite name already, so it must not get a suffix.
        if (img == face) continue;
        std::string& sprite = img->sprite;
        // The old state comes off before the new one goes on, or repeated calls would pile up
        // suffixes: switched off, "music_on" becomes "music", then "music_off".
        for (std::string_view state : {"_on", "_off"})
            if (sprite.ends_with(state)) sprite.resize(sprite.size() - state.size());
        sprite += bOn ? "_on" : "_off";
    }
}

// Settings count as on above 0, so a damaged stored value flips to a clean one.
int Flipped(int nValue) {
    // So 1 or 7 gives 0, while 0 or -3 gives 1.
    return nValue > 0 ? 0 : 1;
}
}  // namespace

void ViewSettingsController::Awake() {
    link_.Bind(*this, view);
}

void ViewSettingsController::OnDestroy() {
    link_.Unbind();
}

void ViewSettingsController::OnVisibilityChanged(float f) {
    if (ReachedShown(view, f)) OnShow();
}

void ViewSettingsController::OnShow() {
    if (auto* am = AnalyticsManager::Instance()) am->ScreenVisit(screenName);
    UpdateToggles();
}

void ViewSettingsController::UpdateToggles() {
    const GameSettingsManager* gs = GameSettingsManager::Instance();
    // Without a settings manager the switches keep their last look.
    if (!gs) return;
    // The same above-0 test as in Flipped: a stored -3 shows as off, and the next press turns it
    // on.
    ShowToggle(btnMusic, textMusic, strMusicLabel, gs->GetMusicIsEnabled() > 0, *this);
    ShowToggle(btnSound, textSound, strSoundLabel, gs->GetSoundFxIsEnabled() > 0, *this);
    ShowToggle(btnVibration, textVibration, strVibrationLabel, gs->GetVibrationIsEnabled() > 0,
               *this);
}

void ViewSettingsController::OnButtonMusicClick() {
    GameSettingsManager& gs = GameSettingsManager::Get();
    gs.SetMusicIsEnabled(Flipped(gs.GetMusicIsEnabled()));
    UpdateToggles();
}

void ViewSettingsController::OnButtonSFXClick() {
    GameSettingsManager& gs = GameSettingsManager::Get();
    gs.SetSoundFxIsEnabled(Flipped(gs.GetSoundFxIsEnabled()));
    UpdateToggles();
}

void ViewSettingsController::OnButtonHapticsClick() {
    GameSettingsManager& gs = GameSettingsManager::Get();
    gs.SetVibrationIsEnabled(Flipped(gs.GetVibrationIsEnabled()));
    UpdateToggles();
}

void ViewSettingsController::OnButtonCloseClick() {
    UIManager::Get().HideView(view, ViewTransition::Animated);
}

}  // namespace game
