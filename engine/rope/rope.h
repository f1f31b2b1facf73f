#pragma once
// Rope: a hanging chain between two connections, each following a target transform.
// Every LateUpdate (frame step 6) the ends go to their connections and the points between
// swing under gravity (Verlet steps with distance constraints). A rope pulled longer than
// its length stretches straight rather than holding its ends back.
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine {

// One end of a rope: follows its target, or stays at its own object without one.
class RopeConnection : public Component {
  public:
    void SetTarget(Transform* target) { target_.Reset(target); }
    Transform* target() const { return target_.Get(); }
    Vec3 Position() const;

  private:
    Handle<Transform> target_;
};

class Rope : public Component {
  public:
    // The first and second RopeConnection on the rope's object; missing ones are added.
    RopeConnection& start();
    RopeConnection& end();

    int segmentCount() const { return segmentCount_; }
    void SetSegmentCount(int segments);  // at least 1; lays the rope afresh
    float length() const { return length_; }
    // World units; 0 (the default) takes 1.1 times the ends' distance when the rope is laid.
    void SetLength(float length) { length_ = length; }
    bool simulating() const { return simulating_; }
    void SetSimulating(bool on) { simulating_ = on; }  // off: the points stay as they are

    Vec3 gravity{0, -9.81f, 0};  // units/s²
    float damping = 0.98f;       // share of each point's speed kept per step
    int iterations = 8;          // constraint passes per step

    // From start to end, segmentCount + 1 of them; empty until the rope is first laid.
    std::span<const Vec3> points() const { return points_; }
    // Lays the points straight from end to end now.
    void ResetPoints();

    void Awake() override;
    void LateUpdate() override;

  private:
    void EnsureConnections();

    RopeConnection* start_ = nullptr;
    RopeConnection* end_ = nullptr;
    int segmentCount_ = 12;
    float length_ = 0;
    bool simulating_ = true;
    std::vector<Vec3> points_;
    std::vector<Vec3> previous_;
};

}  // namespace engine
