#pragma once
// Road content the runner runs into. The engine tells every component of both objects about
// a contact; this keeps only the runner's colliders (its body, sub-characters and hands, all
// on the "Player" layer) and hands them on, so a kind of content says only what a touch does.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/core/physics_layers.h"

namespace game {

class RunnerContact : public engine::Component {
  public:
    void OnTriggerEnter(engine::Object& other) final {
        if (other.layer == PhysicsLayer::kPlayer) OnRunnerContact(other);
    }

  protected:
    // `runnerPart` is the runner's collider object that touched; RunnerOf(runnerPart) is the
    // runner (several parts of one runner each arrive on their own).
    virtual void OnRunnerContact(engine::Object& runnerPart) = 0;
};

}  // namespace game
