/*
 * Computes bounds, distances, overlaps and ray hits for rounded segments and boxes, with no state
 * kept between calls. Tests against an oriented box first move their input into the box's frame,
 * where the box is [-e, e] and each axis can be handled alone. Rounded shapes reduce to a squared
 * distance between segments, points or boxes, compared with a squared radius to avoid square
 * roots. The ray functions write `hit` only when they return true.
 */
#include "engine/physics/geometry.h"

#include <algorithm>
#include <cmath>

namespace engine::geom {

namespace {

float Get(Vec3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

Vec3 Min(Vec3 p, Vec3 q) {
    return {std::min(p.x, q.x), std::min(p.y, q.y), std::min(p.z, q.z)};
}
Vec3 Max(Vec3 p, Vec3 q) {
    return {std::max(p.x, q.x), std::max(p.y, q.y), std::max(p.z, q.z)};
}

// The point in the box's own frame.
Vec3 ToLocal(const Obb& box, Vec3 p) {
    Vec3 d = p - box.c;
    return {Vec3::Dot(d, box.u[0]), Vec3::Dot(d, box.u[1]), Vec3::Dot(d, box.u[2])};
}

// A direction has no position, so the centre is not subtracted. The unit axes keep lengths, so a
// parameter t found in the local frame holds in world space too.
Vec3 DirToLocal(const Obb& box, Vec3 d) {
    return {Vec3::Dot(d, box.u[0]), Vec3::Dot(d, box.u[1]), Vec3::Dot(d, box.u[2])};
}

// Sums the squared overshoot per axis; an axis within the extents adds nothing. For p = (3, 0, -2)
// and e = (1, 1, 1) this gives 4 + 0 + 1 = 5.
float SqDistPointBox(Vec3 p, Vec3 e) {
    float sq = 0;
    for (int i = 0; i < 3; ++i) {
        float v = Get(p, i), h = Get(e, i);
        if (v < -h) sq += (v + h) * (v + h);
        if (v > h) sq += (v - h) * (v - h);
    }
    return sq;
}

// Whether the local segment p + t d, t in [0, 1], meets the box [-e, e].
bool SegmentMeetsBox(Vec3 p, Vec3 d, Vec3 e) {
    float lo = 0, hi = 1;
    for (int i = 0; i < 3; ++i) {
        float o = Get(p, i), v = Get(d, i), h = Get(e, i);
        // Along this axis the segment barely moves, so dividing by v is avoided and the start
        // alone decides.
        if (std::fabs(v) < 1e-12f) {
            if (o < -h || o > h) return false;
            continue;
        }
        float t1 = (-h - o) / v, t2 = (h - o) / v;
        if (t1 > t2) std::swap(t1, t2);
        lo = std::max(lo, t1);
        hi = std::min(hi, t2);
        // Equal ends still pass, so a segment that only touches the box meets it.
        if (lo > hi) return false;
    }
    return true;
}

// Solves t² + 2bt + k = 0, which needs d to be unit length. From (0, 0, -5) along +z at a unit
// sphere on the origin: b = -5, k = 24, disc = 1, t = 4.
bool RaySphere(Vec3 o, Vec3 d, float maxDistance, Vec3 c, float r, RayHit& hit) {
    Vec3 oc = o - c;
    float b = Vec3::Dot(oc, d);
    float k = Vec3::Dot(oc, oc) - r * r;
    if (k > 0 && b > 0) return false;  // outside and pointing away
    float disc = b * b - k;
    if (disc < 0) return false;
    float t = -b - std::sqrt(disc);
    // An origin inside the sphere has its nearer root behind it, so it is rejected here.
    if (t < 0 || t > maxDistance) return false;
    hit.t = t;
    // With zero radius there is no surface direction to divide out, so the normal faces back along
    // the ray.
    hit.normal = r > 0 ? (o + d * t - c) / r : -d;
    return true;
}

}  // namespace

Aabb BoundsOf(const Round& s) {
    Vec3 r{s.r, s.r, s.r};
    return {Min(s.a, s.b) - r, Max(s.a, s.b) + r};
}

// Each world axis collects the absolute share of all three box axes. A unit-extent box turned 45
// degrees about y gets about 0.707 + 0.707 = 1.414 on x.
Vec3 HalfSizeOf(const Obb& b) {
    Vec3 h;
    float* out[3] = {&h.x, &h.y, &h.z};
    for (int i = 0; i < 3; ++i)
        *out[i] = std::fabs(Get(b.u[0], i)) * b.e.x + std::fabs(Get(b.u[1], i)) * b.e.y +
                  std::fabs(Get(b.u[2], i)) * b.e.z;
    return h;
}

Aabb BoundsOf(const Obb& b) {
    const Vec3 h = HalfSizeOf(b);
    return {b.c - h, b.c + h};
}

bool RayMeetsAabb(Vec3 origin, Vec3 invDir, float maxDistance, const Aabb& box) {
    float lo = 0, hi = maxDistance;
    for (int i = 0; i < 3; ++i) {
        const float o = Get(origin, i), inv = Get(invDir, i);
        const float mn = Get(box.min, i), mx = Get(box.max, i);
        // An origin exactly on a face plane would give 0 * infinity, a NaN, so these axes compare
        // positions instead.
        if (std::isinf(inv)) {
            if (o < mn || o > mx) return false;
            continue;
        }
        float t1 = (mn - o) * inv, t2 = (mx - o) * inv;
        if (t1 > t2) std::swap(t1, t2);
        lo = std::max(lo, t1);
        hi = std::min(hi, t2);
        if (lo > hi) return false;
    }
    return true;
}

float SqDistPointSegment(Vec3 p, Vec3 a, Vec3 b) {
    Vec3 ab = b - a;
    float len2 = Vec3::Dot(ab, ab);
    // A segment of zero length falls back to the point a instead of dividing by zero.
    float t = len2 > 0 ? std::clamp(Vec3::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    Vec3 d = p - (a + ab * t);
    return Vec3::Dot(d, d);
}

// Finds the nearest points p1 + d1 * s and p2 + d2 * t, with both parameters held to [0, 1].
float SqDistSegmentSegment(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2) {
    constexpr float kEps = 1e-12f;
    Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = Vec3::Dot(d1, d1), e = Vec3::Dot(d2, d2), f = Vec3::Dot(d2, r);
    float s = 0, t = 0;
    if (a <= kEps && e <= kEps) return Vec3::Dot(r, r);
    if (a <= kEps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = Vec3::Dot(d1, r);
        if (e <= kEps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = Vec3::Dot(d1, d2);
            float denom = a * e - b * b;
            // Parallel segments: any start works, the clamps below find the nearest pair.
            if (denom > 1e-7f * a * e) s = std::clamp((b * f - c * e) / denom, 0.0f, 1.0f);
            // The best t for the s just chosen. If it falls off the second segment, it is pinned
            // to that end and s must be solved again for it.
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    Vec3 gap = (p1 + d1 * s) - (p2 + d2 * t);
    return Vec3::Dot(gap, gap);
}

float SqDistSegmentObb(Vec3 a, Vec3 b, const Obb& box) {
    Vec3 p = ToLocal(box, a);
    Vec3 d = DirToLocal(box, b - a);
    if (SegmentMeetsBox(p, d, box.e)) return 0;
    // A segment this short is treated as a point, as its slope says nothing useful.
    if (Vec3::Dot(d, d) <= 1e-12f) return SqDistPointBox(p, box.e);
    // The squared distance along the segment is convex, so the sign of its slope brackets
    // the nearest point; a fixed number of halvings keeps the result the same everywhere.
    auto slope = [&](float t) {
        Vec3 q = p + d * t;
        float g = 0;
        for (int i = 0; i < 3; ++i) {
            float v = Get(q, i), h = Get(box.e, i);
            // Half the derivative of the squared distance: the offset from the nearest box point,
            // dotted with d. At v = 3, h = 1 and a direction of -2 the axis adds -4, so the
            // distance is still shrinking.
            g += (v - std::clamp(v, -h, h)) * Get(d, i);
        }
        return g;
    };
    float t;
    if (slope(0) >= 0) {
        t = 0;
    } else if (slope(1) <= 0) {
        t = 1;
    } else {
        float lo = 0, hi = 1;
        for (int i = 0; i < 40; ++i) {
            float mid = 0.5f * (lo + hi);
            if (slope(mid) < 0)
                lo = mid;
            else
                hi = mid;
        }
        t = 0.5f * (lo + hi);
    }
    return SqDistPointBox(p + d * t, box.e);
}

bool RayRound(Vec3 origin, Vec3 dir, float maxDistance, const Round& s, RayHit& hit) {
    if (SqDistPointSegment(origin, s.a, s.b) < s.r * s.r) return false;  // starts inside
    Vec3 ba = s.b - s.a;
    float baba = Vec3::Dot(ba, ba);
    if (baba <= 1e-12f) return RaySphere(origin, dir, maxDistance, s.a, s.r, hit);
    // The first entry into a capsule is the earliest entry into its end spheres or the
    // side of its cylinder (the flat cylinder ends lie inside the spheres).
    bool found = false;
    RayHit h;
    if (RaySphere(origin, dir, maxDistance, s.a, s.r, h)) {
        hit = h;
        found = true;
    }
    if (RaySphere(origin, dir, maxDistance, s.b, s.r, h) && (!found || h.t < hit.t)) {
        hit = h;
        found = true;
    }
    Vec3 oa = origin - s.a;
    // Removing the parts along the axis leaves a ray against a circle of radius r.
    Vec3 dPerp = dir - ba * (Vec3::Dot(dir, ba) / baba);
    Vec3 oPerp = oa - ba * (Vec3::Dot(oa, ba) / baba);
    float qa = Vec3::Dot(dPerp, dPerp);
    // A ray parallel to the axis never crosses the side, so only the spheres can be hit.
    if (qa > 1e-12f) {
        float qb = Vec3::Dot(oPerp, dPerp);
        float qc = Vec3::Dot(oPerp, oPerp) - s.r * s.r;
        float disc = qb * qb - qa * qc;
        if (disc >= 0) {
            float t = (-qb - std::sqrt(disc)) / qa;
            Vec3 p = origin + dir * t;
            // Position along the axis as a fraction; outside [0, 1] the point is on the endless
            // cylinder but not on the capsule.
            float y = Vec3::Dot(p - s.a, ba) / baba;
            if (t >= 0 && t <= maxDistance && y >= 0 && y <= 1 && (!found || t < hit.t)) {
                Vec3 n = p - (s.a + ba * y);
                hit.t = t;
                hit.normal = s.r > 0 ? n / s.r : -dir;
                found = true;
            }
        }
    }
    return found;
}

bool RayObb(Vec3 origin, Vec3 dir, float maxDistance, const Obb& b, RayHit& hit) {
    Vec3 o = ToLocal(b, origin);
    Vec3 d = DirToLocal(b, dir);
    float tEnter = -INFINITY, tExit = INFINITY;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        float oi = Get(o, i), di = Get(d, i), h = Get(b.e, i);
        if (std::fabs(di) < 1e-12f) {
            if (oi < -h || oi > h) return false;
            continue;
        }
        float t1 = (-h - oi) / di, t2 = (h - oi) / di;
        float faceSign = -1;  // entering through the face at -h
        if (t1 > t2) {
            std::swap(t1, t2);
            faceSign = 1;
        }
        // The last slab entered is the face that is hit. With oi = -5, di = 1 and h = 1 the entry
        // is at 4 with sign -1.
        if (t1 > tEnter) {
            tEnter = t1;
            axis = i;
            sign = faceSign;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return false;
    }
    // Entering behind the origin means it starts inside (or the box lies behind it).
    if (axis < 0 || tEnter < 0 || tEnter > maxDistance) return false;
    hit.t = tEnter;
    hit.normal = b.u[axis] * sign;
    return true;
}

bool Overlaps(const Round& s, const Round& t) {
    float r = s.r + t.r;
    return SqDistSegmentSegment(s.a, s.b, t.a, t.b) <= r * r;
}

bool Overlaps(const Round& s, const Obb& b) {
    return SqDistSegmentObb(s.a, s.b, b) <= s.r * s.r;
}

// Two boxes are apart exactly when some face normal or edge cross product separates their
// projections, so one gap ends the test early.
bool Overlaps(const Obb& p, const Obb& q) {
    // Rotation of q in p's frame, with a small pad so near-parallel edge pairs (whose cross
    // product is almost zero) cannot report a false gap.
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = Vec3::Dot(p.u[i], q.u[j]);
            AbsR[i][j] = std::fabs(R[i][j]) + 1e-6f;
        }
    // From here on everything is in p's frame, where p's axes are the coordinate axes.
    Vec3 tv = DirToLocal(p, q.c - p.c);
    float t[3] = {tv.x, tv.y, tv.z};
    float pe[3] = {p.e.x, p.e.y, p.e.z};
    float qe[3] = {q.e.x, q.e.y, q.e.z};
    for (int i = 0; i < 3; ++i) {
        float rp = pe[i];
        float rq = qe[0] * AbsR[i][0] + qe[1] * AbsR[i][1] + qe[2] * AbsR[i][2];
        if (std::fabs(t[i]) > rp + rq) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float rp = pe[0] * AbsR[0][j] + pe[1] * AbsR[1][j] + pe[2] * AbsR[2][j];
        float rq = qe[j];
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > rp + rq) return false;
    }
    // Axes p.u[i] x q.u[j].
    for (int i = 0; i < 3; ++i) {
        // The cross product has no component along p.u[i], so only the other two axes of p enter
        // the sums.
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float rp = pe[i1] * AbsR[i2][j] + pe[i2] * AbsR[i1][j];
            float rq = qe[j1] * AbsR[i][j2] + qe[j2] * AbsR[i][j1];
            float dist = std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]);
            if (dist > rp + rq) return false;
        }
    }
    return true;
}

}  // namespace engine::geom
