#pragma once
// Spline: a curve through control points, measured by arc length.
//
// A percent (0 start, 1 end) is a distance along the curve divided by its whole length, so
// the place d units from the start is at d / length however the points are spaced. The
// length table is built on the first query after a change (or by Rebuild) and reused;
// queries on a built table allocate nothing.
//
// Points live in world space: moving the spline's object does not move its curve.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Node;

enum class SplineType : uint8_t {
    Linear,      // straight segments from point to point
    CatmullRom,  // a smooth curve through every point
};

// Which way along a spline; the value is the sign of travel.
enum class SplineDirection : int8_t { Backward = -1, None = 0, Forward = 1 };

struct SplinePoint {
    Vec3 position{};
    Vec3 normal = Vec3::Up();  // the curve's up here
    float size = 1;
    Color color = Color::White();
    Vec3 tangent{}, tangent2{};  // kept for tools and meshes; the curve is shaped by positions only
};

// The curve at one percent, with a frame that looks along it.
struct SplineSample {
    Vec3 position{};
    Vec3 forward = Vec3::Forward();  // unit, the way of increasing percent
    Vec3 up = Vec3::Up();            // unit, square to forward
    Vec3 right = Vec3::Right();      // unit, Cross(up, forward)
    float size = 1;
    Color color = Color::White();
    double percent = 0;

    Quat rotation() const;  // turns +z onto forward and +y onto up
};

class Spline : public Component {
  public:
    // A junction on a point of this spline, kept in point order.
    struct NodeLink {
        int pointIndex = 0;
        Node* node = nullptr;
    };

    Spline() = default;
    ~Spline() override;

    SplineType type() const { return type_; }
    void SetType(SplineType type);
    // Table samples per segment of a smooth curve (straight segments need one). Default 16.
    int sampleRate() const { return sampleRate_; }
    void SetSampleRate(int samplesPerSegment);

    int PointCount() const { return static_cast<int>(points_.size()); }
    // Growing copies the last point (or a default one onto an empty spline).
    void SetPointCount(int count);
    void SetPoints(std::span<const SplinePoint> points);
    void AddPoint(const SplinePoint& point);
    SplinePoint GetPoint(int index) const;
    void SetPoint(int index, const SplinePoint& point);
    Vec3 GetPointPosition(int index) const;
    void SetPointPosition(int index, Vec3 position);
    // The percent at which the curve passes point `index`.
    double GetPointPercent(int index) const;

    // Length between two percents (clamped to 0..1), never negative: order does not matter.
    double CalculateLength(double from = 0, double to = 1) const;
    // The percent of the curve's nearest place to a world point.
    double Project(Vec3 world) const;
    Vec3 EvaluatePosition(double percent) const;
    SplineSample Evaluate(double percent) const;
    // Where `distance` units from `start` lead in `direction` (a negative distance goes the
    // other way); stops at the ends.
    double Travel(double start, double distance,
                  SplineDirection direction = SplineDirection::Forward) const;

    // Brings the length table up to date now instead of at the next query.
    void Rebuild() const;
    // Changes with every change of the curve; users that cache a place compare it.
    uint32_t version() const { return version_; }
    // Counts the changes of every spline: one who finds it as it last looked knows that no
    // curve changed since.
    static uint64_t changesOfAll() { return changesOfAll_; }

    std::span<const NodeLink> nodes() const { return nodes_; }

  private:
    friend class Node;
    void Changed();
    void EnsureBuilt() const {
        if (dirty_) Rebuild();
    }
    int SamplesPerSegment() const;
    // Curve position and derivative on segment `seg` at t in 0..1.
    void Curve(int seg, double t, Vec3* position, Vec3* derivative) const;
    // Segment and t of a percent.
    void Locate(double percent, int* seg, double* t) const;
    void LinkNode(Node* node, int pointIndex);
    void UnlinkNode(const Node* node, int pointIndex);
    void UnlinkNode(const Node* node);

    std::vector<SplinePoint> points_;
    std::vector<NodeLink> nodes_;
    SplineType type_ = SplineType::CatmullRom;
    int sampleRate_ = 16;
    uint32_t version_ = 0;
    static inline uint64_t changesOfAll_ = 0;

    // Length table: sample k lies at curve parameter k / samples-per-segment.
    mutable std::vector<double> sampleDistance_;
    mutable std::vector<Vec3> samplePosition_;
    mutable double length_ = 0;
    mutable size_t lastLocated_ = 0;  // Locate's last answer: where the next one starts looking
    mutable bool dirty_ = true;
};

}  // namespace engine
