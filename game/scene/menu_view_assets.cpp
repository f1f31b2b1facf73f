// The menu views' layouts: the main menu, the settings panel it opens, and the idle-arcade
// view.
#include <array>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "game/scene/view_assets_builder.h"
#include "game/ui/ui_manager.h"
#include "game/ui/view_idle_arcade_controller.h"
#include "game/ui/view_main_controller.h"
#include "game/ui/view_settings_controller.h"

namespace game::view_assets {

namespace {

using engine::Object;
namespace ui = engine::ui;

constexpr engine::Color kTitleColor{0.98f, 0.78f, 0.18f, 1};
const std::string kSpToggleOn = "btn_toggle_on";
const std::string kSpToggleOff = "btn_toggle_off";

struct SettingsToggle {
    const char* name;
    const char* icon;  // its picture's sprite; the state adds "_on" or "_off"
    void (ViewSettingsController::*onClick)();
    ui::Button* ViewSettingsController::*button;
    ui::Text* ViewSettingsController::*text;
};

constexpr std::array<SettingsToggle, 3> kToggles = {{
    {"music", "icon_music", &ViewSettingsController::OnButtonMusicClick,
     &ViewSettingsController::btnMusic, &ViewSettingsController::textMusic},
    {"sound", "icon_sound", &ViewSettingsController::OnButtonSFXClick,
     &ViewSettingsController::btnSound, &ViewSettingsController::textSound},
    {"vibration", "icon_vibration", &ViewSettingsController::OnButtonHapticsClick,
     &ViewSettingsController::btnVibration, &ViewSettingsController::textVibration},
}};

}  // namespace

// The title in the upper third, play in the middle of the lower half, settings in the top
// right corner. The level being prepared stays dimmed behind it.
void BuildMainView(Builder& b, ui::View& view) {
    Object& o = view.object();
    auto* c = o.AddComponent<ViewMainController>();
    c->view = &view;

    b.Image("background", o, Stretched(), "", kPanelColor, true);
    b.Text("title", o, Anchored({0.5f, 1}, {0.5f, 0.5f}, {0, -520}, {1000, 200}), "VOLTRUN", 160)
        ->color = kTitleColor;

    ui::Button* play =
        b.LabelledButton("play", o, Anchored({0.5f, 0}, {0.5f, 0.5f}, {0, 620}, {600, 220}),
                         "btn_play", "PLAY", 110);
    play->onClick.Subscribe(c, &ViewMainController::OnButtonPlayClick);

    // A gear, as the corner buttons are pictures.
    ui::Button* settings = b.Button(
        "settings", o, Anchored({1, 1}, {0.5f, 0.5f}, {-100, -100}, {130, 130}), "btn_settings");
    settings->onClick.Subscribe(c, &ViewMainController::OnButtonSettingsClick);
    // The settings view opens over this one; the main view stays on screen under it.
    settings->onClick.Subscribe(c, [] {
        UIManager& manager = UIManager::Get();
        manager.ShowView(manager.viewSettings, ViewTransition::Animated);
    });
}

// A panel in the middle over a dimmed screen: the title, the three switches under each
// other and a close button in the panel's corner.
void BuildSettingsView(Builder& b, ui::View& view) {
    Object& o = view.object();
    auto* c = o.AddComponent<ViewSettingsController>();
    c->view = &view;
    c->spToggleOn = kSpToggleOn;
    c->spToggleOff = kSpToggleOff;

    // Takes every touch, so nothing under the panel is pressed through it.
    b.Image("background", o, Stretched(), "", kPanelColor, true);
    Object& panel = b.Image("panel", o, Anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {860, 1060}),
                            "panel_rounded", kLoadingColor, true)
                        ->object();
    b.Text("title", panel, Anchored({0.5f, 1}, {0.5f, 1}, {0, -40}, {700, 120}), "SETTINGS", 84);

    for (size_t i = 0; i < kToggles.size(); ++i) {
        const SettingsToggle& t = kToggles[i];
        const float y = 160 - 220 * static_cast<float>(i);
        ui::Button* button = b.Button(
            t.name, panel, Anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {640, 170}), kSpToggleOn);
        // The picture at the left; the label names the setting and its state, as a reader
        // of the screen sees it, in the rest.
        b.Image("icon", button->object(), Anchored({0, 0.5f}, {0.5f, 0.5f}, {95, 0}, {120, 120}),
                std::string(t.icon) + "_on");
        c->*t.text = b.Text("label", button->object(),
                            {{0, 0}, {1, 1}, {0.5f, 0.5f}, {75, 0}, {-190, 0}}, "", 58);
        c->*t.button = button;
        button->onClick.Subscribe(c, t.onClick);
    }

    ui::Button* close = b.Button(
        "close", panel, Anchored({1, 1}, {0.5f, 0.5f}, {-70, -70}, {110, 110}), "btn_close");
    close->onClick.Subscribe(c, &ViewSettingsController::OnButtonCloseClick);
    c->UpdateToggles();
}

// The money at the top and, along the bottom, the meta panel with the run button.
void BuildIdleArcadeView(Builder& b, ui::View& view) {
    Object& o = view.object();
    auto* c = o.AddComponent<ViewIdleArcadeController>();
    c->view = &view;

    const MoneyLine money = b.Money(o);
    c->textMoney = money.textMoney;
    c->trMoneyIcon = money.trMoneyIcon;

    Object& panel = b.Image("meta-panel", o, {{0, 0}, {1, 0}, {0.5f, 0}, {}, {0, 400}},
                            "panel_bottom", kPanelColor, true)
                        ->object();
    c->trMetaPanel = &panel.transform();
    ui::Button* run =
        b.LabelledButton("level-run", panel, Anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {560, 200}),
                         "btn_play", "RUN", 96);
    run->onClick.Subscribe(c, &ViewIdleArcadeController::OnButtonLevelRunClick);
}

}  // namespace game::view_assets
