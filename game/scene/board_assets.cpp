#include "game/scene/board_assets.h"

#include "game/scene/asset_parts.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/core/layers.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/text_label.h"
#include "game/core/level_manager.h"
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

// A battery model: the body wears the level's primary colour, caps and bands the secondary.
struct SkinPart {
    const char* name;
    PrimitiveMesh mesh;
    bool bPrimary;
    Vec3 pos, scale;
};

engine::Prefab MakeSkin(std::string name, std::vector<SkinPart> parts) {
    // White materials: the level colours arrive through property blocks.
    auto primary = MakeMaterial("MergeablePrimary", Color::White());
    auto secondary = MakeMaterial("MergeableSecondary", Color{0.85f, 0.85f, 0.85f, 1});
    return [name = std::move(name), parts = std::move(parts), primary, secondary](
               engine::Scene& scene, engine::Transform* parent) -> engine::Object& {
        engine::Object& go = scene.CreateObject(name, parent);
        auto* skin = go.AddComponent<MergeableSkinController>();
        for (const SkinPart& p : parts) {
            engine::MeshRenderer* mr = AddPart(scene, go.transform(), p.name, p.mesh,
                                               p.bPrimary ? primary : secondary, p.pos, p.scale);
            (p.bPrimary ? skin->amrPrimary : skin->amrSecondary).push_back(mr);
        }
        return go;
    };
}

}  // namespace

void BoardAssets::OnDestroy() {
    // The definitions go with this object; leave no pointers to them behind.
    if (auto* lm = LevelManager::Instance()) lm->listMergeables.clear();
}

std::vector<engine::Prefab> MakeMergeableSkinPrefabs() {
    using PM = PrimitiveMesh;
    // Sizes before the holder's 1.35 scale; every model stands on y = 0 and fits a cell.
    return {
        MakeSkin("Skin_Cell", {{"Body", PM::Cylinder, true, {0, 0.35f, 0}, {0.42f, 0.35f, 0.42f}},
                               {"Band", PM::Cylinder, false, {0, 0.55f, 0}, {0.44f, 0.05f, 0.44f}},
                               {"Cap", PM::Cylinder, false, {0, 0.74f, 0}, {0.16f, 0.04f, 0.16f}}}),
        MakeSkin("Skin_Stout",
                 {{"Body", PM::Cylinder, true, {0, 0.3f, 0}, {0.6f, 0.3f, 0.6f}},
                  {"Band", PM::Cylinder, false, {0, 0.5f, 0}, {0.62f, 0.06f, 0.62f}},
                  {"Cap", PM::Cylinder, false, {0, 0.64f, 0}, {0.22f, 0.04f, 0.22f}}}),
        MakeSkin("Skin_Twin",
                 {{"BodyL", PM::Cylinder, true, {-0.2f, 0.32f, 0}, {0.36f, 0.32f, 0.36f}},
                  {"BodyR", PM::Cylinder, true, {0.2f, 0.32f, 0}, {0.36f, 0.32f, 0.36f}},
                  {"Strap", PM::Box, false, {0, 0.34f, 0}, {0.78f, 0.12f, 0.38f}},
                  {"CapL", PM::Cylinder, false, {-0.2f, 0.68f, 0}, {0.14f, 0.04f, 0.14f}},
                  {"CapR", PM::Cylinder, false, {0.2f, 0.68f, 0}, {0.14f, 0.04f, 0.14f}}}),
        MakeSkin("Skin_Block",
                 {{"Body", PM::RoundedBox, true, {0, 0.28f, 0}, {0.72f, 0.56f, 0.5f}},
                  {"Label", PM::Box, false, {0, 0.28f, 0}, {0.74f, 0.2f, 0.52f}},
                  {"Plus", PM::Cylinder, false, {-0.2f, 0.6f, 0}, {0.12f, 0.04f, 0.12f}},
                  {"Minus", PM::Cylinder, false, {0.2f, 0.6f, 0}, {0.12f, 0.04f, 0.12f}}}),
        MakeSkin("Skin_Pack", {{"Body", PM::Box, true, {0, 0.25f, 0}, {0.74f, 0.5f, 0.74f}},
                               {"Lid", PM::Box, false, {0, 0.53f, 0}, {0.76f, 0.06f, 0.76f}},
                               {"Core", PM::Sphere, true, {0, 0.62f, 0}, {0.3f, 0.3f, 0.3f}},
                               {"Pole", PM::Cylinder, false, {0, 0.8f, 0}, {0.1f, 0.06f, 0.1f}}}),
    };
}

