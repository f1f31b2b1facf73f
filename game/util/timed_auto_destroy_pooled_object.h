#pragma once
#include "engine/core/component.h"
#include "engine/seq/sequence.h"

namespace game {

// Hands its object back to the pool a fixed time after each activation. Disabling stops the
// timer, so an object released early never fires a stale return and re-activation restarts
// the full delay.
class TimedAutoDestroyPooledObject : public engine::Component {
  public:
    TimedAutoDestroyPooledObject() = default;
    // Prefabs pass their delay here: it is read once, when the component wakes.
    explicit TimedAutoDestroyPooledObject(float destroyAfterSecs)
        : fDestroyAfterSecs(destroyAfterSecs) {}

    float fDestroyAfterSecs = 3;  // seconds from activation to return
    engine::SequenceHandle cr;
    engine::WaitSeconds wfsDelay{3};

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Sequence ReturnAfterDelay();
};

}  // namespace game
