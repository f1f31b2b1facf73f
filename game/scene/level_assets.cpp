#include "game/scene/level_assets.h"

#include "game/scene/asset_parts.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/prefab.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/deformers.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/text_label.h"
#include "engine/rope/rope.h"
#include "engine/spline/spline.h"
#include "game/core/level_data.h"
#include "game/core/level_manager.h"
#include "game/core/physics_layers.h"
#include "game/level/level_spawner.h"
#include "game/level/pre_run_obstacle.h"
#include "game/level/rope_line_view.h"
#include "game/runner/camera_controller.h"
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

constexpr int kMainSplinePoints = 8;  // 7 spans of fSplineControlPointsDistance: 350 units

engine::Spline& MakeSpline(Scene& scene, const char* name, float x, float z0, float spacing,
                           int points) {
    Object& o = scene.CreateObject(name);
    auto* spline = o.AddComponent<engine::Spline>();
    std::vector<engine::SplinePoint> pts(static_cast<size_t>(points));
    for (int i = 0; i < points; ++i)
        pts[static_cast<size_t>(i)].position = {x, 0, z0 + spacing * static_cast<float>(i)};
    spline->SetPoints(pts);
    return *spline;
}

engine::Prefab PreRunBlock(const char* name, PrimitiveMesh mesh, MaterialPtr mat) {
    return [name, mesh, mat](Scene& s, Transform* parent) -> Object& {
        Object& o = s.CreateObject(name, parent);
        o.layer = PhysicsLayer::kPreRunObstacle;
        auto* box = o.AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {1.5f, 0.8f, 1.5f};
        box->center = {0, 0.4f, 0};
        auto* rb = o.AddComponent<engine::Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        Object& model =
            Part(s, o.transform(), "Model", mesh, {0, 0.4f, 0}, {1.5f, 0.8f, 1.5f}, mat);
        auto* shadow = o.AddComponent<engine::BlobShadow>();
        shadow->radius = 1.15f;
        shadow->opacity = 0.35f;
        // Flat on top, readable from above and from the run camera behind.
        Object& label = s.CreateObject("Label", &o.transform());
        label.transform().SetLocalPosition({0, 0.82f, 0});
        label.transform().SetLocalEulerAngles({90, 0, 0});
        auto* text = label.AddComponent<engine::TextLabel>("1");
        text->fontSize = 6;
        auto* block = o.AddComponent<PreRunObstacle>();
        block->rb = rb;
        block->col = box;
        block->tmpLevelLabel = text;
        block->amrPrimary = {model.GetComponent<engine::MeshRenderer>()};
        return o;
    };
}

engine::Prefab RoadStartChunk(const char* name, MaterialPtr surface, MaterialPtr line,
                              bool bRails) {
    return [=](Scene& s, Transform* parent) -> Object& {
        Object& o = s.CreateObject(name, parent);
        // Lies from z 0 to 10 of its own, so placed at -10 it ends where the road begins.
        Part(s, o.transform(), "Surface", PrimitiveMesh::Box, {0, -0.025f, 5}, {10, 0.05f, 10},
             surface);
        Part(s, o.transform(), "StartLine", PrimitiveMesh::Box, {0, 0.005f, 9.5f},
             {10, 0.02f, 0.6f}, line);
        if (bRails) {
            Part(s, o.transform(), "RailLeft", PrimitiveMesh::Box, {-5.1f, 0.2f, 5},
                 {0.2f, 0.2f, 10}, line);
            Part(s, o.transform(), "RailRight", PrimitiveMesh::Box, {5.1f, 0.2f, 5},
                 {0.2f, 0.2f, 10}, line);
        }
        return o;
    };
}

}  // namespace

