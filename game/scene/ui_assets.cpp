#include "game/scene/ui_assets.h"

#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/view.h"
#include "engine/ui/widgets.h"
#include "game/core/game_pauser.h"
#include "game/core/pause_freeze.h"
#include "game/scene/view_assets_builder.h"
#include "game/ui/meta_button_controller.h"
#include "game/ui/save_notice_controller.h"
#include "game/ui/ui_manager.h"
#include "game/ui/view_loading_controller.h"
#include "game/ui/view_play_controller.h"

namespace game {

namespace {

using engine::Object;
constexpr engine::Color kSaveNoticeColor{0.62f, 0.12f, 0.1f, 0.92f};
namespace ui = engine::ui;
using namespace view_assets;

ui::ViewDef FadingView() {
    ui::ViewDef def;
    def.show.duration = 0.25f;
    def.hide.duration = 0.25f;
    return def;
}

// The loading view snaps on, so the level is never seen being built, and fades away.
ui::ViewDef LoadingView() {
    ui::ViewDef def = FadingView();
    def.show.enabled = false;
    return def;
}

// Portrait phone layout: money and level at the top with pause and exit in the corners, the
// hint in the upper middle over the board, and the meta panel along the bottom (spawn with
// its counter and bar, GO beside it, the five upgrades in a row under them).
void BuildPlayView(Builder& b, ui::View& view) {
    Object& o = view.object();
    auto* c = o.AddComponent<ViewPlayController>();
    c->view = &view;
    c->spMetaButtonActive = kSpMetaButtonActive;
    c->spMetaButtonDeactive = kSpMetaButtonDeactive;

    const MoneyLine money = b.Money(o, kHudPlateHeight);
    c->textMoney = money.textMoney;
    c->trMoneyIcon = money.trMoneyIcon;
    c->textLevelFrom =
        b.Text("level", o, Anchored({0.5f, 1}, {0.5f, 0.5f}, {0, -200}, {500, 80}), "LEVEL 1", 56);

    // The corner buttons are pictures (their sprites' looks), with no text over them.
    ui::Button* pause =
        b.Button("pause", o, Anchored({0, 1}, {0.5f, 0.5f}, {100, -100}, {130, 130}), "btn_pause");
    pause->onClick.Subscribe(c, &ViewPlayController::OnButtonPauseClick);
    ui::Button* exit =
        b.Button("exit", o, Anchored({1, 1}, {0.5f, 0.5f}, {-100, -100}, {130, 130}), "btn_exit");
    exit->onClick.Subscribe(c, &ViewPlayController::OnButtonExitClick);

    // The hint's holder rises by its transform's local y, from fCTAMinY to fCTAMaxY.
    Object& ctaHolder =
        b.Rect("cta-holder", o, Anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {1000, 180}));
    ctaHolder.transform().SetLocalPosition({0, c->fCTAMinY, 0});
    c->recttrCTA = ctaHolder.GetComponent<ui::RectTransform>();
    c->textCTA = b.Text("cta", ctaHolder, Stretched(), "", 64);  // two lines at most
    c->textCTA->color = kHintColor;
    c->textCTA->transform().SetLocalScale(engine::Vec3::Zero());

