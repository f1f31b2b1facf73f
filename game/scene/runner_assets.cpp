#include "game/scene/runner_assets.h"

#include "game/scene/asset_parts.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/deformers.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/text_label.h"
#include "engine/spline/spline_follower.h"
#include "game/core/level_manager.h"
#include "game/core/physics_layers.h"
#include "game/level/level_spawner.h"
#include "game/merge/grid_meta_so.h"
#include "game/runner/character_animations_controller.h"
#include "game/runner/laser_beam_controller.h"
#include "game/runner/laser_pointer_controller.h"
#include "game/runner/player_controller.h"
#include "game/runner/player_interaction_controller.h"
#include "game/runner/player_movement_controller.h"
#include "game/runner/sub_character_controller.h"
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

constexpr float kHandX = 0.4f;        // hands either side of a sub-character
constexpr float kHandHeight = 1.35f;  // above its origin, which stands 0.65 below its feet
constexpr float kMinScale = 0.25f;    // the smallest runner the catch area still spans for

// The strip across every board column that the pre-run batteries run into. It keeps its
// world width whatever the runner's level-driven scale, and stands down for the run, where
// a body that wide would take both options of a twin gate.
class RunnerCatchArea : public engine::Component {
  public:
    float fWorldWidth = 8;
    engine::BoxCollider* box = nullptr;

    void Awake() override { box = object().GetComponent<engine::BoxCollider>(); }
    void Start() override { Refresh(); }
    void Update() override { Refresh(); }

  private:
    void Refresh() {
        if (!box) return;
        const float sx = std::max(transform().lossyScale().x, kMinScale);
        engine::Vec3 size = box->size;
        size.x = fWorldWidth / sx;
        box->size = size;
        auto* lm = LevelManager::Instance();
        const bool bWanted = !lm || lm->stage != Stage::LevelRun;
        if (box->enabled() != bWanted) box->SetEnabled(bWanted);
    }
};

struct GunLook {
    MaterialPtr gun, beam, pointer;
};

// A laser pointer held in a hand, with its gun and beam; shown by the hand's pointer holder.
void AddLaserPointer(Scene& s, Transform& holder, const GunLook& look) {
    Object& pointer = s.CreateObject("LaserPointer", &holder);
    auto* col = pointer.AddComponent<engine::CapsuleCollider>();
    col->radius = 0.06f;
    col->height = 0.4f;
    col->direction = engine::CapsuleCollider::Axis::Z;
    pointer.AddComponent<LaserPointerController>()->col = col;
    // The gun model is made at its size: grip in the hand, muzzle where the beam starts.
    Part(s, pointer.transform(), "Gun", PrimitiveMesh::Blaster, {0, -0.02f, 0}, {1, 1, 1},
         look.gun);
    Part(s, pointer.transform(), "Tip", PrimitiveMesh::Sphere, {0, 0.04f, 0.4f},
         {0.07f, 0.07f, 0.07f}, look.pointer);

    Object& hitEffect = s.CreateObject("HitEffect", &pointer.transform());
    auto* sparks = hitEffect.AddComponent<engine::ParticleSystem>();
    OnlyWhereDrawn(*sparks);
    sparks->main.playOnAwake = false;
    sparks->main.startLifetime = 0.3f;
    sparks->main.startSize = 0.15f;
    sparks->emission.rateOverTime = 30;

    Object& beam = s.CreateObject("LaserBeam", &pointer.transform());
    beam.transform().SetLocalPosition({0, 0, 0.4f});
    auto* line = beam.AddComponent<engine::LineRenderer>();
    line->SetSharedMaterial(look.beam);
    line->style.startWidth = line->style.endWidth = 0.5f;
    line->SetPositionCount(2);
    auto* glow = beam.AddComponent<engine::ParticleSystem>();
    OnlyWhereDrawn(*glow);
    glow->main.playOnAwake = false;
    glow->main.startLifetime = 0.2f;
    glow->main.startSize = 0.2f;
    auto* laser = beam.AddComponent<LaserBeamController>();
    laser->HitEffect.Reset(&hitEffect);
    laser->HitOffset = 0.05f;
}

}  // namespace

