#pragma once
// The settings view, opened over the main view: music, sound and vibration switches that
// keep the player's settings, and a close button.
#include <string>

#include "engine/core/component.h"
#include "game/ui/view_link.h"

namespace engine::ui {
class Button;
class Text;
class View;
}  // namespace engine::ui

namespace game {

class ViewSettingsController : public engine::Component {
  public:
    static inline const std::string strMusicLabel = "MUSIC";
    static inline const std::string strSoundLabel = "SOUND";
    static inline const std::string strVibrationLabel = "VIBRATION";
    static inline const std::string strOnPostfix = " ON";
    static inline const std::string strOffPostfix = " OFF";

    engine::ui::View* view = nullptr;  // the own object's view when not set
    int screenName = 2;                // analytics screen id: settings
    // Each switch shows its setting by its label and its face; any may be absent.
    engine::ui::Button* btnMusic = nullptr;
    engine::ui::Text* textMusic = nullptr;
    engine::ui::Button* btnSound = nullptr;
    engine::ui::Text* textSound = nullptr;
    engine::ui::Button* btnVibration = nullptr;
    engine::ui::Text* textVibration = nullptr;
    std::string spToggleOn;
    std::string spToggleOff;

    void Awake() override;
    void OnDestroy() override;

    // Called by the view with its visibility progress, 0 hidden .. 1 shown.
    void OnVisibilityChanged(float f);
    void OnShow();

    // Button handlers; the scene binds them to the buttons' clicks. Each switch flips its
    // setting through the settings manager, which stores it and raises its change event.
    void OnButtonMusicClick();
    void OnButtonSFXClick();
    void OnButtonHapticsClick();
    void OnButtonCloseClick();
    void OnButtonSettingsClick() {}
    void OnButtonInfoClick() {}

    // The switches' labels and faces from the stored settings.
    void UpdateToggles();

  private:
    ViewLink<ViewSettingsController> link_;
};

}  // namespace game
