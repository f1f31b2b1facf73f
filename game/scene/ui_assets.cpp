#include "game/scene/ui_assets.h"

#include <array>
#include <string>

#include "engine/core/layers.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/view.h"
#include "engine/ui/widgets.h"
#include "game/ui/meta_button_controller.h"
#include "game/ui/ui_manager.h"
#include "game/ui/view_play_controller.h"

namespace game {

namespace {

using engine::Color;
using engine::Object;
using engine::Vec2;
namespace ui = engine::ui;

// Sprite names; headless runs never load them.
const std::string kSpMetaButtonActive = "btn_meta_active";
const std::string kSpMetaButtonDeactive = "btn_meta_inactive";

constexpr Color kPanelColor{0.06f, 0.07f, 0.12f, 0.78f};
constexpr Color kLoadingColor{0.08f, 0.09f, 0.14f, 1};
constexpr Color kSliderBackColor{0.18f, 0.2f, 0.28f, 1};
constexpr Color kSliderFillColor{0.98f, 0.78f, 0.18f, 1};
constexpr Color kHintColor{1, 1, 1, 1};

// Where a rect sits in its parent: anchors, pivot, offset from the anchors and size, in
// canvas units of the 1080x1920 reference.
struct Place {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position;
    Vec2 size{100, 100};
};

Place Anchored(Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
    return {anchor, anchor, pivot, position, size};
}
Place Stretched() {
    return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0}};
}
Place StretchedIn(Vec2 anchorMin, Vec2 anchorMax) {
    return {anchorMin, anchorMax, {0.5f, 0.5f}, {}, {0, 0}};
}

class Builder {
  public:
    explicit Builder(engine::Scene& scene)
        : scene_(scene), layerUi_(engine::Layers::NameToLayer("UI")) {}

    Object& Rect(const std::string& name, Object& parent, const Place& p) {
        Object& o = scene_.CreateObject(name, &parent.transform());
        if (layerUi_ >= 0) o.layer = layerUi_;
        auto* rt = o.AddComponent<ui::RectTransform>();
        rt->anchorMin = p.anchorMin;
        rt->anchorMax = p.anchorMax;
        rt->pivot = p.pivot;
        rt->anchoredPosition = p.position;
        rt->sizeDelta = p.size;
        return o;
    }

    ui::Image* Image(const std::string& name, Object& parent, const Place& p,
                     const std::string& sprite, Color color = Color::White(),
                     bool raycastTarget = false) {
        auto* img = Rect(name, parent, p).AddComponent<ui::Image>();
        img->sprite = sprite;
        img->color = color;
        img->raycastTarget = raycastTarget;
        return img;
    }

    // Decorative texts take no touches, so they never keep a finger from the board.
    ui::Text* Text(const std::string& name, Object& parent, const Place& p, const std::string& str,
                   float fontSize, ui::TextAlignment alignment = ui::TextAlignment::Center) {
        auto* t = Rect(name, parent, p).AddComponent<ui::Text>();
        t->text = str;
        t->fontSize = fontSize;
        t->alignment = alignment;
        t->raycastTarget = false;
        return t;
    }

    ui::Button* Button(const std::string& name, Object& parent, const Place& p,
                       const std::string& sprite) {
        Object& o = Rect(name, parent, p);
        auto* face = o.AddComponent<ui::Image>();
        face->sprite = sprite;
        return o.AddComponent<ui::Button>();
    }

    ui::Slider* Slider(const std::string& name, Object& parent, const Place& p) {
        Object& o = Rect(name, parent, p);
        Image("background", o, Stretched(), "bar_background", kSliderBackColor);
        ui::Image* fill = Image("fill", o, Stretched(), "bar_fill", kSliderFillColor);
        auto* slider = o.AddComponent<ui::Slider>();
        slider->interactable = false;  // shows progress only
        slider->fillRect = fill->object().GetComponent<ui::RectTransform>();
        return slider;
    }

    // A full-screen view, built while its object is inactive so its components wake with
    // their fields set. It stays active when hidden: its controller keeps listening, so a
    // view shown in the middle of an event does not miss that event.
    ui::View* View(const std::string& name, Object& canvas, ui::ViewDef def) {
        Object& o = scene_.CreateObject(name, &canvas.transform());
        o.SetActive(false);
        if (layerUi_ >= 0) o.layer = layerUi_;
        o.AddComponent<ui::RectTransform>()->StretchToParent();
        def.startHidden = true;
        def.deactivateWhenHidden = false;
        return o.AddComponent<ui::View>(def);
    }

