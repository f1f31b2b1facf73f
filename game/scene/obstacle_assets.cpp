/*
 * Builds the templates for the things a runner meets on the road, and joins the bonus roads to the
 * main one. Each factory makes its materials straight away and returns a function that creates a
 * fresh object whenever it is run, so objects from one template share those materials. That
 * function creates the root switched off, adds colliders, models and controllers, then switches it
 * on and returns it. BuildObstacleAssets stores the templates on one ObstacleAssets component,
 * then places a junction for each bonus road. That last part reads the splines held by the level
 * manager, so BuildLevelAssets has to run first.
 */
#include "game/scene/obstacle_assets.h"

#include "game/scene/asset_parts.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/deformers.h"
#include "engine/render/line_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/spline_mesh.h"
#include "engine/render/text_label.h"
#include "engine/spline/node.h"
#include "engine/spline/spline.h"
#include "game/core/level_manager.h"
#include "game/core/physics_layers.h"
#include "game/level/bonus_spline_controller.h"
#include "game/level/enemy_controller.h"
#include "game/level/junction_switch.h"
#include "game/level/meltable_controller.h"
#include "game/level/moving_obstacle_controller.h"
#include "game/level/obstacle_controller.h"
#include "game/ui/character_level_bar_controller.h"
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

// Templates are built inactive and switched on last, so their components wake with every
// field set, as a copy of a finished template would.
Object& BeginTemplate(Scene& s, const char* name, Transform* parent, int layer) {
    Object& o = s.CreateObject(name, parent);
    // Whoever calls this must call SetActive(true) once the last field is set; otherwise the
    // object is handed back switched off.
    o.SetActive(false);
    o.layer = layer;
    return o;
}

// Center and size are in the object's own space. A center y of half the height stands the box on
// the ground: center 1 with size 2 covers y 0 to 2.
engine::BoxCollider& TriggerBox(Object& o, Vec3 center, Vec3 size) {
    auto* box = o.AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->center = center;
    box->size = size;
    // A body of its own, so contacts are reported whatever the runner carries.
    auto* rb = o.AddComponent<engine::Rigidbody>();
    // Kinematic and without gravity, so the piece stays where it is placed instead of falling or
    // being pushed.
    rb->isKinematic = true;
    rb->useGravity = false;
    return *box;
}

}  // namespace

engine::Prefab MakeCollectiblePrefab(CollectibleType type) {
    MaterialPtr shell = MakeMaterial("CollectibleShell", {1.0f, 0.84f, 0.25f, 1});
    MaterialPtr cap = MakeMaterial("CollectibleCap", {0.2f, 0.2f, 0.24f, 1});
    // The type and both material pointers are captured by value, so the template stays usable
    // after this factory has returned.
    return [type, shell, cap](Scene& s, Transform* parent) -> Object& {
        Object& o = BeginTemplate(s, "Collectible", parent, PhysicsLayer::kCollectible);
        auto* sphere = o.AddComponent<engine::SphereCollider>();
        sphere->isTrigger = true;
        sphere->center = {0, 0.6f, 0};
        sphere->radius = 0.6f;
        auto* rb = o.AddComponent<engine::Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        // The holder sits at the center of the trigger sphere and carries the visible parts. The
        // controller gets its transform, so the battery can be moved or turned without shifting
        // the collider on the root.
        Object& holder = s.CreateObject("BatteryHolder", &o.transform());
        holder.transform().SetLocalPosition({0, 0.6f, 0});
        Part(s, holder.transform(), "Body", PrimitiveMesh::Cylinder, {}, {0.6f, 0.4f, 0.6f}, shell);
        Part(s, holder.transform(), "Cap", PrimitiveMesh::Cylinder, {0, 0.45f, 0},
             {0.25f, 0.05f, 0.25f}, cap);
        auto* trail = o.AddComponent<engine::TrailRenderer>();
        OnlyWhereDrawn(*trail);
        trail->time = 0.5f;
        // No streak is drawn until emitting is switched on; the controller receives the trail
        // below.
        trail->emitting = false;
        trail->SetSharedMaterial(shell);
        auto* c = o.AddComponent<CollectibleController>();
        c->collectibleType = type;
        c->trBatteryHolder = &holder.transform();
        c->trail = trail;
        c->lmCleaningArea = MaskOf(PhysicsLayer::kCleaningArea);
        o.SetActive(true);
        return o;
    };
}

