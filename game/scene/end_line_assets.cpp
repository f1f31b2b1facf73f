/*
 * Builds the end of the road from primitive meshes: the line of blocks with its posts, the finish
 * piece with its podium and gift, and the marker flag. Each Make function creates its materials
 * once and returns a closure that keeps them and assembles a new object on every call. Block puts
 * one block together for both the line and the single item. The controllers of block, line and
 * podium are added after the parts they point to. BuildEndLineAssets gives the line and the finish
 * piece to the level spawner and creates the marker directly in the scene, so the level manager
 * and its spawner must exist first.
 */
#include "game/scene/end_line_assets.h"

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
#include "game/core/level_manager.h"
#include "game/core/physics_layers.h"
#include "game/level/level_end_line_controller.h"
#include "game/level/level_end_line_item_controller.h"
#include "game/level/level_end_multiplier_controller.h"
#include "game/level/level_end_podium_controller.h"
#include "game/level/level_spawner.h"
#include "game/ui/highscore_indicator_controller.h"
#include "game/util/drawn_frames.h"

namespace game {

namespace {

using assets::MakeMaterial;
using assets::MaterialPtr;
using assets::Part;
using engine::Color;
using engine::Object;
using engine::PrimitiveMesh;
using engine::Scene;
using engine::Transform;
using engine::Vec3;

// Width across the road, height, depth. At a pitch of 3.4 the 3.2 wide blocks leave 0.2 between
// neighbours; a block wider than the pitch would overlap the next.
constexpr Vec3 kBlockSize{3.2f, 2.5f, 2.0f};
// Clears the 2.5 high block: the cash box is 0.45 high, so its underside floats at 2.775.
constexpr float kPriceModelHeight = 3.0f;

// Readable from the run camera behind: a label faces along its forward axis.
engine::TextLabel& Label(Scene& s, Transform& parent, const char* text, Vec3 pos, float size,
                         Color col = Color::White()) {
    Object& o = s.CreateObject("Label", &parent);
    o.transform().SetLocalPosition(pos);
    auto* label = o.AddComponent<engine::TextLabel>(text);
    label->fontSize = size;
    label->color = col;
    return *label;
}

// The materials of one template. They are made when a Make function runs and the handles are
// copied into its closure, so spawning another line creates no materials here.
struct EndLineLook {
    MaterialPtr block = MakeMaterial("LevelEndBlock", Color::White());  // tinted per line
    MaterialPtr platform = MakeMaterial("LevelEndPlatform", Color::White());
    MaterialPtr cash = MakeMaterial("LevelEndCash", {0.35f, 0.8f, 0.35f, 1});
    MaterialPtr coin = MakeMaterial("LevelEndCoin", {1.0f, 0.82f, 0.2f, 1});
    MaterialPtr cap = MakeMaterial("LevelEndCap", {0.92f, 0.92f, 0.96f, 1});
};

// Builds one block with its colliders, label and money model and returns its controller. What the
// controller's constructor takes is gathered in parts first; the renderer, the colliders and the
// price model are set afterwards, so the constructor cannot rely on them.
LevelEndLineItemController& Block(Scene& s, Transform* parent, std::string name, Vec3 at,
                                  const EndLineLook& look) {
    Object& o = s.CreateObject(std::move(name), parent);
    o.layer = PhysicsLayer::kLevelEndLineItem;
    o.transform().SetLocalPosition(at);

    // The block stands on the item's origin, so squashing the item keeps it on the road.
    Object& model = Part(s, o.transform(), "Model", PrimitiveMesh::RoundedBox,
                         {0, kBlockSize.y * 0.5f, 0}, kBlockSize, look.block);
    LevelEndLineItemController::Parts parts;
    parts.melt = model.AddComponent<engine::MeltDeformer>();
    auto* wave = model.AddComponent<engine::WaveDeformer>();
    parts.wave = wave;
    OnlyWhereDrawn(*wave);
    wave->amplitude = 0.08f;
    wave->wavelength = 0.5f;
    parts.elastic = model.AddComponent<engine::ElasticDeformer>();
    auto* shadow = o.AddComponent<engine::BlobShadow>();
    // A width of 3.2 gives a radius of 2.4, so the shadow shows past the block's sides, which end
    // at 1.6.
    shadow->radius = kBlockSize.x * 0.75f;
    shadow->opacity = 0.3f;
    // The text stands 0.02 before the front face, at z -1.02 for a depth of 2. Flush with the
    // face, the two would compete for the same depth.
    parts.label =
        &Label(s, o.transform(), "2", {0, kBlockSize.y * 0.55f, -kBlockSize.z * 0.5f - 0.02f}, 14);

    // Cash, coin and sign share one parent, so moving or scaling the transform given to the
    // controller carries all three.
    Object& price = s.CreateObject("PriceModel", &o.transform());
    price.transform().SetLocalPosition({0, kPriceModelHeight, 0});
    Part(s, price.transform(), "Cash", PrimitiveMesh::Box, {0, 0, 0}, {1.1f, 0.45f, 0.6f},
         look.cash);
    Part(s, price.transform(), "Coin", PrimitiveMesh::Cylinder, {0, 0.3f, 0}, {0.5f, 0.05f, 0.5f},
         look.coin);
    Label(s, price.transform(), "$", {0, 0, -0.32f}, 4);

    // Two boxes on the same footprint: the solid one matches the block, the trigger takes its
    // height from the controller's constant. Each centre lies at half the box's height, so both
    // start at road level.
    auto* solid = o.AddComponent<engine::BoxCollider>();
    solid->center = {0, kBlockSize.y * 0.5f, 0};
    solid->size = kBlockSize;
    auto* trigger = o.AddComponent<engine::BoxCollider>();
    trigger->isTrigger = true;
    trigger->center = {0, LevelEndLineItemController::kColliderWorldHeight * 0.5f, 0};
    trigger->size = {kBlockSize.x, LevelEndLineItemController::kColliderWorldHeight, kBlockSize.z};

    auto* item = o.AddComponent<LevelEndLineItemController>(parts);
    item->mr = model.GetComponent<engine::MeshRenderer>();
    item->mc = solid;
    item->bc = trigger;
    item->trPriceModel = &price.transform();
    return *item;
}

}  // namespace

// The closure places platform, blocks and posts, then adds the line controller, which receives the
// blocks from left to right.
engine::Prefab MakeLevelEndLinePrefab() {
    EndLineLook look;
    return [look](Scene& s, Transform* parent) -> Object& {
        Object& o = s.CreateObject("LevelEnd_Line", parent);
        // Three blocks at 3.4 make 10.2, plus 0.6 is 10.8. The outer blocks end 5.0 from the
        // middle, so 0.4 of platform shows beyond them on either side.
        const float fWidth = kEndLineBlockPitch * static_cast<float>(kEndLineBlocks) + 0.6f;
        Object& platform = Part(s, o.transform(), "Platform", PrimitiveMesh::Box, {0, 0.02f, 0},
                                {fWidth, 0.04f, kBlockSize.z + 1.0f}, look.platform);
        std::vector<LevelEndLineItemController*> items;
        items.reserve(kEndLineBlocks);
        for (int i = 0; i < kEndLineBlocks; ++i) {
            // The integer division centres an odd count: for 3 blocks, i - 1 gives x of -3.4, 0
            // and 3.4. An even count would sit half a pitch to the right; 4 blocks would run from
            // -3.4 to 6.8.
            const float x = kEndLineBlockPitch * static_cast<float>(i - (kEndLineBlocks - 1) / 2);
            items.push_back(
                &Block(s, &o.transform(), "LevelEndItem" + std::to_string(i + 1), {x, 0, 0}, look));
        }

        // Posts at both road edges.
        Object& caps = s.CreateObject("Multiplier", &o.transform());
        // One loop fills both lists, so the same index in the renderers and in the labels means
        // the same post, the left one first.
        auto* multiplier = caps.AddComponent<LevelEndMultiplierController>();
        // The posts stand 0.3 outside the platform: 10.8 / 2 + 0.3 puts them at x -5.7 and 5.7.
        for (float side : {-1.0f, 1.0f}) {
            Object& post =
                Part(s, caps.transform(), "Cap", PrimitiveMesh::Cylinder,
                     {side * (fWidth * 0.5f + 0.3f), 0.6f, 0}, {0.5f, 0.6f, 0.5f}, look.cap);
            multiplier->amrCapRenderers.push_back(post.GetComponent<engine::MeshRenderer>());
            multiplier->atmpLabels.push_back(&Label(s, caps.transform(), "LV",
                                                    {side * (fWidth * 0.5f + 0.3f), 1.5f, 0}, 5,
                                                    {0.2f, 0.2f, 0.25f, 1}));
        }

        // Last, after the blocks it is handed.
        auto* line = o.AddComponent<LevelEndLineController>(std::move(items));
        line->mrPlatform = platform.GetComponent<engine::MeshRenderer>();
        return o;
    };
}

// Reuses the line's block without a line controller; the object sits at its parent's origin.
engine::Prefab MakeLevelEndItemPrefab() {
    EndLineLook look;
    return [look](Scene& s, Transform* parent) -> Object& {
        return Block(s, parent, "LevelRunBonusItem", Vec3::Zero(), look).object();
    };
}

// The platform runs from z 0 to 12 with its top at y 0, so the piece begins at its own origin and
// the steps, the player's spot and the gift are all measured from the road surface.
engine::Prefab MakeRoadFinishChunkPrefab() {
    MaterialPtr podium = MakeMaterial("Podium", {0.95f, 0.95f, 0.98f, 1});
    MaterialPtr gold = MakeMaterial("PodiumGold", {0.98f, 0.78f, 0.2f, 1});
    MaterialPtr trim = MakeMaterial("PodiumTrim", {0.25f, 0.5f, 0.92f, 1});
    MaterialPtr plinth = MakeMaterial("PodiumPlinth", {0.14f, 0.17f, 0.26f, 1});
    MaterialPtr ribbon = MakeMaterial("GiftRibbon", {0.9f, 0.2f, 0.3f, 1});
    MaterialPtr wrap = MakeMaterial("GiftWrap", {0.3f, 0.78f, 0.98f, 1});
    return [podium, gold, trim, plinth, ribbon, wrap](Scene& s, Transform* parent) -> Object& {
        Object& o = s.CreateObject("RoadChunkFinish", parent);
        Part(s, o.transform(), "Platform", PrimitiveMesh::Box, {0, -0.1f, 6}, {12, 0.2f, 12},
             podium);
        // Rounded steps on a dark plinth, each under a blue trim, the winner's in gold; the
        // places are numbered on their fronts.
        Part(s, o.transform(), "Plinth", PrimitiveMesh::RoundedBox, {0, 0.05f, 6},
             {8.4f, 0.14f, 3.2f}, plinth);
        struct Step {
            const char* name;
            const char* place;
            float x, height, width;
            // Points at a handle kept by the closure. The table lives for one call only, so the
            // pointer stays valid.
            const MaterialPtr* mat;
        };
        // Positions and widths belong together: the centre step covers x -1.3 to 1.3 and the side
        // steps carry on from there to 3.7 either way. Changing one width without the neighbours'
        // x opens a gap or makes them overlap.
        const Step steps[] = {{"StepLeft", "2", -2.5f, 1, 2.4f, &podium},
                              {"StepRight", "3", 2.5f, 0.7f, 2.4f, &podium},
                              {"StepCentre", "1", 0, 1.5f, 2.6f, &gold}};
        for (const Step& st : steps) {
            Part(s, o.transform(), st.name, PrimitiveMesh::RoundedBox, {st.x, st.height / 2, 6},
                 {st.width, st.height, st.width}, *st.mat);
            // The band stands out 0.04 all round. On the 1.5 high step it runs from y 1.27 to
            // 1.41, just below the top edge.
            Part(s, o.transform(), "StepTrim", PrimitiveMesh::RoundedBox,
                 {st.x, st.height - 0.16f, 6}, {st.width + 0.08f, 0.14f, st.width + 0.08f}, trim);
            // Steps are as deep as they are wide, so the front face is at 6 - width / 2. The
            // further 0.06 also clears the trim, which stands out 0.04.
            Label(s, o.transform(), st.place, {st.x, st.height * 0.42f, 6 - st.width / 2 - 0.06f},
                  st.place[0] == '1' ? 10.0f : 8.0f, {0.2f, 0.2f, 0.25f, 1});
        }
        Object& spot = s.CreateObject("PlayerPodium", &o.transform());
        // This is the top of the centre step, so 1.5 here must follow that step's height.
        spot.transform().SetLocalPosition({0, 1.5f, 6});
        Object& gifts = s.CreateObject("GiftHolder", &o.transform());
        gifts.transform().SetLocalPosition({0, 0, 10});
        // Ribbons and bow are children of the gift, so they follow the transform handed over as
        // trGiftModel.
        Object& gift = Part(s, gifts.transform(), "Gift", PrimitiveMesh::RoundedBox, {0, 0.6f, 0},
                            {1.2f, 1.2f, 1.2f}, wrap);
        // Ribbons cross over every face and tie in a bow on top.
        Part(s, gift.transform(), "Ribbon", PrimitiveMesh::Box, {0, 0, 0}, {1.05f, 1.05f, 0.2f},
             ribbon);
        Part(s, gift.transform(), "RibbonCross", PrimitiveMesh::Box, {0, 0, 0},
             {0.2f, 1.05f, 1.05f}, ribbon);
        for (float side : {-1.0f, 1.0f})
            Part(s, gift.transform(), "Bow", PrimitiveMesh::Sphere, {side * 0.17f, 0.6f, 0},
                 {0.32f, 0.2f, 0.2f}, ribbon);
        auto* c = o.AddComponent<LevelEndPodiumController>();
        c->trPlayerPodium = &spot.transform();
        c->trGiftHolder = &gifts.transform();
        c->trGiftModel = &gift.transform();
        return o;
    };
}

// Without a level manager or spawner it changes nothing. Called again, it replaces the templates
// but keeps a marker that is already set.
void BuildEndLineAssets(Scene& scene) {
    auto* lm = LevelManager::Instance();
    if (!lm || !lm->levelSpawner) return;
    LevelSpawner& spawner = *lm->levelSpawner;
    spawner.trLevelEndMultiplierPrefab = MakeLevelEndLinePrefab();
    spawner.atrRoadFinishChunks = {MakeRoadFinishChunkPrefab()};

    // The highscore marker: a flag at the road's left edge, hidden until a line shows it.
    if (!lm->trHighscoreIndicator) {
        Object& marker = scene.CreateObject("HighscoreIndicator");
        // Switched off before any part is attached, so the marker is not seen at the spot where it
        // is built.
        marker.SetActive(false);
        MaterialPtr pole = MakeMaterial("HighscorePole", {0.9f, 0.9f, 0.95f, 1});
        MaterialPtr flag = MakeMaterial("HighscoreFlag", {1.0f, 0.35f, 0.45f, 1});
        Part(scene, marker.transform(), "Pole", PrimitiveMesh::Cylinder, {0, 1.5f, 0},
             {0.15f, 1.5f, 0.15f}, pole);
        // A width of 1.3 centred at 0.7 starts at 0.05, so the flag flies to the right, over the
        // road.
        Part(scene, marker.transform(), "Flag", PrimitiveMesh::Box, {0.7f, 2.6f, 0},
             {1.3f, 0.7f, 0.05f}, flag);
        Label(scene, marker.transform(), "BEST", {0.7f, 2.6f, -0.05f}, 4);
        marker.AddComponent<HighscoreIndicatorController>();
        lm->trHighscoreIndicator = &marker.transform();
    }
}

}  // namespace game