engine::Prefab MakeGridCellPrefab() {
    auto mat = MakeMaterial("GridCell", Color::White());
    int layer = engine::Layers::NameToLayer(GridManager::strLayerGridCell);
    return [mat, layer](engine::Scene& scene, engine::Transform* parent) -> engine::Object& {
        engine::Object& go = scene.CreateObject("GridCell", parent);
        go.layer = layer;
        // A thin tile; the board sets its width and depth.
        go.transform().SetLocalScale(Vec3{1, 0.2f, 1});
        auto* mr = go.AddComponent<engine::MeshRenderer>(PrimitiveMesh::Box, mat);
        go.AddComponent<engine::BoxCollider>();
        go.AddComponent<GridCellController>()->mr = mr;
        return go;
    };
}

engine::Prefab MakeMergeablePrefab() {
    std::vector<engine::Prefab> skins = MakeMergeableSkinPrefabs();
    int layer = engine::Layers::NameToLayer("Mergeable");
    return [skins, layer](engine::Scene& scene, engine::Transform* parent) -> engine::Object& {
        engine::Object& go = scene.CreateObject("Mergeable", parent);
        go.layer = layer;
        auto* rb = go.AddComponent<engine::Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        auto* col = go.AddComponent<engine::BoxCollider>();
        col->isTrigger = true;
        col->center = Vec3{0, 0.55f, 0};
        col->size = Vec3{0.9f, 1.1f, 0.9f};

        engine::Object& holder = scene.CreateObject("ObjectHolder", &go.transform());
        holder.transform().SetLocalPosition(Vec3{0, 0.1f, 0});  // on top of the cell's tile

        engine::Object& labelGo = scene.CreateObject("LevelLabel", &go.transform());
        labelGo.transform().SetLocalPosition(Vec3{0, 1.45f, 0});
        labelGo.transform().SetLocalEulerAngles(Vec3{90, 0, 0});
        auto* text = labelGo.AddComponent<engine::TextLabel>("1");
        text->fontSize = 4;  // a line fontSize / 10 units tall: 0.4, over a battery 0.57 across
        auto* label = labelGo.AddComponent<ObjectLabelController>();
        label->tmpLabel = text;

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
    auto* lm = LevelManager::Instance();
    ENGINE_ASSERT(lm && lm->levelSpawner, "AddBoardAssets needs the level manager and spawner");

    lm->levelSpawner->gridMeta.cellControllerPrefab = MakeGridCellPrefab();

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
    bin.layer = engine::Layers::NameToLayer(GridManager::strLayerMergeableThrash);
    bin.transform().SetPosition(kBoardThrashPosition);
    bin.transform().SetLocalScale(Vec3::Zero());
    auto* binCol = bin.AddComponent<engine::BoxCollider>();
    binCol->center = Vec3{0, 0.5f, 0};
    bin.AddComponent<MergeableThrashController>();
    AddPart(scene, bin.transform(), "BinBody", PrimitiveMesh::Cylinder,
            MakeMaterial("ThrashBody", Color{0.24f, 0.26f, 0.3f, 1}), Vec3{0, 0.36f, 0},
            Vec3{0.9f, 0.36f, 0.9f});
    AddPart(scene, bin.transform(), "BinRim", PrimitiveMesh::Cylinder,
            MakeMaterial("ThrashRim", Color{0.86f, 0.22f, 0.2f, 1}), Vec3{0, 0.74f, 0},
            Vec3{1.0f, 0.04f, 1.0f});
    lm->levelSpawner->trMergeableThrash = &bin.transform();
}

}  // namespace game
