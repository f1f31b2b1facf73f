/*
 * Turns the live scene into a list of named screen points with depth and colour, and can print
 * that list as JSON lines. ListWorldThings finds the game camera, places the spline movers, then
 * passes each active object to Visit, which recognises game things by their components. Visit
 * picks a world point and colour for each and hands them to a Collector, which projects the point
 * and keeps it only if it lands on screen. Listing is not a pure read: it places movers and laser
 * lines in the scene as it goes.
 */
#include "app/session/world_probe.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/spline/spline_positioner.h"
#include "game/level/gate_option_controller.h"
#include "game/level/level_end_line_item_controller.h"
#include "game/level/level_end_podium_controller.h"
#include "game/merge/mergeable_controller.h"
#include "game/merge/mergeable_skin_controller.h"
#include "game/runner/camera_controller.h"
#include "game/runner/laser_beam_controller.h"
#include "game/runner/player_controller.h"
#include "game/runner/sub_character_controller.h"

namespace session {

namespace {

using engine::MeshRenderer;
using engine::Object;

// Holds references only, so the camera and the output vector must outlive it; it appends and never
// clears.
class Collector {
  public:
    Collector(const engine::Camera& camera, std::vector<WorldThing>& out)
        : camera_(camera), out_(out) {}

    void Add(const char* thing, engine::Vec3 world, engine::Color color, int level = 0) {
        const engine::Vec3 p = camera_.WorldToScreenPoint(world);
        // Written as !(p.z > 0) so that a NaN depth is dropped along with points behind the
        // camera. The far edges are exclusive: at a width of 540, x = 539.5 is kept and x = 540 is
        // not.
        if (!(p.z > 0) || p.x < 0 || p.y < 0 || p.x >= static_cast<float>(camera_.pixelWidth()) ||
            p.y >= static_cast<float>(camera_.pixelHeight()))
            return;
        out_.push_back(WorldThing{thing, {p.x, p.y}, p.z, color, level});
    }
    // Accepts null, so callers can pass a lookup's result unchecked; a mesh that is not drawn adds
    // nothing.
    void Add(const char* thing, const MeshRenderer* mr, int level = 0) {
        if (!DrawnMesh(mr)) return;
        Add(thing, mr->transform().position(),
            mr->EffectiveColor(engine::Material::MainColorId(), 0), level);
    }

  private:
    const engine::Camera& camera_;
    std::vector<WorldThing>& out_;
};

// The checks are independent, so one object can add several entries, and a laser that hits
// something adds two.
void Visit(Object& o, Collector& c) {
    if (auto* m = o.GetComponent<game::MergeableController>()) {
        auto* skin = o.GetComponentInChildren<game::MergeableSkinController>();
        const MeshRenderer* body = skin && !skin->GetPrimaryRenderers().empty()
                                       ? DrawnMesh(skin->GetPrimaryRenderers().front())
                                       : nullptr;
        // The body's top beside its cap: the number stands in front of the body's middle.
        if (body) {
            // The offset follows the body's own axes and scale: a lossy scale of (2, 1, 2) gives a
            // point 1 up and 0.6 to the right of its position.
            const engine::Transform& b = body->transform();
            c.Add("battery",
                  b.position() + b.up() * b.lossyScale().y + b.right() * (0.3f * b.lossyScale().x),
                  body->EffectiveColor(engine::Material::MainColorId(), 0), m->GetLevel());
        }
    }
    if (auto* p = o.GetComponent<game::PlayerController>(); p && p->GetModelHolder())
        c.Add("runner", FirstDrawnMesh(p->GetModelHolder()->object()));
    if (o.GetComponent<game::SubCharacterController>()) c.Add("sub-character", FirstDrawnMesh(o));
    if (auto* g = o.GetComponent<game::GateOptionController>()) c.Add("gate", g->meshRenderer);
    // The fallback is only for a null mr; one that is set but not drawn leaves the block out.
    if (auto* b = o.GetComponent<game::LevelEndLineItemController>())
        c.Add("block", b->mr ? b->mr : FirstDrawnMesh(o));
    if (o.GetComponent<game::LevelEndPodiumController>()) c.Add("podium", FirstDrawnMesh(o));
    if (auto* l = o.GetComponent<game::LaserBeamController>(); l && l->IsEnabled() && l->Laser &&
                                                               l->Laser->isActiveAndEnabled() &&
                                                               l->Laser->positionCount() >= 2) {
        l->PlaceLineNow();  // headless frames leave it to whoever reads it
        const engine::LineRenderer& line = *l->Laser;
        // Line points may be stored in local space, while the camera projects world positions.
        auto world = [&](int i) {
            const engine::Vec3 p = line.GetPosition(i);
            return line.useWorldSpace ? p : line.transform().TransformPoint(p);
        };
        const engine::Vec3 from = world(0), to = world(line.positionCount() - 1);
        // The beam is reported by the midpoint of its two ends, so it goes unlisted when that
        // point is off screen, even if an end is visible.
        c.Add("laser", (from + to) * 0.5f, line.style.colorGradient.Evaluate(0.5f));
        if (l->bIsHitExists) c.Add("laser-hit", l->hit.point, line.style.colorGradient.Evaluate(1));
    }
}

// JSON has no NaN or infinity, so those become null.
std::string Number(float v) {
    return std::isfinite(v) ? engine::FormatFloat(v) : "null";
}

}  // namespace

const MeshRenderer* DrawnMesh(const MeshRenderer* mr) {
    return mr && mr->isActiveAndEnabled() ? mr : nullptr;
}

const MeshRenderer* FirstDrawnMesh(Object& o) {
    std::vector<MeshRenderer*> all;
    o.GetComponentsInChildren<MeshRenderer>(all);
    for (const MeshRenderer* mr : all)
        if (DrawnMesh(mr)) return mr;
    return nullptr;
}

void ListWorldThings(engine::Scene& scene, std::vector<WorldThing>& out) {
    out.clear();
    auto* cam = game::CameraController::Instance();
    // With no camera the list stays empty, having already been cleared of earlier results.
    if (!cam || !cam->camera) return;
    Collector c(*cam->camera, out);
    // Headless, movers nothing has read yet wait unplaced: show them where they are.
    for (const auto& o : scene.objects())
        if (auto* mover = o->GetComponent<engine::SplinePositioner>()) mover->PlaceNow();
    // A second pass, so no thing is read before a mover later in the list has been placed.
    for (const auto& o : scene.objects())
        if (!o->IsDestroyPending() && o->activeInHierarchy()) Visit(*o, c);
}

void PrintWorld(engine::Scene& scene, std::ostream& out) {
    std::vector<WorldThing> things;
    ListWorldThings(scene, things);
    for (const WorldThing& t : things) {
        // The thing names go out unescaped, which holds while they are the plain literals given in
        // Visit.
        out << "{\"thing\":\"" << t.thing << "\",\"at\":[" << Number(t.at.x) << ","
            << Number(t.at.y) << "],\"depth\":" << Number(t.depth) << ",\"color\":["
            << Number(t.color.r) << "," << Number(t.color.g) << "," << Number(t.color.b) << "]";
        if (t.level) out << ",\"level\":" << t.level;
        out << "}\n";
    }
}

}  // namespace session