// The health is fixed per template: every obstacle made from it starts with the same nHealth.
// BuildObstacleAssets passes none and relies on the default in the declaration.
engine::Prefab MakeObstaclePrefab(int nHealth) {
    MaterialPtr barrier = MakeMaterial("ObstacleBarrier", {0.9f, 0.27f, 0.27f, 1});
    MaterialPtr stripe = MakeMaterial("ObstacleStripe", {0.97f, 0.97f, 0.97f, 1});
    return [nHealth, barrier, stripe](Scene& s, Transform* parent) -> Object& {
        Object& o = BeginTemplate(s, "Obstacle", parent, PhysicsLayer::kObstacle);
        TriggerBox(o, {0, 1, 0}, {2.5f, 2, 1});
        Part(s, o.transform(), "Barrier", PrimitiveMesh::RoundedBox, {0, 1, 0}, {2.5f, 2, 1},
             barrier);
        // The barrier is 1 deep, so its near face is at z -0.5. The stripe, 0.02 deep around
        // -0.51, covers -0.52 to -0.50 and lies on that face instead of being hidden inside the
        // barrier.
        Part(s, o.transform(), "Stripe", PrimitiveMesh::Box, {0, 1.3f, -0.51f}, {2.3f, 0.3f, 0.02f},
             stripe);
        o.AddComponent<engine::Animator>();  // "Crash" when it breaks
        auto* c = o.AddComponent<ObstacleController>();
        c->nHealth = nHealth;
        c->obstacleType = ObstacleType::GroundLevel;
        c->obstacleObjectType = ObstacleObjectType::Barrier;
        c->fObjectScaleFactor = 1;
        o.SetActive(true);
        return o;
    };
}

engine::Prefab MakeMovingObstaclePrefab() {
    MaterialPtr body = MakeMaterial("MovingObstacleBody", {0.55f, 0.25f, 0.75f, 1});
    MaterialPtr armour = MakeMaterial("MovingObstacleArmour", {0.35f, 0.12f, 0.5f, 1});
    return [body, armour](Scene& s, Transform* parent) -> Object& {
        Object& o = BeginTemplate(s, "MovingObstacle", parent, PhysicsLayer::kObstacle);
        // One trigger serves all three models, so the hit area does not depend on which of them is
        // shown. Its top is at y 2, while the large model reaches 1.1 + 1.1 = 2.2.
        TriggerBox(o, {0, 1, 0}, {1.6f, 2, 1.6f});
        Object& holder = s.CreateObject("ModelHolder", &o.transform());
        // Bulkier the further the runner is behind it.
        std::vector<Object*> models = {
            &Part(s, holder.transform(), "Model_Small", PrimitiveMesh::Capsule, {0, 1, 0},
                  {1, 1, 1}, body),
            &Part(s, holder.transform(), "Model_Medium", PrimitiveMesh::RoundedBox, {0, 1, 0},
                  {1.4f, 2, 1.4f}, body),
            &Part(s, holder.transform(), "Model_Large", PrimitiveMesh::RoundedBox, {0, 1.1f, 0},
                  {1.6f, 2.2f, 1.6f}, armour),
        };
        Object& bar = s.CreateObject("LevelBar", &o.transform());
        // Measured from the root, not the model holder, so the bar keeps its height if the holder
        // moves. At 2.8 its center is 0.6 above the top of the large model.
        bar.transform().SetLocalPosition({0, 2.8f, 0});
        auto* panel = bar.AddComponent<engine::SpriteRenderer>();
        panel->sprite = "LevelBarBackground";
        panel->size = {1.6f, 0.6f};
        Object& label = s.CreateObject("Label", &bar.transform());
        // Slightly in front of the panel, as two surfaces in the same plane would flicker through
        // each other.
        label.transform().SetLocalPosition({0, 0, -0.01f});
        label.AddComponent<engine::TextLabel>("LV.1")->fontSize = 4;
        bar.AddComponent<CharacterLevelBarController>();
        auto* c = o.AddComponent<MovingObstacleController>();
        // The order is small, medium, large; keep it when adding a model, since the list carries
        // no other mark of size.
        c->listModels = models;
        c->trModelHolder = &holder.transform();
        o.SetActive(true);
        return o;
    };
}

