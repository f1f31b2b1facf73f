#pragma once
// Node: a junction joining splines at a point, say where a side road leaves the main road.
// It names a point on each spline it joins; a follower passing such a point reports the node
// (SplineFollower::OnNodePassed). The node does not move the points it joins.
#include <vector>

#include "engine/core/component.h"

namespace engine {

class Spline;

class Node : public Component {
  public:
    struct Connection {
        Spline* spline = nullptr;
        int pointIndex = 0;
    };

    Node() = default;
    ~Node() override;

    // Joins point `pointIndex` of `spline`; a pair already joined is not added twice.
    void AddConnection(Spline& spline, int pointIndex);
    void RemoveConnection(Spline& spline, int pointIndex);
    void ClearConnections();
    // In the order they were added; a destroyed spline's connections are gone.
    const std::vector<Connection>& connections() const { return connections_; }
    bool HasConnection(const Spline* spline, int pointIndex) const;

  private:
    friend class Spline;
    void SplineGone(const Spline* spline);

    std::vector<Connection> connections_;
};

// One node point a follower went past.
struct NodePass {
    Node* node = nullptr;
    int pointIndex = 0;  // the point on the follower's spline
};

}  // namespace engine
