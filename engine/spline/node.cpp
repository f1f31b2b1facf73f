/*
 * Keeps each join recorded on both sides: a connection here and a link to this node in the
 * spline's own list. Adding and removing change both lists together, while SplineGone trims only
 * the node's side, because the dying spline is walking its own list at that moment.
 */
#include "engine/spline/node.h"

#include <algorithm>

#include "engine/core/assert.h"
#include "engine/spline/spline.h"

namespace engine {

// Each side forgets the other when it goes, so neither keeps a dangling way back.
Node::~Node() {
    ClearConnections();
}

void Node::AddConnection(Spline& spline, int pointIndex) {
    ENGINE_ASSERT(
        pointIndex >= 0 && pointIndex < spline.PointCount(),
        "Node::AddConnection: point index out of range; give the spline its points first");
    if (HasConnection(&spline, pointIndex)) return;
    connections_.push_back({&spline, pointIndex});
    spline.LinkNode(this, pointIndex);
}

void Node::RemoveConnection(Spline& spline, int pointIndex) {
    auto it = std::find_if(connections_.begin(), connections_.end(), [&](const Connection& c) {
        return c.spline == &spline && c.pointIndex == pointIndex;
    });
    if (it == connections_.end()) return;
    connections_.erase(it);
    spline.UnlinkNode(this, pointIndex);
}

void Node::ClearConnections() {
    // This UnlinkNode drops the node's links at every point of the spline, so for a spline joined
    // at several points the later calls find nothing.
    for (const Connection& c : connections_) c.spline->UnlinkNode(this);
    connections_.clear();
}

bool Node::HasConnection(const Spline* spline, int pointIndex) const {
    return std::any_of(connections_.begin(), connections_.end(), [&](const Connection& c) {
        return c.spline == spline && c.pointIndex == pointIndex;
    });
}

void Node::SplineGone(const Spline* spline) {
    std::erase_if(connections_, [&](const Connection& c) { return c.spline == spline; });
}

}  // namespace engine
