/*
 * Builds transform and projection matrices, multiplies them and inverts them, with no state beyond
 * the matrix values. Vectors are columns on the right, so the rightmost factor of a product acts
 * first. A point enters as (x, y, z, 1) and a direction as (x, y, z, 0), which decides whether the
 * translation in column 3 reaches it.
 */
#include "engine/render/mat4.h"
#include "engine/core/float_math.h"

#include <cmath>
#include <utility>

namespace engine {

Mat4 Mat4::Identity() {
    Mat4 r;
    for (int i = 0; i < 4; ++i) r.at(i, i) = 1;
    return r;
}

Mat4 Mat4::Translate(Vec3 t) {
    Mat4 r = Identity();
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Mat4 Mat4::Rotate(Quat q) {
    // Columns are the rotated axes, taken from the quaternion's own rotation so the matrix
    // can never disagree with Transform.
    Vec3 cols[3] = {q * Vec3::Right(), q * Vec3::Up(), q * Vec3::Forward()};
    Mat4 r = Identity();
    for (int c = 0; c < 3; ++c) {
        r.at(0, c) = cols[c].x;
        r.at(1, c) = cols[c].y;
        r.at(2, c) = cols[c].z;
    }
    return r;
}

Mat4 Mat4::Scale(Vec3 s) {
    Mat4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    // The matrix starts all zero, so without this every point would come out with w = 0.
    r.at(3, 3) = 1;
    return r;
}

Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s) {
    // With scale 2, no rotation and translation (5, 0, 0), the point (1, 0, 0) lands at x = 7; the
    // reverse order would give 12.
    return Translate(t) * Rotate(q) * Scale(s);
}

Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
    float f = 1.0f / Tan(fovYDegrees * kDeg2Rad * 0.5f);
    Mat4 r;
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    // With zNear 1 and zFar 3 the two depth entries are -2 and -3. The last row puts -z in w, so z
    // = -1 maps to -1 / 1 = -1 and z = -3 to 3 / 3 = 1.
    r.at(2, 2) = (zFar + zNear) / (zNear - zFar);
    r.at(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
    r.at(3, 2) = -1;
    return r;
}

Mat4 Mat4::Orthographic(float halfHeight, float aspect, float zNear, float zFar) {
    Mat4 r;
    r.at(0, 0) = 1.0f / (halfHeight * aspect);
    r.at(1, 1) = 1.0f / halfHeight;
    r.at(2, 2) = -2.0f / (zFar - zNear);
    r.at(2, 3) = -(zFar + zNear) / (zFar - zNear);
    r.at(3, 3) = 1;
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}

Vec4 Mat4::operator*(Vec4 v) const {
    float in[4] = {v.x, v.y, v.z, v.w};
    float out[4] = {0, 0, 0, 0};
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 4; ++k) out[row] += at(row, k) * in[k];
    return {out[0], out[1], out[2], out[3]};
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    Vec4 r = *this * Vec4(p, 1);
    return r.w != 0 ? r.xyz() / r.w : r.xyz();
}

Vec3 Mat4::MultiplyPoint3x4(Vec3 p) const {
    // Dropping w is exact only while the bottom row is (0, 0, 0, 1), so projections need
    // MultiplyPoint.
    return (*this * Vec4(p, 1)).xyz();
}

Vec3 Mat4::MultiplyVector(Vec3 v) const {
    return (*this * Vec4(v, 0)).xyz();
}

Mat4 Mat4::Transposed() const {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c) r.at(c, row) = at(row, c);
    return r;
}

Mat4 Mat4::Inverse() const {
    // Gauss-Jordan with partial pivoting on [A | I].
    float a[4][8];
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 8; ++c) a[row][c] = c < 4 ? at(row, c) : (c - 4 == row ? 1.0f : 0.0f);
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 4; ++row)
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) pivot = row;
        // The limit is absolute, not relative to the matrix: a scale of 1e-13 on one axis counts
        // as singular just as 0 does.
        if (std::fabs(a[pivot][col]) < 1e-12f) return Mat4{};
        if (pivot != col)
            for (int c = 0; c < 8; ++c) std::swap(a[pivot][c], a[col][c]);
        float inv = 1.0f / a[col][col];
        for (int c = 0; c < 8; ++c) a[col][c] *= inv;
        for (int row = 0; row < 4; ++row) {
            if (row == col || a[row][col] == 0) continue;
            // Copied first, because the loop zeroes a[row][col] on its way and later columns still
            // need the factor.
            float f = a[row][col];
            for (int c = 0; c < 8; ++c) a[row][c] -= f * a[col][c];
        }
    }
    // The left half is now the identity, which leaves the inverse in columns 4 to 7.
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c) r.at(row, c) = a[row][c + 4];
    return r;
}

}  // namespace engine
