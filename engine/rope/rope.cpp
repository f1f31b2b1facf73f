/*
 * Simulates a rope as a chain of points hung between two connections. LateUpdate carries each
 * inner point on by its last step plus gravity, pins the ends to the connections, then repeatedly
 * corrects the segments towards their rest length. The current and previous positions are parallel
 * arrays of segmentCount_ + 1 points, which ResetPoints lays out straight and at rest.
 */
#include "engine/rope/rope.h"

#include <algorithm>

#include "engine/core/assert.h"
#include "engine/core/object.h"
#include "engine/core/time.h"

namespace engine {

Vec3 RopeConnection::Position() const {
    const Transform* t = target();
    return t ? t->position() : transform().position();
}

void Rope::EnsureConnections() {
    if (start_ && end_) return;
    // Collected before any are added, so the component list does not grow while it is walked. The
    // first one found is the start, the second the end.
    std::vector<RopeConnection*> found;
    for (const auto& c : object().components())
        if (auto* rc = dynamic_cast<RopeConnection*>(c.get())) found.push_back(rc);
    while (found.size() < 2) found.push_back(object().AddComponent<RopeConnection>());
    start_ = found[0];
    end_ = found[1];
}

RopeConnection& Rope::start() {
    EnsureConnections();
    return *start_;
}

RopeConnection& Rope::end() {
    EnsureConnections();
    return *end_;
}

void Rope::Awake() {
    EnsureConnections();
}

void Rope::SetSegmentCount(int segments) {
    ENGINE_ASSERT(segments >= 1, "Rope::SetSegmentCount needs at least 1 segment");
    segmentCount_ = segments;
    if (!points_.empty()) ResetPoints();
}

void Rope::ResetPoints() {
    EnsureConnections();
    const Vec3 a = start_->Position(), b = end_->Position();
    const size_t n = static_cast<size_t>(segmentCount_) + 1;
    points_.resize(n);
    previous_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        points_[i] = Vec3::Lerp(a, b, static_cast<float>(i) / static_cast<float>(segmentCount_));
        previous_[i] = points_[i];
    }
    // A length not yet set gets 10% slack: ends 10 apart give 11. Later resets keep it.
    if (length_ <= 0) length_ = Vec3::Distance(a, b) * 1.1f;
}

void Rope::LateUpdate() {
    if (!simulating_) return;
    if (points_.size() != static_cast<size_t>(segmentCount_) + 1) ResetPoints();
    const Vec3 a = start_->Position(), b = end_->Position();
    const size_t last = points_.size() - 1;
    const float dt = Time::deltaTime();
    if (dt > 0) {
        const Vec3 pull = gravity * (dt * dt);
        for (size_t i = 1; i < last; ++i) {
            const Vec3 p = points_[i];
            // Speed is not stored; it is the gap between the current and previous positions, which
            // damping scales.
            points_[i] = p + (p - previous_[i]) * damping + pull;
            previous_[i] = p;
        }
    }
    points_[0] = previous_[0] = a;
    points_[last] = previous_[last] = b;
    if (last < 2) return;  // a single segment is just its two ends
    // When the ends are further apart than the rope is long, the segments share the distance
    // instead: 15 over 10 segments rests at 1.5.
    const float rest = std::max(length_, Vec3::Distance(a, b)) / static_cast<float>(segmentCount_);
    for (int pass = 0; pass < iterations; ++pass) {
        for (size_t i = 0; i < last; ++i) {
            const Vec3 d = points_[i + 1] - points_[i];
            const float len = d.Length();
            if (len < 1e-6f) continue;
            // A segment 3 long with a rest of 2 gives a fix of 1 along it, split between two free
            // points or taken whole by the one beside a pinned end. Too short a segment gives a
            // negative fix and is pushed apart.
            const Vec3 fix = d * ((len - rest) / len);
            if (i == 0)
                points_[1] -= fix;  // the ends are held by their connections
            else if (i + 1 == last)
                points_[i] += fix;
            else {
                points_[i] += fix * 0.5f;
                points_[i + 1] -= fix * 0.5f;
            }
        }
    }
}

}  // namespace engine
