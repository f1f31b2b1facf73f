#pragma once
// What the interface's layouts share: where a rect sits, the widget maker, the common sprites
// and colours, and the builders of the views that live in their own files.
#include <array>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/canvas.h"
#include "engine/ui/view.h"
#include "engine/ui/widgets.h"
#include "game/storage/upgrades.h"
#include "game/ui/meta_button_controller.h"

namespace engine {
class Object;
class Scene;
class Transform;
}  // namespace engine

namespace game::view_assets {

// Sprite names; headless runs never load them.
inline const std::string kSpMetaButtonActive = "btn_meta_active";
inline const std::string kSpMetaButtonDeactive = "btn_meta_inactive";

constexpr engine::Color kPanelColor{0.06f, 0.07f, 0.12f, 0.78f};
constexpr engine::Color kLoadingColor{0.08f, 0.09f, 0.14f, 1};
constexpr engine::Color kSliderBackColor{0.18f, 0.2f, 0.28f, 1};
constexpr engine::Color kSliderFillColor{0.98f, 0.78f, 0.18f, 1};
constexpr engine::Color kHintColor{1, 1, 1, 1};
constexpr engine::Color kHudPlateColor{0.06f, 0.07f, 0.12f, 0.94f};
// Texts this big or bigger (canvas units) use the display face.
constexpr float kDisplayFontFrom = 30;
constexpr float kMoneyPlateHeight = 120;  // the money line alone
constexpr float kHudPlateHeight = 230;    // money and the level under it

// Where a rect sits in its parent: anchors, pivot, offset from the anchors and size, in
// canvas units of the 1080x1920 reference.
struct Place {
    engine::Vec2 anchorMin{0.5f, 0.5f};
    engine::Vec2 anchorMax{0.5f, 0.5f};
    engine::Vec2 pivot{0.5f, 0.5f};
    engine::Vec2 position;
    engine::Vec2 size{100, 100};
};

inline Place Anchored(engine::Vec2 anchor, engine::Vec2 pivot, engine::Vec2 position,
                      engine::Vec2 size) {
    return {anchor, anchor, pivot, position, size};
}
inline Place Stretched() {
    return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0}};
}
inline Place StretchedIn(engine::Vec2 anchorMin, engine::Vec2 anchorMax) {
    return {anchorMin, anchorMax, {0.5f, 0.5f}, {}, {0, 0}};
}

// The money line's two parts, for the controller that shows the amount and punches the icon.
struct MoneyLine {
    engine::ui::Text* textMoney = nullptr;
    engine::Transform* trMoneyIcon = nullptr;
};

class Builder {
  public:
    explicit Builder(engine::Scene& scene);

    // The screen's canvas, on the UI layer, scaled from the 1080x1920 reference.
    engine::Object& Canvas();
    engine::Object& Rect(const std::string& name, engine::Object& parent, const Place& p);
    engine::ui::Image* Image(const std::string& name, engine::Object& parent, const Place& p,
                             const std::string& sprite,
                             engine::Color color = engine::Color::White(),
                             bool raycastTarget = false);
    // Decorative texts take no touches, so they never keep a finger from the board.
    engine::ui::Text* Text(const std::string& name, engine::Object& parent, const Place& p,
                           const std::string& str, float fontSize,
                           engine::ui::TextAlignment alignment = engine::ui::TextAlignment::Center);
    engine::ui::Button* Button(const std::string& name, engine::Object& parent, const Place& p,
                               const std::string& sprite);
    // A button with one label over all of it, the text a reader of the screen sees.
    engine::ui::Button* LabelledButton(const std::string& name, engine::Object& parent,
                                       const Place& p, const std::string& sprite,
                                       const std::string& label, float fontSize);
    engine::ui::Slider* Slider(const std::string& name, engine::Object& parent, const Place& p);
    // The money at the top of a view: the icon left of the middle, the amount beside it, on a
    // plate that tall from 30 under the top (taller when the view adds a line under it).
    MoneyLine Money(engine::Object& parent, float plateHeight = kMoneyPlateHeight);
    // A pointing hand drawn from the sprite table's hand parts; its rect's top is the
    // fingertip.
    engine::Object& HandPointer(const std::string& name, engine::Object& parent, const Place& p);
    // An upgrade button 196x300: title on top, icon, level and price under it; its face starts
    // as the unaffordable one.
    MetaButtonController* MetaButton(const std::string& name, engine::Object& parent,
                                     const Place& p, const std::string& title,
                                     const std::string& icon);
    // The panel's upgrades from the upgrade table, a button each, left to right 212 apart
    // around the panel's middle at height y; each goes into its kind's slot with its texts.
    // The kinds laid out, in order.
    std::vector<Upgrade> UpgradeButtons(engine::Object& panel, UpgradePanel which, float y,
                                        std::array<UpgradeSlot, kUpgradeCount>& slots);
    // A full-screen view, built while its object is inactive so its components wake with
    // their fields set. It stays active when hidden: its controller keeps listening, so a
    // view shown in the middle of an event does not miss that event.
    engine::ui::View* View(const std::string& name, engine::Object& canvas,
                           engine::ui::ViewDef def);

    engine::Scene& scene() { return scene_; }

  private:
    engine::Scene& scene_;
    int layerUi_;
};

// The views laid out in their own files; each adds its controller to the view's object.
void BuildFinishView(Builder& b, engine::ui::View& view);
void BuildMainView(Builder& b, engine::ui::View& view);
void BuildSettingsView(Builder& b, engine::ui::View& view);
void BuildIdleArcadeView(Builder& b, engine::ui::View& view);
void BuildPauseView(Builder& b, engine::ui::View& view);
void BuildExitConfirmView(Builder& b, engine::ui::View& view, engine::ui::View& viewPause);

}  // namespace game::view_assets