  private:
    engine::Scene& scene_;
    int layerUi_;
};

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

struct UpgradeButton {
    const char* name;
    const char* title;
    const char* icon;
    void (ViewPlayController::*onClick)();
};

constexpr std::array<UpgradeButton, 5> kUpgradeButtons = {{
    {"upgrade-starting-level", "START LEVEL", "icon_starting_level",
     &ViewPlayController::OnBtnUpgradeStartingLevelClick},
    {"upgrade-shield", "SHIELD", "icon_shield", &ViewPlayController::OnBtnUpgradeShieldClick},
    {"upgrade-range", "RANGE", "icon_range", &ViewPlayController::OnBtnUpgradeRangeClick},
    {"upgrade-power", "POWER", "icon_power", &ViewPlayController::OnBtnUpgradePowerClick},
    {"upgrade-fire-rate", "FIRE RATE", "icon_fire_rate",
     &ViewPlayController::OnBtnUpgradeFireRateClick},
}};

MetaButtonController* BuildUpgradeButton(Builder& b, Object& panel, const UpgradeButton& def,
                                         float x, ViewPlayController* view) {
    ui::Button* button =
        b.Button(def.name, panel, Anchored({0.5f, 0}, {0.5f, 0}, {x, 40}, {196, 300}),
                 kSpMetaButtonDeactive);
    Object& o = button->object();
    auto* meta = o.AddComponent<MetaButtonController>();
    meta->button = button;
    meta->textTitle =
        b.Text("title", o, Anchored({0.5f, 1}, {0.5f, 1}, {0, -14}, {186, 60}), def.title, 30);
    meta->imgIcon =
        b.Image("icon", o, Anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 24}, {110, 110}), def.icon);
    meta->textLevel =
        b.Text("level", o, Anchored({0.5f, 0}, {0.5f, 0}, {0, 84}, {186, 50}), "LV.1", 34);
    meta->textPrice =
        b.Text("price", o, Anchored({0.5f, 0}, {0.5f, 0}, {0, 18}, {186, 60}), "$0", 40);
    button->onClick.Subscribe(view, def.onClick);
    return meta;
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

    ui::Image* moneyIcon = b.Image(
        "money-icon", o, Anchored({0.5f, 1}, {0.5f, 0.5f}, {-150, -90}, {90, 90}), "icon_money");
    c->trMoneyIcon = &moneyIcon->transform();
    c->textMoney = b.Text("money", o, Anchored({0.5f, 1}, {0, 0.5f}, {-90, -90}, {360, 90}), "$0",
                          64, ui::TextAlignment::Left);
    c->textLevelFrom =
        b.Text("level", o, Anchored({0.5f, 1}, {0.5f, 0.5f}, {0, -200}, {500, 80}), "LEVEL 1", 56);

    ui::Button* pause =
        b.Button("pause", o, Anchored({0, 1}, {0.5f, 0.5f}, {100, -100}, {130, 130}), "btn_pause");
    b.Text("label", pause->object(), Stretched(), "II", 56);
    pause->onClick.Subscribe(c, &ViewPlayController::OnButtonPauseClick);
    ui::Button* exit =
        b.Button("exit", o, Anchored({1, 1}, {0.5f, 0.5f}, {-100, -100}, {130, 130}), "btn_exit");
    b.Text("label", exit->object(), Stretched(), "X", 56);
    exit->onClick.Subscribe(c, &ViewPlayController::OnButtonExitClick);

    // The hint's holder rises by its transform's local y, from fCTAMinY to fCTAMaxY.
    Object& ctaHolder =
        b.Rect("cta-holder", o, Anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {900, 140}));
    ctaHolder.transform().SetLocalPosition({0, c->fCTAMinY, 0});
    c->recttrCTA = ctaHolder.GetComponent<ui::RectTransform>();
    c->textCTA = b.Text("cta", ctaHolder, Stretched(), "", 72);
    c->textCTA->color = kHintColor;
    c->textCTA->transform().SetLocalScale(engine::Vec3::Zero());

    Object& help =
        b.Image("controls-help", o, Anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -150}, {820, 200}),
                "panel_rounded", kPanelColor)
            ->object();
    b.Text("label", help, Stretched(), "SLIDE TO STEER", 56);
    help.SetActive(false);
    c->goControlsHelpers = &help;

    // Placed by the tutorial in screen pixels from the bottom-left corner.
    Object& hand =
        b.Image("hand", o, Anchored({0, 0}, {0.35f, 0.9f}, {}, {160, 160}), "hand_pointer")
            ->object();
    hand.SetActive(false);
    c->recttrHandImage = hand.GetComponent<ui::RectTransform>();

    Object& subMenus = b.Rect("sub-menus", o, Stretched());
    subMenus.SetActive(false);
    c->trSubMenusPanel = &subMenus.transform();

    // The panel takes the touches that land on it, so they never reach the board behind.
    Object& panel = b.Image("meta-panel", o, {{0, 0}, {1, 0}, {0.5f, 0}, {}, {0, 700}},
                            "panel_bottom", kPanelColor, true)
                        ->object();
    c->trMetaPanelLevelStart = &panel.transform();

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

    ui::Button* go =
        b.Button("go", panel, Anchored({0.5f, 1}, {0.5f, 1}, {330, -20}, {280, 280}), "btn_go");
    b.Text("label", go->object(), Stretched(), "GO", 96);
    go->interactable = false;  // until a battery stands on the board
    c->btnGO = go;
    go->onClick.Subscribe(c, &ViewPlayController::OnButtonGOClick);

    constexpr std::array<float, 5> kColumnX = {-424, -212, 0, 212, 424};
    std::array<MetaButtonController*, 5> upgrades{};
    for (size_t i = 0; i < kUpgradeButtons.size(); ++i)
        upgrades[i] = BuildUpgradeButton(b, panel, kUpgradeButtons[i], kColumnX[i], c);
    c->btnStartingLevel = upgrades[0];
    c->textBtnStartingLevelPrice = upgrades[0]->textPrice;
    c->textBtnStartingLevelLevel = upgrades[0]->textLevel;
    c->btnShield = upgrades[1];
    c->textBtnShieldPrice = upgrades[1]->textPrice;
    c->textBtnShieldLevel = upgrades[1]->textLevel;
    c->btnRange = upgrades[2];
    c->btnPower = upgrades[3];
    c->btnFireRate = upgrades[4];
}

