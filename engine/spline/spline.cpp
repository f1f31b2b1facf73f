/*
 * Runs a path through control points and answers queries by share of its length: position,
 * orientation, nearest percent, travel. Edits to the points, type or sample rate end in Changed,
 * which marks the tables of sampled positions and running distances stale, and Rebuild refills
 * them. Queries that need the tables call EnsureBuilt first; Locate relies on its caller for that.
 * Locate turns a percent into a segment and a local t, from which Curve gets position and
 * derivative. Linked nodes sit in a separate list that Rebuild leaves alone.
 */
#include "engine/spline/spline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/assert.h"
#include "engine/spline/node.h"

namespace engine {

namespace {

// Curve maths runs in double: a long straight road stays straight to the last bit a float
// can hold.
struct D3 {
    double x = 0, y = 0, z = 0;
};
D3 ToD(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 ToF(D3 v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}
D3 operator+(D3 a, D3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
D3 operator-(D3 a, D3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
D3 operator*(D3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double Dot(D3 a, D3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// NaN fails both tests and comes back unchanged, so code that indexes with the result must test
// for it first, as Locate does.
double Clamp01(double v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

Vec3 Orthogonal(Vec3 v, Vec3 axis) {  // v without its part along the unit axis, unit length
    return (v - axis * Vec3::Dot(v, axis)).Normalized();
}

}  // namespace

Quat SplineSample::rotation() const {
    // Columns of the rotation are right, up and forward.
    const Vec3 f = forward, u = up, r = right;
    // The branches keep the root away from zero, since s divides the other parts. A half turn
    // about up has r (-1,0,0), u (0,1,0), f (0,0,-1): trace is -1, so the third branch runs with s
    // = 4 and gives q = (0,1,0,0).
    const float trace = r.x + u.y + f.z;
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
    } else if (r.x > u.y && r.x > f.z) {
        float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2.0f;
        q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (u.y > f.z) {
        float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2.0f;
        q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2.0f;
        q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
    }
    const float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / l, q.y / l, q.z / l, q.w / l};
}

// A node joined at several points is told once per link; the first call drops all its connections
// to this spline and the rest do nothing.
Spline::~Spline() {
    // A node outliving this spline must not keep a way back to it.
    for (const NodeLink& link : nodes_) link.node->SplineGone(this);
}

// Every edit that can alter the curve must end here, or queries go on reading old tables. SetType
// and SetSampleRate skip it when the value is unchanged, which spares a rebuild.
void Spline::Changed() {
    ++version_;
    ++changesOfAll_;
    dirty_ = true;
}

void Spline::SetType(SplineType type) {
    if (type == type_) return;
    type_ = type;
    Changed();
}

void Spline::SetSampleRate(int samplesPerSegment) {
    ENGINE_ASSERT(samplesPerSegment >= 1, "Spline::SetSampleRate needs at least 1 sample");
    if (samplesPerSegment == sampleRate_) return;
    sampleRate_ = samplesPerSegment;
    Changed();
}

void Spline::SetPointCount(int count) {
    ENGINE_ASSERT(count >= 0, "Spline::SetPointCount needs a count of 0 or more");
    SplinePoint fill = points_.empty() ? SplinePoint{} : points_.back();
    points_.resize(static_cast<size_t>(count), fill);
    Changed();
}

void Spline::SetPoints(std::span<const SplinePoint> points) {
    points_.assign(points.begin(), points.end());
    Changed();
}

void Spline::AddPoint(const SplinePoint& point) {
    points_.push_back(point);
    Changed();
}

SplinePoint Spline::GetPoint(int index) const {
    ENGINE_ASSERT(index >= 0 && index < PointCount(),
                  "spline point index out of range; check PointCount()");
    return points_[static_cast<size_t>(index)];
}

void Spline::SetPoint(int index, const SplinePoint& point) {
    ENGINE_ASSERT(index >= 0 && index < PointCount(),
                  "spline point index out of range; check PointCount()");
    points_[static_cast<size_t>(index)] = point;
    Changed();
}

Vec3 Spline::GetPointPosition(int index) const {
    return GetPoint(index).position;
}

void Spline::SetPointPosition(int index, Vec3 position) {
    ENGINE_ASSERT(index >= 0 && index < PointCount(),
                  "spline point index out of range; check PointCount()");
    points_[static_cast<size_t>(index)].position = position;
    Changed();
}

// A linear segment is its own chord, so one sample measures it whatever sampleRate_ says.
int Spline::SamplesPerSegment() const {
    return type_ == SplineType::Linear ? 1 : sampleRate_;
}

// Needs points seg and seg + 1 to exist, so at least two points. Either output may be null. The
// derivative is per unit of t, not per world unit, so its length varies with the spacing of the
// points.
void Spline::Curve(int seg, double t, Vec3* position, Vec3* derivative) const {
    const int n = PointCount();
    const D3 p1 = ToD(points_[static_cast<size_t>(seg)].position);
    const D3 p2 = ToD(points_[static_cast<size_t>(seg + 1)].position);
    if (type_ == SplineType::Linear) {
        if (position) *position = ToF(p1 + (p2 - p1) * t);
        if (derivative) *derivative = ToF(p2 - p1);
        return;
    }
    // Past the ends the curve sees the end segment mirrored, so evenly spaced points on a
    // line give a line traced at even speed, end segments included.
    const D3 p0 = seg > 0 ? ToD(points_[static_cast<size_t>(seg - 1)].position) : p1 * 2 - p2;
    const D3 p3 = seg + 2 < n ? ToD(points_[static_cast<size_t>(seg + 2)].position) : p2 * 2 - p1;
    // Catmull-Rom coefficients, all doubled; the 0.5 below undoes that. The sum is p1 at t = 0 and
    // p2 at t = 1, so the curve passes through its points. The slope at p1 is (p2 - p0) / 2, the
    // same as the previous segment ends with, so inner points have no kink.
    const D3 a = p1 * 2;
    const D3 b = p2 - p0;
    const D3 c = p0 * 2 - p1 * 5 + p2 * 4 - p3;
    const D3 d = p1 * 3 - p0 - p2 * 3 + p3;
    if (position) *position = ToF((a + b * t + c * (t * t) + d * (t * t * t)) * 0.5);
    if (derivative) *derivative = ToF((b + c * (2 * t) + d * (3 * t * t)) * 0.5);
}

void Spline::Rebuild() const {
    dirty_ = false;
    const int n = PointCount();
    if (n == 0) {
        sampleDistance_.clear();
        samplePosition_.clear();
        length_ = 0;
        return;
    }
    const int perSegment = SamplesPerSegment();
    // Neighbouring segments share a sample, so point i is sample i * perSegment. Three points at 4
    // samples per segment give 2 * 4 + 1 = 9 samples, with the points at 0, 4 and 8.
    const size_t count = static_cast<size_t>((n - 1) * perSegment + 1);
    sampleDistance_.resize(count);
    samplePosition_.resize(count);
    samplePosition_[0] = points_[0].position;
    sampleDistance_[0] = 0;
    double total = 0;
    for (int seg = 0; seg + 1 < n; ++seg) {
        for (int s = 1; s <= perSegment; ++s) {
            const size_t k = static_cast<size_t>(seg * perSegment + s);
            Vec3 p;
            // The stored point closes each segment, free of any rounding in Curve.
            if (s == perSegment)
                p = points_[static_cast<size_t>(seg + 1)].position;
            else
                Curve(seg, static_cast<double>(s) / perSegment, &p, nullptr);
            const D3 step = ToD(p) - ToD(samplePosition_[k - 1]);
            total += std::sqrt(Dot(step, step));
            samplePosition_[k] = p;
            sampleDistance_[k] = total;
        }
    }
    length_ = total;
}

// Percent counts length, not points. Linear points at x = 0, 10 and 40 have sample distances 0, 10
// and 40; percent 0.5 gives d = 20, sample 2 is the first past it, and frac is (20 - 10) / 30. So
// u is about 1.33: segment 1, t about 0.33.
void Spline::Locate(double percent, int* seg, double* t) const {
    const int n = PointCount();
    *seg = 0;
    *t = 0;
    // A NaN percent reads as the start: it would index nothing.
    if (n < 2 || length_ <= 0 || std::isnan(percent)) return;
    const double d = Clamp01(percent) * length_;
    const size_t count = sampleDistance_.size();
    // The first sample past d. Followers ask again near where they asked last: that sample,
    // or the next, is tried before the whole table is searched.
    auto isFirstPast = [&](size_t i) {
        // The bound on i comes first because lastLocated_ may date from a longer table.
        return i <= count && (i == count || sampleDistance_[i] > d) &&
               (i == 0 || sampleDistance_[i - 1] <= d);
    };
    size_t k = lastLocated_;
    if (!isFirstPast(k) && !isFirstPast(++k))
        k = static_cast<size_t>(
            std::upper_bound(sampleDistance_.begin(), sampleDistance_.end(), d) -
            sampleDistance_.begin());
    lastLocated_ = k;
    // Steps back to the sample that begins the interval. At percent 1 no sample lies past d and k
    // equals count, so the clamp picks the last interval, and seg and t come out as n - 2 and 1.
    k = std::clamp<size_t>(k, 1, count - 1) - 1;
    const double span = sampleDistance_[k + 1] - sampleDistance_[k];
    // The last interval can be empty when the closing points coincide; the test avoids dividing by
    // zero.
    const double frac = span > 0 ? Clamp01((d - sampleDistance_[k]) / span) : 0;
    const double u = (static_cast<double>(k) + frac) / SamplesPerSegment();
    *seg = std::min(static_cast<int>(std::floor(u)), n - 2);
    *t = Clamp01(u - *seg);
}

double Spline::GetPointPercent(int index) const {
    ENGINE_ASSERT(index >= 0 && index < PointCount(),
                  "spline point index out of range; check PointCount()");
    EnsureBuilt();
    if (length_ <= 0) return 0;
    return sampleDistance_[static_cast<size_t>(index * SamplesPerSegment())] / length_;
}

double Spline::CalculateLength(double from, double to) const {
    EnsureBuilt();
    return std::fabs(Clamp01(to) - Clamp01(from)) * length_;
}

// Measures against the chords between samples, not the curve itself, so a higher sample rate
// brings a closer answer and a longer search. Where the path crosses itself, the lower percent
// wins.
double Spline::Project(Vec3 world) const {
    EnsureBuilt();
    if (length_ <= 0) return 0;
    const D3 w = ToD(world);
    double best = std::numeric_limits<double>::infinity();
    double bestDistance = 0;
    for (size_t k = 0; k + 1 < samplePosition_.size(); ++k) {
        const D3 a = ToD(samplePosition_[k]);
        const D3 ab = ToD(samplePosition_[k + 1]) - a;
        const double len2 = Dot(ab, ab);
        // Clamping keeps the nearest spot on this chord: from (0,0,0) to (10,0,0), a world point
        // (4,3,0) gives t = 0.4, and one at x = 12 gives 1.
        const double t = len2 > 0 ? Clamp01(Dot(w - a, ab) / len2) : 0;
        const D3 off = w - (a + ab * t);
        const double d2 = Dot(off, off);
        if (d2 < best) {  // the first of equals wins
            best = d2;
            bestDistance = sampleDistance_[k] + t * (sampleDistance_[k + 1] - sampleDistance_[k]);
        }
    }
    return Clamp01(bestDistance / length_);
}

Vec3 Spline::EvaluatePosition(double percent) const {
    EnsureBuilt();
    if (points_.empty()) return {};
    if (points_.size() == 1) return points_[0].position;
    int seg;
    double t;
    Locate(percent, &seg, &t);
    Vec3 p;
    Curve(seg, t, &p, nullptr);
    return p;
}

SplineSample Spline::Evaluate(double percent) const {
    EnsureBuilt();
    SplineSample s;
    s.percent = Clamp01(percent);
    if (points_.empty()) return s;
    const SplinePoint& first = points_[0];
    if (points_.size() == 1) {
        s.position = first.position;
        s.size = first.size;
        s.color = first.color;
        s.up = Orthogonal(first.normal, s.forward);
        if (s.up == Vec3{}) s.up = Vec3::Up();
        s.right = Vec3::Cross(s.up, s.forward);
        return s;
    }
    int seg;
    double t;
    Locate(percent, &seg, &t);
    Vec3 derivative;
    Curve(seg, t, &s.position, &derivative);
    const SplinePoint& a = points_[static_cast<size_t>(seg)];
    const SplinePoint& b = points_[static_cast<size_t>(seg + 1)];
    // A point doubled up leaves no derivative: fall back to the chord, then the whole span.
    Vec3 f = derivative.Normalized();
    if (f == Vec3{}) f = (b.position - a.position).Normalized();
    if (f == Vec3{}) f = (points_.back().position - first.position).Normalized();
    if (f == Vec3{}) f = Vec3::Forward();
    s.forward = f;
    const float tf = static_cast<float>(t);
    s.size = Lerp(a.size, b.size, tf);
    s.color = Color::Lerp(a.color, b.color, tf);
    Vec3 up = Orthogonal(Vec3::Lerp(a.normal, b.normal, tf), f);
    // A blended normal that is zero or runs along f leaves no usable up. World up steps in, and
    // forward after it for a path that climbs straight up.
    if (up == Vec3{}) up = Orthogonal(Vec3::Up(), f);
    if (up == Vec3{}) up = Orthogonal(Vec3::Forward(), f);
    s.up = up;
    // The operand order matters to rotation(): up (0,1,0) and forward (0,0,1) give right (1,0,0),
    // while swapping them would mirror the frame.
    s.right = Vec3::Cross(up, f);
    return s;
}

// Stops at the ends rather than wrapping. On a length of 40, start 0.5 moved by +30 reaches 50, is
// held at 40 and returns 1. The direction's integer value multiplies the distance.
double Spline::Travel(double start, double distance, SplineDirection direction) const {
    EnsureBuilt();
    start = Clamp01(start);
    if (length_ <= 0) return start;
    const double d = start * length_ + distance * static_cast<int>(direction);
    return std::clamp(d, 0.0, length_) / length_;
}

// Keeps nodes_ sorted by point index, with nodes on the same point in the order they were linked.
// Duplicates are not checked here; Node::AddConnection turns them away first.
void Spline::LinkNode(Node* node, int pointIndex) {
    auto at = std::upper_bound(nodes_.begin(), nodes_.end(), pointIndex,
                               [](int i, const NodeLink& l) { return i < l.pointIndex; });
    nodes_.insert(at, NodeLink{pointIndex, node});
}

void Spline::UnlinkNode(const Node* node, int pointIndex) {
    auto it = std::find_if(nodes_.begin(), nodes_.end(), [&](const NodeLink& l) {
        return l.node == node && l.pointIndex == pointIndex;
    });
    if (it != nodes_.end()) nodes_.erase(it);
}

void Spline::UnlinkNode(const Node* node) {
    std::erase_if(nodes_, [&](const NodeLink& l) { return l.node == node; });
}

}  // namespace engine
