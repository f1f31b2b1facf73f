/*
 * Builds the templates for what stands on the road during the run: charge gates with one or two
 * options, bonus blocks in three sizes, and the chequered finish gate. Each Make function creates
 * its materials once and returns closures that assemble an object from them on every call.
 * GateOption builds one complete option and calls ChargeDisplay for its bar and percentage; both
 * gate templates use it while the gate is switched off, so that nothing wakes half built.
 * BuildGateAssets hands templates to the level spawner, which must exist by then.
 */
#include "game/scene/gate_assets.h"

#include "game/scene/asset_parts.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/deformers.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/text_label.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/core/level_manager.h"
#include "game/core/physics_layers.h"
#include "game/level/gate_controller.h"
#include "game/level/gate_option_controller.h"
#include "game/level/level_end_line_item_controller.h"
#include "game/level/level_spawner.h"
#include "game/util/drawn_frames.h"

namespace game {

namespace {

using engine::Color;
using engine::Object;
using engine::PrimitiveMesh;
using engine::Scene;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;
namespace ui = engine::ui;
using assets::MakeMaterial;
using assets::MaterialPtr;
using assets::Part;

// The option panel stands on the road: its centre at the height the amount text sits.
constexpr float kPanelCentreY = 1.75f;
// With its centre at 1.75 the 3 high panel spans y 0.25 to 3.25, a little clear of the road.
constexpr Vec3 kPanelSize{4.0f, 3.0f, 0.12f};
// The header is 0.2 deep and reaches z -0.1, so text at -0.2 stands clear of it as well as of the
// thinner panel.
constexpr float kFaceZ = -0.2f;       // texts and the charge display stand before the panel
constexpr float kTwinOptionX = 2.3f;  // the options of a twin, either side of the road's middle

// Readable from the run camera behind the runner: a label faces along its forward axis.
engine::TextLabel& Label(Scene& s, Transform& parent, const char* name, const char* text, Vec3 pos,
                         float size, Color col = Color::White()) {
    Object& o = s.CreateObject(name, &parent);
    o.transform().SetLocalPosition(pos);
    auto* label = o.AddComponent<engine::TextLabel>(text);
    label->fontSize = size;
    label->color = col;
    return *label;
}

// Adds a rect stretched between two anchors. The size is added to the anchored span, so the zero
// passed by the callers here makes a rect fill exactly that share of its parent.
ui::RectTransform& UiRect(Scene& s, Transform& parent, const char* name, Vec2 anchorMin,
                          Vec2 anchorMax, Vec2 sizeDelta) {
    Object& o = s.CreateObject(name, &parent);
    auto* rt = o.AddComponent<ui::RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->sizeDelta = sizeDelta;
    return *rt;
}

// One set of materials for a gate template, made when its Make function runs. Both options of a
// twin are built from the same set.
struct GateLook {
    MaterialPtr panel = MakeMaterial("GatePanel", {0.55f, 0.55f, 0.6f, 0.75f}, "Standard", 3000);
    MaterialPtr header = MakeMaterial("GateHeader", {0.4f, 0.4f, 0.45f, 1});
    MaterialPtr frame = MakeMaterial("GateFrame", {65.0f / 255, 65.0f / 255, 65.0f / 255, 1});
    // A lambda, because the material needs a value set after it is made and a member initialiser
    // is a single expression.
    MaterialPtr rust = [] {
        // Bare, scuffed metal where the paint has worn off the frame's edges; the charge
        // wears it away.
        MaterialPtr m = MakeMaterial("GateFrameRust", {0.52f, 0.5f, 0.47f, 1});
        // The property name comes from the controller, so this starting value and the controller's
        // use of that name refer to the same material property.
        m->SetFloat(GateOptionController::strDissvolvePower, 1);
        return m;
    }();
};

// The charge display: a bar with the percentage over it, on a small world-space canvas.
void ChargeDisplay(Scene& s, Transform& option, GateOptionController& c) {
    Object& canvasObject = s.CreateObject("IndicatorsCanvas", &option);
    canvasObject.transform().SetLocalPosition({0, 0.5f, kFaceZ});
    // The 380 by 110 units come out as 3.8 by 1.1 m, which keeps the display within the 4 m panel.
    canvasObject.transform().SetLocalScale({0.01f, 0.01f, 0.01f});  // 100 canvas units a metre
    auto* canvasRect = canvasObject.AddComponent<ui::RectTransform>();
    // Tall enough for a percentage read from where the runner must choose its side, and low
    // enough to stay under the amount (scaled up by the option over the middle).
    canvasRect->sizeDelta = {380, 110};
    auto* canvas = canvasObject.AddComponent<ui::Canvas>();
    canvas->renderMode = ui::RenderMode::WorldSpace;

    // The bar takes the lower 30 percent of the canvas, 33 of its 110 units, at full width.
    ui::RectTransform& bar =
        UiRect(s, canvasObject.transform(), "ChargeSlider", {0, 0}, {1, 0.3f}, {0, 0});
    ui::RectTransform& back = UiRect(s, bar.transform(), "Background", {0, 0}, {1, 1}, {0, 0});
    back.object().AddComponent<ui::Image>()->color = {0.12f, 0.12f, 0.16f, 0.9f};
    ui::RectTransform& fill = UiRect(s, bar.transform(), "Fill", {0, 0}, {1, 1}, {0, 0});
    fill.object().AddComponent<ui::Image>()->color = {1.0f, 0.85f, 0.2f, 1};
    auto* slider = bar.object().AddComponent<ui::Slider>();
    // The slider only shows the charge; the player cannot drag it.
    slider->interactable = false;
    slider->fillRect = &fill;

    // Starts just above the bar, at 0.32 of the height, which leaves about 75 units for text of
    // size 56.
    ui::RectTransform& percent =
        UiRect(s, canvasObject.transform(), "ChargePercent", {0, 0.32f}, {1, 1}, {0, 0});
    auto* text = percent.object().AddComponent<ui::Text>();
    text->text = "0.0%";
    text->fontSize = 56;
    text->raycastTarget = false;

    c.goIndicatorsCanvas = &canvasObject;
    c.sliderChargeLevel = slider;
    c.textChargePercent = text;
}

// Builds one option at x and fills in its controller's pointers. The controller is added before
// its parts exist, so the gate must be inactive when this is called: under an active gate the
// option would wake with its panel, texts and charge display still unset.
void GateOption(Scene& s, Transform& gate, const GateLook& look, const char* name, float x) {
    Object& o = s.CreateObject(name, &gate);
    o.transform().SetLocalPosition({x, 0, 0});
    o.layer = PhysicsLayer::kGate;
    // One trigger for both the lasers' rays and the runner's pass.
    auto* trigger = o.AddComponent<engine::BoxCollider>();
    trigger->isTrigger = true;
    // Half a metre taller than the panel: 3.5 around a centre of 1.75 spans y 0 to 3.5, so the
    // trigger reaches down to the road although the panel starts at 0.25.
    trigger->center = {0, kPanelCentreY, 0};
    trigger->size = {kPanelSize.x, kPanelSize.y + 0.5f, 0.6f};
    auto* body = o.AddComponent<engine::Rigidbody>();
    // Kinematic and without gravity, so physics neither drops the option nor pushes it out of its
    // lane.
    body->isKinematic = true;
    body->useGravity = false;

    auto* c = o.AddComponent<GateOptionController>();
    Transform& tr = o.transform();
    c->meshRenderer =
        Part(s, tr, "Panel", PrimitiveMesh::Box, {0, kPanelCentreY, 0}, kPanelSize, look.panel)
            .GetComponent<engine::MeshRenderer>();
    // Its centre at 3.55 and height of 0.6 put the lower edge at 3.25, exactly on top of the
    // panel.
    c->meshRenderer_Header = Part(s, tr, "Header", PrimitiveMesh::Box,
                                  {0, kPanelCentreY + kPanelSize.y * 0.5f + 0.3f, 0},
                                  {kPanelSize.x + 0.4f, 0.6f, 0.2f}, look.header)
                                 .GetComponent<engine::MeshRenderer>();
    // A rounded frame round the see-through panel, its rust layer just outside it.
    c->meshRenderer_Frame = Part(s, tr, "Frame", PrimitiveMesh::Frame, {0, kPanelCentreY, 0.02f},
                                 {kPanelSize.x + 0.4f, kPanelSize.y + 0.3f, 1}, look.frame)
                                .GetComponent<engine::MeshRenderer>();
    // It is 0.04 wider and taller than the frame and deeper by a tenth. At equal size the two
    // surfaces would coincide and flicker.
    c->meshRenderer_FrameRustLayer =
        Part(s, tr, "FrameRust", PrimitiveMesh::Frame, {0, kPanelCentreY, 0.02f},
             {kPanelSize.x + 0.44f, kPanelSize.y + 0.34f, 1.1f}, look.rust)
            .GetComponent<engine::MeshRenderer>();
    c->textHeader = &Label(s, tr, "HeaderText", "RANGE",
                           {0, kPanelCentreY + kPanelSize.y * 0.5f + 0.3f, kFaceZ}, 7);
    c->textCoefficient = &Label(s, tr, "CoefficientText", "+1", {0, kPanelCentreY, kFaceZ}, 14);

    Object& icon = s.CreateObject("Icon", &tr);
    icon.transform().SetLocalPosition({0.9f, kPanelCentreY, kFaceZ});
    auto* sprite = icon.AddComponent<engine::SpriteRenderer>();
    sprite->sprite = "icon_double_lasers";
    sprite->size = {1.4f, 1.4f};
    c->spriteRenderer = sprite;

    ChargeDisplay(s, tr, *c);
    // At y 4.35 the hint clears the header, whose top is at 3.85.
    c->goOnboardingText =
        &Label(s, tr, "OnboardingText", "SHOOT TO CHARGE!",
               {0, kPanelCentreY + kPanelSize.y * 0.5f + 1.1f, kFaceZ}, 6, {1, 0.95f, 0.5f, 1})
             .object();
}

// A block of the level-end kind standing in one lane: the lasers fill it for money.
engine::Prefab BonusItem(const char* name, float fCapacity, Vec3 size, MaterialPtr block,
                         MaterialPtr cash, MaterialPtr coin) {
    // Copies every argument into the closure. The name is copied as a bare pointer, so it has to
    // be a string literal or something else that outlives the template.
    return [=](Scene& s, Transform* parent) -> Object& {
        Object& o = s.CreateObject(name, parent);
        o.layer = PhysicsLayer::kLevelEndLineItem;
        // The block stands on the item's origin, so squashing the item keeps it on the road.
        Object& model = Part(s, o.transform(), "Model", PrimitiveMesh::RoundedBox,
                             {0, size.y * 0.5f, 0}, size, block);
        model.AddComponent<engine::MeltDeformer>();
        auto* wave = model.AddComponent<engine::WaveDeformer>();
        OnlyWhereDrawn(*wave);
        wave->amplitude = 0.08f;
        wave->wavelength = 0.5f;
        model.AddComponent<engine::ElasticDeformer>();
        // The label shows whole numbers only: 3 gives "3", and a capacity of 2.5 would read "2".
        const std::string strCapacity = std::to_string(static_cast<int>(fCapacity));
        Label(s, o.transform(), "Label", strCapacity.c_str(),
              {0, size.y * 0.55f, -size.z * 0.5f - 0.02f}, 12);

        Object& price = s.CreateObject("PriceModel", &o.transform());
        // The price model floats above the block whatever its size: 0.5 over the top, less half of
        // the 0.4 high cash box, leaves a gap of 0.3.
        price.transform().SetLocalPosition({0, size.y + 0.5f, 0});
        Part(s, price.transform(), "Cash", PrimitiveMesh::Box, {0, 0, 0}, {0.9f, 0.4f, 0.5f}, cash);
        Part(s, price.transform(), "Coin", PrimitiveMesh::Cylinder, {0, 0.28f, 0},
             {0.45f, 0.05f, 0.45f}, coin);

        // The solid box follows the block's size, while the trigger keeps the same height for all
        // three sizes and shares only the footprint.
        auto* solid = o.AddComponent<engine::BoxCollider>();
        solid->center = {0, size.y * 0.5f, 0};
        solid->size = size;
        auto* trigger = o.AddComponent<engine::BoxCollider>();
        trigger->isTrigger = true;
        trigger->center = {0, LevelEndLineItemController::kColliderWorldHeight * 0.5f, 0};
        trigger->size = {size.x, LevelEndLineItemController::kColliderWorldHeight, size.z};

        // Last, so it finds its label and deformers among the children.
        auto* item = o.AddComponent<LevelEndLineItemController>();
        // These fields are set after the component has been added, so code that runs as the item
        // wakes cannot count on them, the capacity included.
        item->mr = model.GetComponent<engine::MeshRenderer>();
        item->mc = solid;
        item->bc = trigger;
        item->trPriceModel = &price.transform();
        item->fCapacity = fCapacity;
        return o;
    };
}

}  // namespace

// A gate with one option in the middle of the road.
engine::Prefab MakeGateSinglePrefab() {
    GateLook look;
    return [look](Scene& s, Transform* parent) -> Object& {
        Object& o = s.CreateObject("GateSingle", parent);
        // Built asleep: the gate finds its option and the option its gate when they wake, and
        // the option's first charge already has its panel and display to show on.
        o.SetActive(false);
        o.AddComponent<GateController>();
        GateOption(s, o.transform(), look, "GateOption", 0);
        o.SetActive(true);
        return o;
    };
}

engine::Prefab MakeGateTwinPrefab() {
    GateLook look;
    return [look](Scene& s, Transform* parent) -> Object& {
        Object& o = s.CreateObject("GateTwin", parent);
        // Asleep while it is built, for the same reason as the single gate; here both options must
        // exist before the gate looks for them.
        o.SetActive(false);
        auto* gate = o.AddComponent<GateController>();
        // Set while the gate is still asleep, so the type is already Twin when it wakes.
        gate->gateType = GateType::Twin;
        GateOption(s, o.transform(), look, "GateOptionLeft", -kTwinOptionX);
        GateOption(s, o.transform(), look, "GateOptionRight", kTwinOptionX);
        o.SetActive(true);
        return o;
    };
}

// Returned from small to large, with capacities 3, 6 and 10. Each size has a block colour of its
// own, while the cash and coin materials are shared by all three.
std::vector<engine::Prefab> MakeLevelRunBonusItemPrefabs() {
    MaterialPtr cash = MakeMaterial("BonusCash", {0.35f, 0.8f, 0.35f, 1});
    MaterialPtr coin = MakeMaterial("BonusCoin", {1.0f, 0.82f, 0.2f, 1});
    return {
        BonusItem("BonusItemSmall", 3, {2.2f, 1.6f, 1.6f},
                  MakeMaterial("BonusBlockSmall", {0.45f, 0.8f, 1.0f, 1}), cash, coin),
        BonusItem("BonusItemMedium", 6, {2.4f, 2.2f, 1.8f},
                  MakeMaterial("BonusBlockMedium", {0.7f, 0.55f, 1.0f, 1}), cash, coin),
        BonusItem("BonusItemLarge", 10, {2.6f, 2.8f, 2.0f},
                  MakeMaterial("BonusBlockLarge", {1.0f, 0.55f, 0.75f, 1}), cash, coin),
    };
}

// Two posts, a banner and a text, all under one object; no controller is added here.
engine::Prefab MakeLevelFinishGatePrefab() {
    MaterialPtr post = MakeMaterial("FinishGatePost", {0.98f, 0.78f, 0.2f, 1});
    MaterialPtr light = MakeMaterial("FinishGateLight", {0.97f, 0.97f, 0.97f, 1});
    MaterialPtr dark = MakeMaterial("FinishGateDark", {0.12f, 0.12f, 0.15f, 1});
    return [=](Scene& s, Transform* parent) -> Object& {
        Object& o = s.CreateObject("LevelFinishGate", parent);
        // The posts stand at 5.4 either side, just inside the banner's ends at 5.6.
        for (float side : {-1.0f, 1.0f})
            Part(s, o.transform(), side < 0 ? "PostLeft" : "PostRight", PrimitiveMesh::Cylinder,
                 {side * 5.4f, 3, 0}, {0.5f, 3, 0.5f}, post);
        // A chequered banner: two rows of alternating squares.
        Object& banner = s.CreateObject("Banner", &o.transform());
        banner.transform().SetLocalPosition({0, 6, 0});
        constexpr int kSquares = 14;
        // 14 squares across 11.2 are 0.8 each. Their centres run from -5.2 to 5.2, so the banner
        // is centred; its half width, 5.6 in the loop below, must change together with 11.2.
        constexpr float kSquare = 11.2f / kSquares;
        // Adding the row to the column shifts the pattern by one square: row 0 starts light and
        // row 1 dark. The rows lie 0.4 below and above the banner's middle.
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < kSquares; ++i)
                Part(s, banner.transform(), "Square", PrimitiveMesh::Box,
                     {(static_cast<float>(i) + 0.5f) * kSquare - 5.6f,
                      (static_cast<float>(row) - 0.5f) * kSquare, 0},
                     {kSquare, kSquare, 0.3f}, (i + row) % 2 == 0 ? light : dark);
        // The two rows end at y 6.8, so the text at 7.4 stands above the banner.
        Label(s, o.transform(), "FinishText", "FINISH", {0, 7.4f, -0.2f}, 12,
              {0.98f, 0.78f, 0.2f, 1});
        return o;
    };
}

// Only stores templates; the gates and blocks themselves appear when a template is called.
void BuildGateAssets(Scene& /*scene*/) {
    auto* lm = LevelManager::Instance();
    // Without a level manager or spawner there is nowhere to put the templates, so it leaves
    // before making any materials.
    if (!lm || !lm->levelSpawner) return;
    LevelSpawner& spawner = *lm->levelSpawner;
    spawner.trGateSinglePrefab = MakeGateSinglePrefab();
    spawner.atrLevelRunBonusItems = MakeLevelRunBonusItemPrefabs();
    spawner.trLevelFinishGatePrefab = MakeLevelFinishGatePrefab();
}

}  // namespace game
