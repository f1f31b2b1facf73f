/*
 * Turns raw collider contacts into runners, remembers which runners were counted, and sets a
 * placed object onto its spline. Content passes a touching object through RunnerOf and gives the
 * result to RunnerContacts, so both must agree on one object per runner. The list holds handles,
 * and ForgetSeparated drops those whose runner is gone.
 */
#include "game/level/road_content.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_follower.h"
#include "engine/spline/spline_positioner.h"
#include "game/runner/player_controller.h"

namespace game {

engine::Object& RunnerOf(engine::Object& other) {
    engine::Object* body = nullptr;
    for (engine::Transform* t = &other.transform(); t; t = t->parent()) {
        engine::Object& o = t->object();
        if (o.GetComponent<PlayerController>()) return o;
        // Only the nearest active rigidbody is kept, and the climb goes on, because a
        // PlayerController higher up still wins over it.
        if (!body) {
            auto* rb = o.GetComponent<engine::Rigidbody>();
            if (rb && rb->isActiveAndEnabled()) body = &o;
        }
    }
    return body ? *body : other;
}

bool RunnerContacts::Contains(const engine::Object& runner) const {
    return std::any_of(runners_.begin(), runners_.end(),
                       [&](const engine::Handle<engine::Object>& h) { return h.Get() == &runner; });
}

bool RunnerContacts::Add(engine::Object& runner) {
    if (Contains(runner)) return false;
    runners_.emplace_back(&runner);
    return true;
}

void RunnerContacts::ForgetSeparated(engine::Object& self) {
    // Leaves early, as callers may run this every physics step and gathering colliders is wasted
    // with no one counted.
    if (runners_.empty()) return;
    mine_.clear();
    self.GetComponentsInChildren(mine_);
    auto touching = [&](engine::Object& runner) {
        theirs_.clear();
        runner.GetComponentsInChildren(theirs_);
        // One overlapping pair of live colliders is enough to keep the runner; disabled ones don't
        // count as touching.
        for (engine::Collider* a : mine_) {
            if (!a->isActiveAndEnabled()) continue;
            for (engine::Collider* b : theirs_)
                if (b->isActiveAndEnabled() && engine::Physics::Overlaps(*a, *b)) return true;
        }
        return false;
    };
    std::erase_if(runners_, [&](const engine::Handle<engine::Object>& h) {
        engine::Object* runner = h.Get();
        return !runner || !touching(*runner);
    });
}

void TakeRoadPlace(engine::SplineFollower& follower) {
    engine::Spline* spline = follower.spline();
    if (!spline) return;
    if (auto* positioner = follower.object().GetComponent<engine::SplinePositioner>())
        positioner->SetEnabled(false);
    const engine::Vec3 at = follower.transform().position();
    const double percent = spline->Project(at);
    const engine::SplineSample s = spline->Evaluate(percent);
    // The offset is split along the spline's own axes: an object 2 to the right and 1 above its
    // nearest point gets (2, 1), and keeps that lane through bends.
    const engine::Vec3 d = at - s.position;
    follower.SetMotionOffset({engine::Vec3::Dot(d, s.right), engine::Vec3::Dot(d, s.up)});
    follower.SetPercent(follower.ClipPercent(percent));
}

}  // namespace game