engine::Prefab MakeSubCharacterPrefab() {
    MaterialPtr suit = MakeMaterial("SubCharacterSuit", {0.98f, 0.78f, 0.2f, 1});
    MaterialPtr knot = MakeMaterial("SubCharacterRopeKnot", {0.45f, 0.3f, 0.2f, 1});
    GunLook look{MakeMaterial("LaserGun", {0.25f, 0.27f, 0.32f, 1}),
                 MakeMaterial("LaserBeam", {1, 0.25f, 0.25f, 1}, "Unlit"),
                 MakeMaterial("LaserPointer", {1, 0.35f, 0.35f, 1}, "Unlit")};
    return [suit, knot, look](Scene& s, Transform* parent) -> Object& {
        // Built inactive so its components wake with every field set.
        Object& o = s.CreateObject("SubCharacter", parent);
        o.SetActive(false);
        o.layer = PhysicsLayer::kPlayer;

        // First capsule below the sub-character: the left hand's collider.
        Object& leftHand = s.CreateObject("LeftHand", &o.transform());
        leftHand.layer = PhysicsLayer::kPlayer;
        leftHand.transform().SetLocalPosition({-kHandX, kHandHeight, 0.1f});
        auto* hand = leftHand.AddComponent<engine::CapsuleCollider>();
        hand->isTrigger = true;
        hand->radius = 0.1f;
        hand->height = 0.3f;
        hand->direction = engine::CapsuleCollider::Axis::Z;

        // Its feet stand 0.65 above its origin: made at y −0.65, it stands on the ground.
        Object& model = s.CreateObject("Model", &o.transform());
        model.AddComponent<engine::Animator>();
        // One painted mesh: suit in the suit colour, skin, trousers and shoes its own; its
        // legs stride as it travels.
        Object& figure = Part(s, model.transform(), "Figure", PrimitiveMesh::Figure, {0, 0.65f, 0},
                              {1, 1, 1}, suit);
        figure.AddComponent<engine::StrideDeformer>();
        auto* shadow = figure.AddComponent<engine::BlobShadow>();
        shadow->radius = 0.42f;
        shadow->opacity = 0.35f;

        Object& knotPoint = Part(s, o.transform(), "RopeConnectionPoint", PrimitiveMesh::Sphere,
                                 {0, 1.0f, -0.28f}, {0.12f, 0.12f, 0.12f}, knot);

        for (float side : {-1.0f, 1.0f}) {
            Object& holder = s.CreateObject(side < 0 ? PlayerController::strLeftPointerHolder
                                                     : PlayerController::strRightPointerHolder,
                                            &o.transform());
            holder.transform().SetLocalPosition({side * kHandX, kHandHeight, 0.2f});
            AddLaserPointer(s, holder.transform(), look);
        }

        auto* sub = o.AddComponent<SubCharacterController>();
        sub->trRopeConnectionPoint = &knotPoint.transform();
        o.SetActive(true);
        return o;
    };
}