void BuildLoadingView(Builder& b, ui::View& view) {
    Object& o = view.object();
    // Covers the level while it is built and keeps touches from it.
    b.Image("background", o, Stretched(), "", kLoadingColor, true);
    b.Text("label", o, Anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {800, 120}), "LOADING...", 64);
}

}  // namespace

void BuildUiAssets(engine::Scene& scene) {
    Builder b(scene);
    Object& canvasObject = scene.CreateObject("Canvas");
    if (int layer = engine::Layers::NameToLayer("UI"); layer >= 0) canvasObject.layer = layer;
    auto* canvas = canvasObject.AddComponent<ui::Canvas>();
    canvas->referenceResolution = {1080, 1920};

    // Siblings draw in this order, so the loading view covers everything under it.
    ui::View* main = b.View("main", canvasObject, FadingView());
    ui::View* play = b.View("play", canvasObject, FadingView());
    BuildPlayView(b, *play);
    ui::View* finish = b.View("finish", canvasObject, FadingView());
    ui::View* settings = b.View("settings", canvasObject, FadingView());
    ui::View* idleArcade = b.View("idle-arcade", canvasObject, FadingView());
    ui::View* loading = b.View("loading", canvasObject, LoadingView());
    BuildLoadingView(b, *loading);

    auto* manager = scene.CreateObject("UIManager").AddComponent<UIManager>();
    manager->viewLoading = loading;
    manager->viewMain = main;
    manager->viewPlay = play;
    manager->viewFinish = finish;
    manager->viewSettings = settings;
    manager->viewIdleArcade = idleArcade;

    for (ui::View* v : {main, play, finish, settings, idleArcade, loading})
        v->object().SetActive(true);
}

}  // namespace game
