#include "game/scene/board_assets.h"

#include "game/scene/asset_parts.h"

#include <initializer_list>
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
#include "game/level/level_spawner.h"
#include "game/merge/grid_cell_controller.h"
#include "game/merge/grid_manager.h"
#include "game/merge/mergeable_controller.h"
#include "game/merge/mergeable_skin_controller.h"
#include "game/merge/mergeable_thrash_controller.h"
#include "game/ui/object_label_controller.h"

namespace game {

namespace {

using assets::MakeMaterial;

using engine::Color;
using engine::PrimitiveMesh;
using engine::Vec3;

engine::MeshRenderer* AddPart(engine::Scene& scene, engine::Transform& parent, const char* name,
                              PrimitiveMesh mesh, const std::shared_ptr<engine::Material>& mat,
                              Vec3 localPos, Vec3 localScale) {
    engine::Object& go = scene.CreateObject(name, &parent);
    go.transform().SetLocalPosition(localPos);
    go.transform().SetLocalScale(localScale);
    return go.AddComponent<engine::MeshRenderer>(mesh, mat);
}

// A battery model: the body wears the level's primary colour, bands the secondary; terminals
// keep their metal whatever the level.
enum class Paint { Primary, Secondary, Metal };
struct SkinPart {
    const char* name;
    PrimitiveMesh mesh;
    Paint paint;
    Vec3 pos, scale;
};

engine::Prefab MakeSkin(std::string name, std::vector<SkinPart> parts) {
    // White materials: the level colours arrive through property blocks.
    auto primary = MakeMaterial("MergeablePrimary", Color::White());
    auto secondary = MakeMaterial("MergeableSecondary", Color{0.85f, 0.85f, 0.85f, 1});
    auto metal = MakeMaterial("MergeableMetal", Color{0.86f, 0.88f, 0.92f, 1});
    return [name = std::move(name), parts = std::move(parts), primary, secondary, metal](
               engine::Scene& scene, engine::Transform* parent) -> engine::Object& {
        engine::Object& go = scene.CreateObject(name, parent);
        auto* skin = go.AddComponent<MergeableSkinController>();
        for (const SkinPart& p : parts) {
            const auto& mat = p.paint == Paint::Primary     ? primary
                              : p.paint == Paint::Secondary ? secondary
                                                            : metal;
            engine::MeshRenderer* mr =
                AddPart(scene, go.transform(), p.name, p.mesh, mat, p.pos, p.scale);
            if (p.paint == Paint::Primary) skin->amrPrimary.push_back(mr);
            if (p.paint == Paint::Secondary) skin->amrSecondary.push_back(mr);
        }
        return go;
    };
}

// A standing cell of width w and body height h (metal top and terminal included) at x, z,
// ringed by a band in the second colour just under its top.
void AddCell(std::vector<SkinPart>& parts, float x, float z, float w, float h) {
    const float sy = h / 2.2f;  // the cell mesh spans -1 .. 1.2
    parts.push_back({"Body", PrimitiveMesh::Cell, Paint::Primary, {x, sy, z}, {w, sy, w}});
    parts.push_back({"Band",
                     PrimitiveMesh::Cylinder,
                     Paint::Secondary,
                     {x, 1.56f * sy, z},
                     {w * 1.03f, 0.16f * sy, w * 1.03f}});
}

std::vector<SkinPart> Cells(std::initializer_list<Vec3> at, float w, float h,
                            std::vector<SkinPart> extra = {}) {
    std::vector<SkinPart> parts;
    for (Vec3 p : at) AddCell(parts, p.x, p.z, w, h);
    parts.insert(parts.end(), extra.begin(), extra.end());
    return parts;
}

}  // namespace

void BoardAssets::OnDestroy() {
    // The definitions go with this object; leave no pointers to them behind. At unload the
    // level manager may have gone first.
    if (auto* lm = LevelManager::Instance()) lm->listMergeables.clear();
}

std::vector<engine::Prefab> MakeMergeableSkinPrefabs() {
    using PM = PrimitiveMesh;
    // Sizes before the holder's 1.35 scale; every model stands on y = 0 inside its cell (about
    // 0.9 of its 1.6 pitch wide), and all are cells with a metal top, so every level reads as
    // one family of batteries.
    return {
        // The plain cell, a good deal taller than wide.
        MakeSkin("Skin_Cell", Cells({{0, 0, 0}}, 0.58f, 1.12f)),
        // A fat cell, with a second band low on the body.
        MakeSkin(
            "Skin_Stout",
            Cells(
                {{0, 0, 0}}, 0.78f, 1.0f,
                {{"Band2", PM::Cylinder, Paint::Secondary, {0, 0.22f, 0}, {0.8f, 0.035f, 0.8f}}})),
        // Two cells strapped together.
        MakeSkin(
            "Skin_Twin",
            Cells(
                {{-0.22f, 0, 0}, {0.22f, 0, 0}}, 0.42f, 1.02f,
                {{"Strap", PM::RoundedBox, Paint::Secondary, {0, 0.3f, 0}, {0.9f, 0.14f, 0.46f}}})),
        // A square block with its two terminals side by side.
        MakeSkin(
            "Skin_Block",
            {{"Body", PM::RoundedBox, Paint::Primary, {0, 0.44f, 0}, {0.8f, 0.88f, 0.58f}},
             {"Band", PM::Box, Paint::Secondary, {0, 0.66f, 0}, {0.82f, 0.14f, 0.6f}},
             {"Top", PM::RoundedBox, Paint::Metal, {0, 0.9f, 0}, {0.74f, 0.06f, 0.52f}},
             {"Plus", PM::Cylinder, Paint::Metal, {-0.2f, 0.97f, 0}, {0.17f, 0.06f, 0.17f}},
             {"Minus", PM::Cylinder, Paint::Secondary, {0.2f, 0.97f, 0}, {0.2f, 0.05f, 0.2f}}}),
        // Three cells in a strapped pack.
        MakeSkin("Skin_Pack", Cells({{-0.3f, 0, 0}, {0, 0, 0}, {0.3f, 0, 0}}, 0.3f, 1.0f,
                                    {{"Strap",
                                      PM::RoundedBox,
                                      Paint::Secondary,
                                      {0, 0.3f, 0},
                                      {0.94f, 0.14f, 0.34f}}})),
    };
}

engine::Prefab MakeGridCellPrefab() {
    // A lighter tile with a pale rim on the board's dark base: the cells read one by one.
    auto tile = MakeMaterial("GridCell", kBoardCellColor);
    auto rim = MakeMaterial("GridCellRim", kBoardCellRimColor);
    return [tile, rim](engine::Scene& scene, engine::Transform* parent) -> engine::Object& {
        engine::Object& go = scene.CreateObject("GridCell", parent);
        go.layer = PhysicsLayer::kGridCell;
        // A thin slab the board sizes to the cell pitch plus the overlap; it takes the touches.
        go.transform().SetLocalScale(Vec3{1, 0.2f, 1});
        go.AddComponent<engine::BoxCollider>();
        auto* rimRenderer = AddPart(scene, go.transform(), "Rim", PrimitiveMesh::RoundedBox, rim,
                                    Vec3{0, 0, 0}, Vec3{0.84f, 1, 0.84f});
        auto* mr = AddPart(scene, go.transform(), "Tile", PrimitiveMesh::RoundedBox, tile,
                           Vec3{0, 0.06f, 0}, Vec3{0.76f, 1, 0.76f});
        auto* cell = go.AddComponent<GridCellController>();
        cell->mr = mr;
        cell->colIdle = kBoardCellColor;
        cell->mrRim = rimRenderer;
        cell->colRimIdle = kBoardCellRimColor;
        return go;
    };
}

engine::Prefab MakeBoardBasePrefab() {
    auto mat = MakeMaterial("BoardBase", Color{0.1f, 0.12f, 0.18f, 1});
    auto edge = MakeMaterial("BoardBaseEdge", Color{0.2f, 0.24f, 0.33f, 1});
    return [mat, edge](engine::Scene& scene, engine::Transform* parent) -> engine::Object& {
        engine::Object& go = scene.CreateObject("BoardBase", parent);
        // A unit slab the board stretches under its cells; its top sits below theirs.
        AddPart(scene, go.transform(), "Edge", PrimitiveMesh::RoundedBox, edge, Vec3{0, -0.02f, 0},
                Vec3{1, 0.1f, 1});
        AddPart(scene, go.transform(), "Top", PrimitiveMesh::RoundedBox, mat, Vec3{0, 0.01f, 0},
                Vec3{0.97f, 0.08f, 0.97f});
        return go;
    };
}

engine::Prefab MakeMergeablePrefab() {
    std::vector<engine::Prefab> skins = MakeMergeableSkinPrefabs();
    return [skins](engine::Scene& scene, engine::Transform* parent) -> engine::Object& {
        engine::Object& go = scene.CreateObject("Mergeable", parent);
        go.layer = PhysicsLayer::kMergeable;
        auto* rb = go.AddComponent<engine::Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        auto* col = go.AddComponent<engine::BoxCollider>();
        col->isTrigger = true;
        col->center = Vec3{0, 0.55f, 0};
        col->size = Vec3{0.9f, 1.1f, 0.9f};

        engine::Object& holder = scene.CreateObject("ObjectHolder", &go.transform());
        holder.transform().SetLocalPosition(Vec3{0, 0.1f, 0});  // on top of the cell's tile
        auto* shadow = holder.AddComponent<engine::BlobShadow>();
        shadow->radius = 0.85f;
        shadow->opacity = 0.45f;

        // The level over the battery's upper body, brought toward the camera so the body
        // never hides it: white with a dark outline, whatever the battery's colour.
        engine::Object& labelGo = scene.CreateObject("LevelLabel", &go.transform());
        labelGo.transform().SetLocalPosition(kMergeableLabelAnchor);
        auto* text = labelGo.AddComponent<engine::TextLabel>("1");
        text->fontSize = kMergeableLabelFontSize;
        text->color = Color::White();
        text->outlineColor = Color{0.06f, 0.07f, 0.1f, 1};
        text->outlineWidth = 0.12f;
        auto* label = labelGo.AddComponent<ObjectLabelController>();
        label->tmpLabel = text;
        label->v3Anchor = kMergeableLabelAnchor;
        label->fTowardCamera = 1.1f;

        auto* m = go.AddComponent<MergeableController>();
        m->trObjectHolder = &holder.transform();
        m->listMergeableSkins = skins;
        m->rb = rb;
        m->col = col;
        m->tmpLevelLabel = text;
        m->labelController = label;
        return go;
    };
}

void AddBoardAssets(engine::Scene& scene) {
    LevelManager* lm = &LevelManager::Get();
    ENGINE_ASSERT(lm->levelSpawner, "AddBoardAssets needs the level spawner");

    lm->levelSpawner->gridMeta.cellControllerPrefab = MakeGridCellPrefab();
    lm->levelSpawner->gridMeta.boardBasePrefab = MakeBoardBasePrefab();

    engine::Object& holder = scene.CreateObject("BoardAssets");
    auto* assets = holder.AddComponent<BoardAssets>();
    engine::Prefab battery = MakeMergeablePrefab();
    assets->aMergeables.reserve(kBoardMergeableDefinitions);
    for (int level = 1; level <= kBoardMergeableDefinitions; ++level) {
        MergeableSO def;
        def.strName = "Battery " + std::to_string(level);
        def.nLevel = level;
        def.spIcon = "battery_" + std::to_string(level);
        def.mergeablePrefab = battery;
        assets->aMergeables.push_back(std::move(def));
    }
    // Filled once above, so these pointers stay valid for the scene's life.
    lm->listMergeables.clear();
    for (const MergeableSO& def : assets->aMergeables) lm->listMergeables.push_back(&def);

    // The bin: shown (scaled up) only while a battery is dragged.
    engine::Object& bin = scene.CreateObject("MergeableThrash");
    bin.layer = PhysicsLayer::kMergeableThrash;
    bin.transform().SetPosition(kBoardThrashPosition);
    bin.transform().SetLocalScale(Vec3::Zero());
    auto* binCol = bin.AddComponent<engine::BoxCollider>();
    binCol->center = Vec3{0, 0.5f, 0};
    bin.AddComponent<MergeableThrashController>();
    bin.AddComponent<engine::BlobShadow>()->radius = 0.6f;
    // A metal bin: body, a pale rolled rim round a dark opening, and a red band that says
    // what goes in here is gone.
    AddPart(scene, bin.transform(), "BinBody", PrimitiveMesh::Cylinder,
            MakeMaterial("ThrashBody", Color{0.42f, 0.46f, 0.52f, 1}), Vec3{0, 0.36f, 0},
            Vec3{0.82f, 0.36f, 0.82f});
    AddPart(scene, bin.transform(), "BinBand", PrimitiveMesh::Cylinder,
            MakeMaterial("ThrashBand", Color{0.86f, 0.22f, 0.2f, 1}), Vec3{0, 0.4f, 0},
            Vec3{0.84f, 0.1f, 0.84f});
    AddPart(scene, bin.transform(), "BinRim", PrimitiveMesh::Cylinder,
            MakeMaterial("ThrashRim", Color{0.78f, 0.8f, 0.84f, 1}), Vec3{0, 0.73f, 0},
            Vec3{0.92f, 0.04f, 0.92f});
    AddPart(scene, bin.transform(), "BinOpening", PrimitiveMesh::Cylinder,
            MakeMaterial("ThrashOpening", Color{0.05f, 0.05f, 0.07f, 1}), Vec3{0, 0.75f, 0},
            Vec3{0.74f, 0.03f, 0.74f});
    lm->levelSpawner->trMergeableThrash = &bin.transform();
}

}  // namespace game