engine::Prefab MakePlayerPrefab(const GridMetaSO& grid) {
    MaterialPtr deck = MakeMaterial("RunnerDeck", {0.86f, 0.9f, 0.96f, 1});
    MaterialPtr rim = MakeMaterial("RunnerDeckRim", {0.1f, 0.13f, 0.22f, 1});
    MaterialPtr inset = MakeMaterial("RunnerDeckInset", {0.25f, 0.5f, 0.92f, 1});
    MaterialPtr stripe = MakeMaterial("RunnerDeckStripe", {1, 0.6f, 0.15f, 1});
    MaterialPtr core = MakeMaterial("RunnerCore", {0.15f, 0.2f, 0.3f, 1});
    MaterialPtr glow = MakeMaterial("RunnerGlow", {0.4f, 0.95f, 1, 1}, "Unlit");
    const float fCatchWidth =
        (grid.fWidth + grid.fHorizontalOffset) * static_cast<float>(grid.nStartColumns);
    engine::Prefab subCharacter = MakeSubCharacterPrefab();
    return [deck, rim, inset, stripe, core, glow, fCatchWidth, subCharacter](
               Scene& s, Transform* parent) -> Object& {
        Object& o = s.CreateObject("Player", parent);
        o.SetActive(false);
        o.layer = PhysicsLayer::kPlayer;
        o.tag = PlayerController::strTagPlayer;

        // The body: a narrow core under the deck, clear of the sub-characters' guns.
        auto* body = o.AddComponent<engine::CapsuleCollider>();
        body->isTrigger = true;
        body->center = {0, 0.8f, -1};
        body->radius = 0.35f;
        body->height = 1.6f;
        auto* rb = o.AddComponent<engine::Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;

        Object& catchArea = s.CreateObject("CatchArea", &o.transform());
        catchArea.layer = PhysicsLayer::kPlayer;
        auto* strip = catchArea.AddComponent<engine::BoxCollider>();
        strip->isTrigger = true;
        strip->center = {0, 0.5f, 0};
        strip->size = {fCatchWidth, 1, 1};
        catchArea.AddComponent<RunnerCatchArea>()->fWorldWidth = fCatchWidth;

        // The deck the sub-characters jump onto; they wait under its front edge.
        Object& holder = s.CreateObject("ModelHolder", &o.transform());
        Object& model = s.CreateObject("Model", &holder.transform());
        model.AddComponent<engine::Animator>();
        // A hover board: a pale top framed by a dark rim, a blue inset with orange runners
        // along its sides, so it reads as a made thing rather than a slab.
        // The inset first: what looks for the runner finds its face, the part drawn on top.
        Part(s, model.transform(), "DeckInset", PrimitiveMesh::RoundedBox, {0, 1.63f, -1},
             {3.3f, 0.1f, 2.1f}, inset);
        Part(s, model.transform(), "Deck", PrimitiveMesh::RoundedBox, {0, 1.6f, -1},
             {4.7f, 0.12f, 2.9f}, deck);
        Part(s, model.transform(), "DeckEdge", PrimitiveMesh::RoundedBox, {0, 1.5f, -1},
             {5.0f, 0.24f, 3.2f}, rim);
        for (float side : {-1.0f, 1.0f})
            Part(s, model.transform(), side < 0 ? "DeckStripeL" : "DeckStripeR",
                 PrimitiveMesh::RoundedBox, {side * 2.0f, 1.64f, -1}, {0.26f, 0.1f, 2.4f}, stripe);
        Part(s, model.transform(), "Core", PrimitiveMesh::Capsule, {0, 0.8f, -1},
             {0.7f, 0.8f, 0.7f}, core);
        Object& pad = Part(s, model.transform(), "Thruster", PrimitiveMesh::Cylinder, {0, 0.1f, -1},
                           {1.2f, 0.05f, 1.2f}, glow);
        auto* shadow = pad.AddComponent<engine::BlobShadow>();
        shadow->radius = 2.2f;  // times the pad's 1.2: a disc about the deck's width
        shadow->opacity = 0.3f;

        Object& bar = s.CreateObject("LevelBar", &o.transform());
        // High over the deck, clear of the figures' heads.
        bar.transform().SetLocalPosition({0, 7.0f, -1});
        auto* panel = bar.AddComponent<engine::SpriteRenderer>();
        panel->sprite = "LevelBarBackground";
        panel->size = {1.8f, 0.7f};
        Object& label = s.CreateObject("Label", &bar.transform());
        label.transform().SetLocalPosition({0, 0, -0.01f});
        label.AddComponent<engine::TextLabel>("LV.1")->fontSize = 5;
        bar.AddComponent<CharacterLevelBarController>();

        // In waking order: the follower and movement before the controller that drives them.
        o.AddComponent<engine::SplineFollower>();
        o.AddComponent<PlayerMovementController>();
        o.AddComponent<PlayerInteractionController>();
        o.AddComponent<PlayerAnimationsController>();
        auto* player = o.AddComponent<PlayerController>();
        player->trSubCharacterPrefab = subCharacter;
        player->trModelHolder = &holder.transform();
        o.SetActive(true);
        return o;
    };
}

void BuildRunnerAssets(Scene& /*scene*/) {
    auto* lm = LevelManager::Instance();
    if (!lm || !lm->levelSpawner) return;
    lm->levelSpawner->trPlayerPrefab = MakePlayerPrefab(lm->levelSpawner->gridMeta);
}

}  // namespace game