void BuildLevelAssets(Scene& scene) {
    auto* lm = LevelManager::Instance();
    if (!lm || !lm->levelSpawner) return;
    LevelSpawner& spawner = *lm->levelSpawner;
    const float fSpacing = lm->levelMetaData.fSplineControlPointsDistance;

    // Roads. The main spline is laid straight again for every level.
    lm->spline = &MakeSpline(scene, "MainRoadSpline", 0, 0, fSpacing, kMainSplinePoints);
    lm->ascBonusRoadSplines[0] = &MakeSpline(scene, "BonusRoadSplineLeft", -12, 100, 50, 4);
    lm->ascBonusRoadSplines[1] = &MakeSpline(scene, "BonusRoadSplineRight", 12, 100, 50, 4);
    spawner.spline = lm->spline;
    spawner.spLeft = lm->ascBonusRoadSplines[0];
    spawner.spRight = lm->ascBonusRoadSplines[1];

    // Materials.
    MaterialPtr ground = MakeMaterial("Ground", {0.5f, 0.78f, 0.47f, 1});
    MaterialPtr sky = MakeMaterial("Skybox", {0.59f, 0.8f, 0.96f, 1}, "Skybox");
    sky->SetColor(LevelSpawner::strSkyboxTintColor, Color{0.59f, 0.8f, 0.96f, 1});
    MaterialPtr road = MakeMaterial("Road", {0.32f, 0.34f, 0.4f, 1});
    MaterialPtr roadLine = MakeMaterial("RoadLine", {0.95f, 0.95f, 0.95f, 1});
    MaterialPtr block = MakeMaterial("PreRunBlock", Color::White());
    MaterialPtr pcb = MakeMaterial("PCB", {0.1f, 0.45f, 0.25f, 1});
    MaterialPtr rope = MakeMaterial("Rope", {0.15f, 0.15f, 0.18f, 1});

    spawner.amatGroundMaterials = {ground};
    spawner.skyboxMaterial = sky;
    engine::RenderSettings& look = engine::RenderSettings::Of(scene);
    look.skybox = sky;
    look.fog = true;
    look.fogMode = engine::FogMode::Linear;
    look.fogStartDistance = 80;
    look.fogEndDistance = 320;
    // The themes come with the tuning (game/tuning), set before the assets are built.

    // Ground and the road surface along the main spline (not level content: never cleared).
    const LevelData& run = *lm->datas;
    const float fRoadEnd = fSpacing * static_cast<float>(kMainSplinePoints - 1) +
                           run.fRoadFinishPtsBlockLength *
                               static_cast<float>(lm->levelMetaData.nRoadFinishPtsBlocksCount + 2);
    Object& groundPlane = scene.CreateObject("Ground");
    groundPlane.transform().SetPosition({0, -0.06f, fRoadEnd * 0.5f});
    groundPlane.transform().SetLocalScale({40, 1, fRoadEnd / 10 + 20});
    groundPlane.AddComponent<engine::MeshRenderer>(PrimitiveMesh::Plane, ground);
    lm->trGround = &groundPlane.transform();
    Object& roadSurface = scene.CreateObject("RoadSurface");
    roadSurface.transform().SetPosition({0, -0.025f, fRoadEnd * 0.5f});
    roadSurface.transform().SetLocalScale({run.fRoadChunksWidth, 0.05f, fRoadEnd});
    roadSurface.AddComponent<engine::MeshRenderer>(PrimitiveMesh::Box, road);
    // Raised white kerbs and dashes down the middle: the road reads as one. (Kerb stripes
    // cost the software rasteriser too much over the road's whole length.)
    {
        MaterialPtr kerb = MakeMaterial("RoadKerb", {0.96f, 0.96f, 0.97f, 1});
        const float half = run.fRoadChunksWidth * 0.5f;
        Transform& road_ = roadSurface.transform();
        // Under the surface's scale: lengths and widths as shares of it.
        const float w = run.fRoadChunksWidth;
        const float kerbW = 0.4f / w;
        for (float side : {-1.0f, 1.0f}) {
            const float x = side * (half + 0.15f) / w;
            Part(scene, road_, "Kerb", PrimitiveMesh::Box, {x, 2.0f, 0}, {kerbW, 4.0f, 1}, kerb);
        }
        Part(scene, road_, "LaneMarks", PrimitiveMesh::Dashes, {0, 0.55f, 0}, {0.18f / w, 0.1f, 1},
             roadLine);
    }

    // Road pieces.
    spawner.atrRoadStartChunks = {RoadStartChunk("RoadChunkStartPlain", road, roadLine, false),
                                  RoadStartChunk("RoadChunkStartRails", road, roadLine, true)};

    // Pre-run road: blocks, ropes and the board under them.
    spawner.gridMeta.listPreRunObstacles.push_back(
        PreRunBlock("PreRunBlockSquare", PrimitiveMesh::Box, block));
    spawner.gridMeta.listPreRunObstacles.push_back(
        PreRunBlock("PreRunBlockRounded", PrimitiveMesh::RoundedBox, block));
    spawner.goRopePrefab = [rope](Scene& s, Transform* parent) -> Object& {
        Object& o = s.CreateObject("Rope", parent);
        auto* r = o.AddComponent<engine::Rope>();
        r->SetLength(10);
        // A cable seen from above: a few passes keep it smooth at a fraction of the cost.
        r->SetSegmentCount(8);
        r->iterations = 3;
        auto* line = o.AddComponent<engine::LineRenderer>();
        line->SetSharedMaterial(rope);
        line->style.startWidth = line->style.endWidth = 0.08f;
        // A rope is only seen: headless it neither swings nor copies its points.
        OnlyWhereDrawn(*r);
        OnlyWhereDrawn(*o.AddComponent<RopeLineView>());
        return o;
    };
    const GridMetaSO& grid = spawner.gridMeta;
    const float fAlong = grid.fHeight + grid.fVerticalOffset;
    const float fAcross = grid.fWidth + grid.fHorizontalOffset;
    const float z0 = grid.nPreRunRoadStartOffset + 5 * grid.fHeight + 5 * grid.fVerticalOffset;
    Object& board = scene.CreateObject("PCB");
    // Starts half a row before the first blocks; its length along z is set per level.
    board.transform().SetPosition({0, 0, z0 - 0.5f * fAlong});
    Part(scene, board.transform(), "Board", PrimitiveMesh::Box, {0, 0.02f, 5},
         {fAcross * static_cast<float>(grid.nStartColumns) + 0.6f, 0.04f, 10}, pcb);
    spawner.trPCB = &board.transform();

    // The camera rig: its rotation as built is the run view the level manager returns to.
    Object& rig = scene.CreateObject("CameraRig");
    rig.transform().SetLocalPosition({0, 11, 2});
    rig.transform().SetLocalEulerAngles({38.5f, 0, 0});
    Object& cam = scene.CreateObject("Main Camera", &rig.transform());
    cam.tag = "MainCamera";
    auto* camera = cam.AddComponent<engine::Camera>();
    camera->SetOrthographic(true);
    camera->orthographicSize = 10;
    // Framed for 9:16: taller phones see more road ahead and behind, never less at the sides.
    camera->referenceAspect = 9.0f / 16.0f;
    camera->backgroundColor = {0.59f, 0.8f, 0.96f, 1};
    auto* controller = rig.AddComponent<CameraController>();
    controller->v3StartOffsetDefault = {0, 14.5f, -4};
}

}  // namespace game