engine::Prefab MakePlatformTriggerPrefab(PlatformTriggerType type) {
    // This flag picks the colour, name, trigger height and mesh. A type other than JumpRamp gets
    // the pad's look, though the controller still receives the type that was passed in.
    const bool bRamp = type == PlatformTriggerType::JumpRamp;
    MaterialPtr look = bRamp ? MakeMaterial("JumpRamp", {0.98f, 0.6f, 0.15f, 1})
                             : MakeMaterial("SpeedUpPad", {0.2f, 0.85f, 0.95f, 1});
    return [type, bRamp, look](Scene& s, Transform* parent) -> Object& {
        Object& o =
            BeginTemplate(s, bRamp ? "JumpRamp" : "SpeedUp", parent, PhysicsLayer::kDefault);
        if (bRamp)
            TriggerBox(o, {0, 0.5f, 0}, {2.5f, 1, 3});
        else
            TriggerBox(o, {0, 0.25f, 0}, {2.5f, 0.5f, 3});
        o.AddComponent<engine::MeshRenderer>(bRamp ? PrimitiveMesh::Ramp : PrimitiveMesh::Box,
                                             look);
        auto* c = o.AddComponent<PlatformTriggerController>();
        c->platformTriggerType = type;
        o.SetActive(true);
        return o;
    };
}

engine::Prefab MakeMeltablePrefab() {
    MaterialPtr wax = MakeMaterial("MeltableBlock", {0.95f, 0.9f, 0.75f, 1});
    return [wax](Scene& s, Transform* parent) -> Object& {
        Object& o = BeginTemplate(s, "Meltable", parent, PhysicsLayer::kMeltable);
        // Unlike the pieces that go through TriggerBox, this one leaves isTrigger at its default
        // and adds no Rigidbody. The box matches the model, both covering y 0 to 2.
        auto* box = o.AddComponent<engine::BoxCollider>();
        box->center = {0, 1, 0};
        box->size = {2, 2, 2};
        Object& model =
            Part(s, o.transform(), "Model", PrimitiveMesh::Box, {0, 1, 0}, {2, 2, 2}, wax);
        // The deformer sits on the model child, while the collider stays on the root.
        model.AddComponent<engine::MeltDeformer>();
        o.AddComponent<MeltableController>();
        o.SetActive(true);
        return o;
    };
}

engine::Prefab MakeEnemyPrefab() {
    MaterialPtr rubber = MakeMaterial("Rubberband", Color::White());
    return [rubber](Scene& s, Transform* parent) -> Object& {
        Object& o = BeginTemplate(s, "Enemy", parent, PhysicsLayer::kDefault);
        Object& root = s.CreateObject("Armature", &o.transform());
        struct Piece {
            const char* name;
            Vec3 pos, scale;
        };
        // The array length comes from kEnemyBodyParts. With a constant below six this no longer
        // compiles; with a larger one the extra rows compile silently with a null name and zero
        // scale, so change the table and the constant together.
        const Piece pieces[kEnemyBodyParts] = {
            {"Head", {0, 1.75f, 0}, {0.45f, 0.45f, 0.45f}},
            {"Torso", {0, 1.2f, 0}, {0.6f, 0.7f, 0.35f}},
            {"ArmLeft", {-0.45f, 1.2f, 0}, {0.18f, 0.65f, 0.18f}},
            {"ArmRight", {0.45f, 1.2f, 0}, {0.18f, 0.65f, 0.18f}},
            {"LegLeft", {-0.17f, 0.42f, 0}, {0.22f, 0.8f, 0.22f}},
            {"LegRight", {0.17f, 0.42f, 0}, {0.22f, 0.8f, 0.22f}},
        };
        for (const Piece& p : pieces) {
            Object& part = s.CreateObject(p.name, &root.transform());
            part.transform().SetLocalPosition(p.pos);
            part.transform().SetLocalScale(p.scale);
            auto* smr = part.AddComponent<engine::SkinnedMeshRenderer>();
            smr->mesh = PrimitiveMesh::Capsule;
            // All pieces of every enemy from this template share this one material, so a change to
            // the material itself shows on all of them.
            smr->SetSharedMaterial(rubber);
        }
        auto* parts = o.AddComponent<EnemyBodyPartsController>();
        // No list of parts is handed over, only this flag and the root, which is why the pieces
        // are direct children of Armature with nothing else beside them.
        parts->bAutoDispatchChildrenOfRoot = true;
        parts->trRoot = &root.transform();
        parts->matRubberband = rubber;
        parts->acolRubberbandColors = {{0.95f, 0.3f, 0.3f, 1},
                                       {0.3f, 0.75f, 0.95f, 1},
                                       {0.98f, 0.8f, 0.2f, 1},
                                       {0.45f, 0.9f, 0.4f, 1},
                                       {0.75f, 0.45f, 0.95f, 1}};
        auto* enemy = o.AddComponent<EnemyController>();
        enemy->bodyPartsController = parts;
        o.SetActive(true);
        return o;
    };
}