    // Before the run's first touch: what to do, and a hand sliding to show it, under the runner.
    Object& help =
        b.Image("controls-help", o, Anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -560}, {820, 340}),
                "panel_rounded", kPanelColor)
            ->object();
    b.Text("label", help, Anchored({0.5f, 1}, {0.5f, 1}, {0, -20}, {780, 100}), "HOLD & SLIDE", 72);
    Object& slideHand =
        b.HandPointer("hand", help, Anchored({0.5f, 0}, {0.35f, 1}, {0, 200}, {150, 150}));
    c->trControlsHelpersHand = &slideHand.transform();
    help.SetActive(false);
    c->goControlsHelpers = &help;

    Object& subMenus = b.Rect("sub-menus", o, Stretched());
    subMenus.SetActive(false);
    c->trSubMenusPanel = &subMenus.transform();

    // The panel takes the touches that land on it, so they never reach the board behind.
    Object& panel = b.Image("meta-panel", o, {{0, 0}, {1, 0}, {0.5f, 0}, {}, {0, 700}},
                            "panel_bottom", kPanelColor, true)
                        ->object();
    c->trMetaPanelLevelStart = &panel.transform();
    // On a phone the safe area ends above the home bar: the panel's colour goes on to the
    // screen's edge, so the world does not show through under it.
    b.Image("meta-panel-skirt", panel, {{0, 0}, {1, 0}, {0.5f, 1}, {}, {0, 600}}, "", kPanelColor);
    // Placed by the tutorial in screen pixels from the bottom-left corner. A later sibling of
    // the panel, so it is drawn over the buttons it points at.
    Object& hand = b.HandPointer("hand", o, Anchored({0, 0}, {0.35f, 1}, {}, {160, 160}));
    hand.SetActive(false);
    c->recttrHandImage = hand.GetComponent<ui::RectTransform>();

    c->textMergeableCounterLabel =
        b.Text("spawn-counter", panel, Anchored({0.5f, 1}, {0.5f, 1}, {-150, -20}, {560, 50}),
               "0 / 50", 40);
    c->sliderSpawnMergeable =
        b.Slider("spawn-progress", panel, Anchored({0.5f, 1}, {0.5f, 1}, {-150, -80}, {560, 30}));

    ui::Button* spawn = b.Button(
        "spawn", panel, Anchored({0.5f, 1}, {0.5f, 1}, {-150, -130}, {560, 200}), "btn_spawn");
    c->btnSpawnMergeable = spawn;
    // The price is the button's first text, so a reader of the screen sees it as the label.
    c->textBtnSpawnMergeablePriceLabel =
        b.Text("spawn-price", spawn->object(), StretchedIn({0.36f, 0}, {1, 1}), "$100", 64);
    c->spBtnMergeableIcon =
        b.Image("battery-icon", spawn->object(),
                Anchored({0, 0.5f}, {0.5f, 0.5f}, {100, 0}, {110, 160}), "icon_battery");
    c->spBtnMergeableIconPrimary = b.Image("battery-primary", c->spBtnMergeableIcon->object(),
                                           StretchedIn({0, 0}, {1, 0.8f}), "icon_battery_body");
    c->spBtnMergeableIconSecondary =
        b.Image("battery-secondary", c->spBtnMergeableIcon->object(),
                StretchedIn({0.3f, 0.8f}, {0.7f, 1}), "icon_battery_cap");
    spawn->onClick.Subscribe(c, &ViewPlayController::OnSpawnMergeableClick);

    ui::Button* go = b.LabelledButton(
        "go", panel, Anchored({0.5f, 1}, {0.5f, 1}, {330, -20}, {280, 280}), "btn_go", "GO", 96);
    go->interactable = false;  // until a battery stands on the board
    c->btnGO = go;
    go->onClick.Subscribe(c, &ViewPlayController::OnButtonGOClick);

    for (Upgrade u : b.UpgradeButtons(panel, UpgradePanel::Play, 40, c->aUpgradeSlots))
        c->aUpgradeSlots[Index(u)].button->button->onClick.Subscribe(
            c, [c, u] { c->OnBtnUpgradeClick(u); });
}

void BuildLoadingView(Builder& b, ui::View& view) {
    Object& o = view.object();
    o.AddComponent<ViewLoadingController>()->view = &view;
    // Covers the level while it is built and keeps touches from it.
    b.Image("background", o, Stretched(), "", kLoadingColor, true);
    b.Text("label", o, Anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {800, 120}), "LOADING...", 64);
}

// A plate under the top bar, over every view (the loading one too); it takes no touches.
void BuildSaveNotice(Builder& b, ui::View& view) {
    auto* c = view.object().AddComponent<SaveNoticeController>();
    c->view = &view;
    ui::Image* plate = b.Image("save-notice", view.object(),
                               Anchored({0.5f, 1}, {0.5f, 1}, {0, -300}, {1000, 120}),
                               "panel_rounded", kSaveNoticeColor);
    c->text = b.Text("save-notice-text", plate->object(), Stretched(), SaveNoticeText({}), 44);
}

}  // namespace

void BuildUiAssets(engine::Scene& scene) {
    Builder b(scene);
    Object& canvasObject = b.Canvas();

    // Siblings draw in this order, so the loading view covers everything under it.
    ui::View* main = b.View("main", canvasObject, FadingView());
    BuildMainView(b, *main);
    ui::View* play = b.View("play", canvasObject, FadingView());
    BuildPlayView(b, *play);
    ui::View* finish = b.View("finish", canvasObject, FadingView());
    BuildFinishView(b, *finish);
    // The pause view over the level, the exit question and the settings over both.
    ui::View* pause = b.View("pause", canvasObject, FadingView());
    BuildPauseView(b, *pause);
    ui::View* exitConfirm = b.View("exit-confirm", canvasObject, FadingView());
    BuildExitConfirmView(b, *exitConfirm, *pause);
    ui::View* settings = b.View("settings", canvasObject, FadingView());
    BuildSettingsView(b, *settings);
    ui::View* idleArcade = b.View("idle-arcade", canvasObject, FadingView());
    BuildIdleArcadeView(b, *idleArcade);
    ui::View* loading = b.View("loading", canvasObject, LoadingView());
    BuildLoadingView(b, *loading);
    ui::View* saveNotice = b.View("save-notice", canvasObject, FadingView());
    BuildSaveNotice(b, *saveNotice);
    saveNotice->object().SetActive(true);  // hidden until saving fails

    auto* manager = scene.CreateObject("UIManager").AddComponent<UIManager>();
    manager->viewLoading = loading;
    manager->viewMain = main;
    manager->viewPlay = play;
    manager->viewFinish = finish;
    manager->viewSettings = settings;
    manager->viewIdleArcade = idleArcade;
    manager->viewSaveNotice = saveNotice;

    for (ui::View* v : {main, play, finish, pause, exitConfirm, settings, idleArcade, loading})
        v->object().SetActive(true);

    // What holds a paused level still, and what pauses it when the player looks away.
    engine::Object& pausing = scene.CreateObject("Pause");
    pausing.AddComponent<PauseFreeze>();
    pausing.AddComponent<GamePauser>();
}

}  // namespace game
