/*
 * Builds the interface's objects in the scene from layout data. The simple makers create an object
 * under a parent, copy a Place into its RectTransform and add the widget's components; the larger
 * ones are put together from them. Canvas supplies the parent that View needs, and a view's
 * content then goes under the view's own object. The makers hand back the new object or component,
 * so the caller can fill in further fields. Between calls the builder holds just the scene and the
 * UI layer number.
 */
#include "game/scene/view_assets_builder.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/core/physics_layers.h"
#include "game/ui/button_state_look.h"
#include "game/ui/meta_button_controller.h"

namespace game::view_assets {

namespace ui = engine::ui;
using engine::Object;

// The layer number is taken once here. If it is negative, the makers leave each object on the
// layer it was created with.
Builder::Builder(engine::Scene& scene) : scene_(scene), layerUi_(PhysicsLayer::kUI) {}

Object& Builder::Canvas() {
    Object& o = scene_.CreateObject("Canvas");
    if (layerUi_ >= 0) o.layer = layerUi_;
    o.AddComponent<ui::Canvas>()->referenceResolution = {1080, 1920};
    return o;
}

Object& Builder::Rect(const std::string& name, Object& parent, const Place& p) {
    Object& o = scene_.CreateObject(name, &parent.transform());
    if (layerUi_ >= 0) o.layer = layerUi_;
    auto* rt = o.AddComponent<ui::RectTransform>();
    rt->anchorMin = p.anchorMin;
    rt->anchorMax = p.anchorMax;
    rt->pivot = p.pivot;
    // The position is the pivot's offset from the anchors. With both anchors equal, sizeDelta is
    // the full size; with stretched anchors it is added to the parent's span, so Stretched()
    // passes 0 to fill the parent exactly.
    rt->anchoredPosition = p.position;
    rt->sizeDelta = p.size;
    return o;
}

ui::Image* Builder::Image(const std::string& name, Object& parent, const Place& p,
                          const std::string& sprite, engine::Color color, bool raycastTarget) {
    auto* img = Rect(name, parent, p).AddComponent<ui::Image>();
    img->sprite = sprite;
    img->color = color;
    img->raycastTarget = raycastTarget;
    return img;
}

ui::Text* Builder::Text(const std::string& name, Object& parent, const Place& p,
                        const std::string& str, float fontSize, ui::TextAlignment alignment) {
    auto* t = Rect(name, parent, p).AddComponent<ui::Text>();
    t->text = str;
    t->fontSize = fontSize;
    // Titles, numbers and buttons in the rounded display face; small print stays in the body
    // face, which reads better at that size.
    t->fontStyle = fontSize >= kDisplayFontFrom ? ui::FontStyle::Bold : ui::FontStyle::Normal;
    t->alignment = alignment;
    t->raycastTarget = false;
    return t;
}

ui::Button* Builder::Button(const std::string& name, Object& parent, const Place& p,
                            const std::string& sprite) {
    Object& o = Rect(name, parent, p);
    // The face is added directly and not through Image(), whose default turns raycastTarget off;
    // here the component keeps its own setting.
    auto* face = o.AddComponent<ui::Image>();
    face->sprite = sprite;
    ui::Button* button = o.AddComponent<ui::Button>();
    o.AddComponent<ButtonStateLook>();
    return button;
}

ui::Button* Builder::LabelledButton(const std::string& name, Object& parent, const Place& p,
                                    const std::string& sprite, const std::string& label,
                                    float fontSize) {
    ui::Button* button = Button(name, parent, p, sprite);
    // The label covers the whole button, but Text turns off its raycastTarget, so it does not take
    // the touches meant for the face.
    Text("label", button->object(), Stretched(), label, fontSize);
    return button;
}

ui::Slider* Builder::Slider(const std::string& name, Object& parent, const Place& p) {
    Object& o = Rect(name, parent, p);
    Image("background", o, Stretched(), "bar_background", kSliderBackColor);
    ui::Image* fill = Image("fill", o, Stretched(), "bar_fill", kSliderFillColor);
    auto* slider = o.AddComponent<ui::Slider>();
    slider->interactable = false;  // shows progress only
    // Rect() has already put a RectTransform on the fill, so this lookup finds one.
    slider->fillRect = fill->object().GetComponent<ui::RectTransform>();
    return slider;
}

MoneyLine Builder::Money(Object& parent, float plateHeight) {
    MoneyLine line;
    // A dark plate under the line, so the world passing behind never runs through its text.
    Image("hud-plate", parent, Anchored({0.5f, 1}, {0.5f, 1}, {0, -30}, {600, plateHeight}),
          "panel_hud", kHudPlateColor);
    // The plate's top is 30 under the view's top, so at the default height of 120 it spans 30 to
    // 150, and the line's middle at 90 is the plate's middle. Across, the icon ends at -105 and
    // the amount starts at -90, leaving a gap of 15. The icon's pivot is its centre, so scaling it
    // does not shift it.
    line.trMoneyIcon =
        &Image("money-icon", parent, Anchored({0.5f, 1}, {0.5f, 0.5f}, {-150, -90}, {90, 90}),
               "icon_money")
             ->transform();
    line.textMoney = Text("money", parent, Anchored({0.5f, 1}, {0, 0.5f}, {-90, -90}, {360, 90}),
                          "$0", 64, ui::TextAlignment::Left);
    return line;
}

engine::Object& Builder::HandPointer(const std::string& name, engine::Object& parent,
                                     const Place& p) {
    // One picture: the fingertip at the rect's top, a little left of the middle.
    return Image(name, parent, p, "hand_pointer")->object();
}

MetaButtonController* Builder::MetaButton(const std::string& name, Object& parent, const Place& p,
                                          const std::string& title, const std::string& icon) {
    ui::Button* button = Button(name, parent, p, kSpMetaButtonDeactive);
    Object& o = button->object();
    auto* meta = o.AddComponent<MetaButtonController>();
    meta->button = button;
    // Top to bottom in the 300 of its height: title (one line), icon, level, price, each in a
    // band of its own, so none runs into another.
    meta->textTitle =
        Text("title", o, Anchored({0.5f, 1}, {0.5f, 1}, {0, -10}, {190, 44}), title, 25);
    // Counted from the top of the 300, the title takes 10 to 54, the icon 60 to 156, the level 166
    // to 218 and the price 224 to 284. The last two hang from the bottom edge, so another button
    // height changes only the gap between icon and level.
    meta->imgIcon = Image("icon", o, Anchored({0.5f, 1}, {0.5f, 1}, {0, -60}, {96, 96}), icon);
    meta->textLevel =
        Text("level", o, Anchored({0.5f, 0}, {0.5f, 0}, {0, 82}, {186, 52}), "LV.1", 32);
    meta->textPrice =
        Text("price", o, Anchored({0.5f, 0}, {0.5f, 0}, {0, 16}, {186, 60}), "$0", 40);
    return meta;
}

std::vector<Upgrade> Builder::UpgradeButtons(Object& panel, UpgradePanel which, float y,
                                             std::array<UpgradeSlot, kUpgradeCount>& slots) {
    std::vector<Upgrade> kinds;
    for (const UpgradeRow& row : kUpgrades)
        if (row.panel == which) kinds.push_back(row.kind);
    // Centres the row on x = 0: three buttons have middle 1 and sit at -212, 0 and 212; four have
    // middle 1.5 and sit at -318, -106, 106 and 318. A button is 196 wide, so 16 stays free
    // between neighbours. With no kinds the loop does not run and this value goes unused.
    const float middle = static_cast<float>(kinds.size() - 1) / 2;
    for (size_t i = 0; i < kinds.size(); ++i) {
        const UpgradeRow& row = Row(kinds[i]);
        const float x = (static_cast<float>(i) - middle) * 212;
        MetaButtonController* meta =
            MetaButton(row.strButtonName, panel, Anchored({0.5f, 0}, {0.5f, 0}, {x, y}, {196, 300}),
                       row.strButtonTitle, row.strButtonIcon);
        // The slot is chosen by kind, not by place in the row, so panels with different upgrades
        // can fill the same array without overwriting each other.
        slots[Index(row.kind)] = {meta, meta->textPrice, meta->textLevel};
    }
    return kinds;
}

ui::View* Builder::View(const std::string& name, Object& canvas, ui::ViewDef def) {
    Object& o = scene_.CreateObject(name, &canvas.transform());
    // Switched off before the first component is added, which is why this object is not made
    // through Rect(). It is returned still inactive, and waking it is left to the caller.
    o.SetActive(false);
    if (layerUi_ >= 0) o.layer = layerUi_;
    o.AddComponent<ui::RectTransform>()->StretchToParent();
    // These two flags override whatever the caller put in the definition; def is a copy, so the
    // caller's own stays as it was.
    def.startHidden = true;
    def.deactivateWhenHidden = false;
    return o.AddComponent<ui::View>(def);
}

}  // namespace game::view_assets