// Call once per scene: a second call would add another ObstacleAssets object, more junctions and a
// second BonusSplineController on each road.
void BuildObstacleAssets(Scene& scene) {
    auto* assets = scene.CreateObject("ObstacleAssets").AddComponent<ObstacleAssets>();
    assets->trCollectibleStandingPrefab = MakeCollectiblePrefab(CollectibleType::Standing);
    assets->trCollectibleMovingPrefab = MakeCollectiblePrefab(CollectibleType::MovingForward);
    assets->trObstaclePrefab = MakeObstaclePrefab();
    assets->trMovingObstaclePrefab = MakeMovingObstaclePrefab();
    assets->trSpeedUpPrefab = MakePlatformTriggerPrefab(PlatformTriggerType::SpeedUp);
    assets->trJumpRampPrefab = MakePlatformTriggerPrefab(PlatformTriggerType::JumpRamp);
    assets->trMeltablePrefab = MakeMeltablePrefab();
    assets->trEnemyPrefab = MakeEnemyPrefab();

    auto* lm = LevelManager::Instance();
    // The templates above are already set by now, so without a level manager or main spline only
    // the junctions are left out.
    if (!lm || !lm->spline) return;
    engine::Spline& main = *lm->spline;
    MaterialPtr roadLook = MakeMaterial("BonusRoad", {0.36f, 0.3f, 0.5f, 1});
    const char* junctionNames[2] = {"BonusRoadJunctionLeft", "BonusRoadJunctionRight"};
    for (int i = 0; i < 2; ++i) {
        engine::Spline* road = lm->ascBonusRoadSplines[i];
        // Reading point 0 below needs at least one point on both splines. A missing or empty road
        // is skipped without stopping the other side.
        if (!road || road->PointCount() == 0 || main.PointCount() == 0) continue;
        // The road leaves the main road at the main point level with its own first point.
        const float z0 = road->GetPointPosition(0).z;
        // Finds the nearest main point by z alone, ignoring the sideways gap. With main points 50
        // apart and a road starting at z 100, the distances run 100, 50, 0, 50, so k ends at 2. On
        // a tie the earlier point stays, as the comparison is strict.
        int k = 0;
        for (int p = 1; p < main.PointCount(); ++p)
            if (std::fabs(main.GetPointPosition(p).z - z0) <
                std::fabs(main.GetPointPosition(k).z - z0))
                k = p;
        Object& junction = scene.CreateObject(junctionNames[i]);
        // Placed on the main road's point, not on the bonus road's first point, which lies off to
        // the side.
        junction.transform().SetPosition(main.GetPointPosition(k));
        auto* node = junction.AddComponent<engine::Node>();
        // The order matters: the main road becomes connection 0 and the bonus road connection 1,
        // the numbers the bridge uses below as a and b.
        node->AddConnection(main, k);
        node->AddConnection(*road, 0);
        auto* sw = junction.AddComponent<JunctionSwitch>();
        JunctionSwitch::Bridge bridge;
        // Starts closed, so runners stay on their road until the bridge is made active.
        bridge.active = false;
        bridge.a = 0;
        bridge.b = 1;
        // A runner going forward on either road may cross, once the bridge is open.
        bridge.aDirection = JunctionSwitch::Direction::Forward;
        bridge.bDirection = JunctionSwitch::Direction::Forward;
        // The bridge is copied into the switch here, so its fields have to be set before this
        // line.
        sw->bridges = {bridge};

        Object& go = road->object();
        // The road object already exists, so it is switched off only while components are added,
        // then put back as it was. A road that was inactive stays inactive.
        const bool bWasActive = go.activeSelf();
        go.SetActive(false);
        auto* mesh = go.GetOrAddComponent<engine::SplineMesh>();
        mesh->SetSpline(road);
        mesh->width = 6;
        // The renderer has no primitive of its own, as the shape comes from the SplineMesh beside
        // it. A renderer that is already there keeps its material, and roadLook is not applied.
        if (!go.GetComponent<engine::MeshRenderer>())
            go.AddComponent<engine::MeshRenderer>(PrimitiveMesh::None, roadLook);
        auto* bonus = go.AddComponent<BonusSplineController>();
        // Each road gets only its own junction, so the left and right roads can be opened
        // separately.
        bonus->aJunctions = {sw};
        go.SetActive(bWasActive);
    }
}

}  // namespace game
