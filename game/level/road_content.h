#pragma once
// Small pieces the road content shares: which runner a contact came from, and the runners a
// piece has already counted; handing a placed object over to its own spline follower.
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace engine {
class Collider;
class SplineFollower;
}  // namespace engine

namespace game {

// The runner is one body with several colliders (its own, each sub-character's, their
// hands), and each of them enters a trigger on its own. The runner of a collider's object is
// the nearest object up the tree carrying the PlayerController, else the moving body it
// belongs to, else the object itself.
engine::Object& RunnerOf(engine::Object& other);

// The runners a piece of content has counted, so several colliders of one runner count once.
class RunnerContacts {
  public:
    bool Contains(const engine::Object& runner) const;
    // False when the runner was already counted.
    bool Add(engine::Object& runner);
    // Drops the runners none of whose live colliders still touch a live collider of `self`
    // (its object and children), so a runner that was pushed off and comes back counts again.
    void ForgetSeparated(engine::Object& self);
    void Clear() { runners_.clear(); }
    bool empty() const { return runners_.empty(); }
    size_t size() const { return runners_.size(); }

  private:
    std::vector<engine::Handle<engine::Object>> runners_;
    std::vector<engine::Collider*> mine_, theirs_;  // reused by every check
};

// Moves a road object that was placed by hand or by a positioner onto its follower: the
// follower takes the nearest percent and the object's sideways and vertical offset from the
// spline, so it runs on in its lane; a positioner on the object is switched off so it stops
// holding the object in place.
void TakeRoadPlace(engine::SplineFollower& follower);

}  // namespace game
