// The pause view's and the exit confirmation's layouts: each a panel in the middle over a
// dimmed screen that takes every touch, so nothing of the frozen level under it is pressed.
#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/scene/view_assets_builder.h"
#include "game/ui/view_exit_confirm_controller.h"
#include "game/ui/view_pause_controller.h"

namespace game::view_assets {

namespace {

using engine::Object;
namespace ui = engine::ui;

constexpr engine::Color kTitleColor{0.98f, 0.78f, 0.18f, 1};
constexpr engine::Color kMessageColor{0.86f, 0.88f, 0.94f, 1};

// The dimmed screen and the panel on it.
Object& Panel(Builder& b, Object& view, engine::Vec2 size) {
    b.Image("background", view, Stretched(), "", kPanelColor, true);
    return b
        .Image("panel", view, Anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {}, size), "panel_rounded",
               kLoadingColor, true)
        ->object();
}

// A white picture at the button's left, the word moved over to make room, so each way reads
// before its word does.
void ButtonIcon(Builder& b, ui::Button& button, const char* sprite, float size) {
    b.Image("icon", button.object(), Anchored({0, 0.5f}, {0, 0.5f}, {size * 0.4f, 0}, {size, size}),
            sprite);
    if (auto* label = button.object().GetComponentInChildren<ui::Text>(true))
        if (auto* rect = label->object().GetComponent<ui::RectTransform>()) {
            rect->anchoredPosition.x += size * 0.45f;
            rect->sizeDelta.x -= size * 1.2f;
        }
}

}  // namespace

// The title on top, RESUME big under it, then the settings and the way out.
void BuildPauseView(Builder& b, ui::View& view) {
    Object& o = view.object();
    auto* c = o.AddComponent<ViewPauseController>();
    c->view = &view;

    Object& panel = Panel(b, o, {860, 1000});
    b.Text("title", panel, Anchored({0.5f, 1}, {0.5f, 1}, {0, -50}, {760, 150}), "PAUSED", 120)
        ->color = kTitleColor;

    ui::Button* resume = b.LabelledButton(
        "resume", panel, Anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 110}, {660, 230}), "btn_play",
        "RESUME", 104);
    ButtonIcon(b, *resume, "pause_icon_resume", 130);
    resume->onClick.Subscribe(c, &ViewPauseController::OnButtonResumeClick);

    ui::Button* settings = b.LabelledButton(
        "pause-settings", panel, Anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -150}, {660, 150}),
        "btn_pause_settings", "SETTINGS", 60);
    ButtonIcon(b, *settings, "pause_icon_settings", 100);
    settings->onClick.Subscribe(c, &ViewPauseController::OnButtonSettingsClick);

    ui::Button* exit = b.LabelledButton("pause-exit", panel,
                                        Anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -340}, {660, 150}),
                                        "btn_pause_exit", "EXIT LEVEL", 60);
    ButtonIcon(b, *exit, "pause_icon_exit", 100);
    exit->onClick.Subscribe(c, &ViewPauseController::OnButtonExitClick);
}

// The question, what it costs, and the two answers side by side: staying on the left, as
// the safe answer comes first.
void BuildExitConfirmView(Builder& b, ui::View& view, ui::View& viewPause) {
    Object& o = view.object();
    auto* c = o.AddComponent<ViewExitConfirmController>();
    c->view = &view;
    c->viewPause = &viewPause;

    Object& panel = Panel(b, o, {900, 720});
    b.Text("title", panel, Anchored({0.5f, 1}, {0.5f, 1}, {0, -50}, {800, 140}), "EXIT LEVEL?", 100)
        ->color = kTitleColor;
    b.Text("message", panel, Anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 50}, {780, 170}),
           "Progress in this level\nwill be lost", 56)
        ->color = kMessageColor;

    ui::Button* cancel = b.LabelledButton("exit-cancel", panel,
                                          Anchored({0.5f, 0}, {0.5f, 0}, {-205, 60}, {370, 170}),
                                          "btn_exit_cancel", "CANCEL", 64);
    cancel->onClick.Subscribe(c, &ViewExitConfirmController::OnButtonCancelClick);
    ui::Button* confirm = b.LabelledButton("exit-confirm", panel,
                                           Anchored({0.5f, 0}, {0.5f, 0}, {205, 60}, {370, 170}),
                                           "btn_exit_confirm", "EXIT", 64);
    confirm->onClick.Subscribe(c, &ViewExitConfirmController::OnButtonConfirmClick);
}

}  // namespace game::view_assets
