#include "engine/render/gl/mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace engine::gl {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kRoundSegments = 16;  // around a cylinder: low-poly, still round at a glance
constexpr int kSphereRings = 8;     // pole to pole
constexpr float kBevel = 0.1f;      // rounded box edge radius, in unit-cube units
// One chamfer step per face with smooth normals: reads as rounded, and a board of blocks stays
// cheap on a software rasteriser that shades vertices on one thread.
constexpr int kBevelSteps = 1;

class Builder {
  public:
    explicit Builder(MeshData& m) : m_(m) {}

    uint16_t Vertex(Vec3 p, Vec3 n) {
        m_.vertices.push_back({p, n.Normalized()});
        return static_cast<uint16_t>(m_.vertices.size() - 1);
    }

    // Winds the triangle so it faces the way its vertex normals point: every mesh here has
    // normals pointing out, so no face can come out inside-out by a slip in the tables.
    void Tri(uint16_t a, uint16_t b, uint16_t c) {
        const MeshVertex& va = m_.vertices[a];
        const MeshVertex& vb = m_.vertices[b];
        const MeshVertex& vc = m_.vertices[c];
        Vec3 face = Vec3::Cross(vb.position - va.position, vc.position - va.position);
        if (face.Length() < 1e-7f) return;  // a pole or a collapsed bevel corner
        Vec3 n = va.normal + vb.normal + vc.normal;
        if (Vec3::Dot(face, n) < 0) std::swap(b, c);
        m_.indices.insert(m_.indices.end(), {a, b, c});
    }
    void Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // A flat face: four corners in order around it, one normal.
    void FlatQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
        Quad(Vertex(a, n), Vertex(b, n), Vertex(c, n), Vertex(d, n));
    }
    void FlatTri(Vec3 a, Vec3 b, Vec3 c, Vec3 n) { Tri(Vertex(a, n), Vertex(b, n), Vertex(c, n)); }

  private:
    MeshData& m_;
};

struct Face {
    Vec3 n, u, v;  // normal and two in-plane axes
};
constexpr Face kCubeFaces[6] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
};

void Box(Builder& b) {
    for (const Face& f : kCubeFaces) {
        Vec3 c = f.n * 0.5f, u = f.u * 0.5f, v = f.v * 0.5f;
        b.FlatQuad(c - u - v, c + u - v, c + u + v, c - u + v, f.n);
    }
}

float ClampTo(float x, float lim) {
    return std::clamp(x, -lim, lim);
}

// Each face is a grid whose outer rows bend onto quarter-round edges: a point of the cube is
// pulled onto the rounded surface around the inner box it clamps to.
void RoundedBox(Builder& b) {
    const float inner = 0.5f - kBevel;
    std::vector<float> ticks;
    for (int j = kBevelSteps; j >= 0; --j)
        ticks.push_back(-(inner + kBevel * static_cast<float>(j) / kBevelSteps));
    for (int j = 0; j <= kBevelSteps; ++j)
        ticks.push_back(inner + kBevel * static_cast<float>(j) / kBevelSteps);
    const int n = static_cast<int>(ticks.size());
    for (const Face& f : kCubeFaces) {
        std::vector<uint16_t> grid;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                Vec3 p = f.n * 0.5f + f.u * ticks[static_cast<size_t>(i)] +
                         f.v * ticks[static_cast<size_t>(j)];
                Vec3 core{ClampTo(p.x, inner), ClampTo(p.y, inner), ClampTo(p.z, inner)};
                Vec3 dir = (p - core).Normalized();
                grid.push_back(b.Vertex(core + dir * kBevel, dir));
            }
        auto at = [&](int i, int j) { return grid[static_cast<size_t>(i * n + j)]; };
        for (int i = 0; i + 1 < n; ++i)
            for (int j = 0; j + 1 < n; ++j)
                b.Quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
    }
}

Vec3 Around(float angle, float radius, float y) {
    return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

void Cap(Builder& b, float y, Vec3 n) {
    uint16_t centre = b.Vertex({0, y, 0}, n);
    std::vector<uint16_t> ring;
    for (int i = 0; i <= kRoundSegments; ++i)
        ring.push_back(
            b.Vertex(Around(2 * kPi * static_cast<float>(i) / kRoundSegments, 0.5f, y), n));
    for (int i = 0; i < kRoundSegments; ++i)
        b.Tri(centre, ring[static_cast<size_t>(i)], ring[static_cast<size_t>(i + 1)]);
}

void Cylinder(Builder& b) {
    std::vector<uint16_t> low, high;
    for (int i = 0; i <= kRoundSegments; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / kRoundSegments;
        Vec3 n = Around(a, 1, 0);
        low.push_back(b.Vertex(Around(a, 0.5f, -1), n));
        high.push_back(b.Vertex(Around(a, 0.5f, 1), n));
    }
    for (size_t i = 0; i < static_cast<size_t>(kRoundSegments); ++i)
        b.Quad(low[i], low[i + 1], high[i + 1], high[i]);
    Cap(b, 1, {0, 1, 0});
    Cap(b, -1, {0, -1, 0});
}

// Rings of a sphere of radius 0.5 from the top pole down; `stretch` moves the upper half up
// and the lower half down by that much, with the equator ring twice, making a capsule.
void RoundBody(Builder& b, float stretch) {
    std::vector<std::vector<uint16_t>> rings;
    auto ring = [&](int k, float shift) {
        // The poles exactly: sin(pi) in floats is not quite 0, and a sliver would survive.
        const float polar = kPi * static_cast<float>(k) / kSphereRings;
        const float s = (k == 0 || k == kSphereRings) ? 0.0f : std::sin(polar);
        const float c = k == 0 ? 1.0f : k == kSphereRings ? -1.0f : std::cos(polar);
        std::vector<uint16_t> r;
        for (int i = 0; i <= kRoundSegments; ++i) {
            float a = 2 * kPi * static_cast<float>(i) / kRoundSegments;
            Vec3 n{s * std::cos(a), c, s * std::sin(a)};
            r.push_back(b.Vertex(n * 0.5f + Vec3{0, shift, 0}, n));
        }
        rings.push_back(std::move(r));
    };
    for (int k = 0; k <= kSphereRings; ++k) {
        if (stretch > 0 && 2 * k == kSphereRings) {
            ring(k, stretch);
            ring(k, -stretch);
        } else {
            ring(k, 2 * k < kSphereRings ? stretch : -stretch);
        }
    }
    for (size_t k = 0; k + 1 < rings.size(); ++k)
        for (size_t i = 0; i < static_cast<size_t>(kRoundSegments); ++i)
            b.Quad(rings[k][i], rings[k][i + 1], rings[k + 1][i + 1], rings[k + 1][i]);
}

void Ramp(Builder& b) {
    const float h = 0.5f;
    const Vec3 slope = Vec3{0, 1, -1}.Normalized();
    b.FlatQuad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
    b.FlatQuad({-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
    b.FlatQuad({-h, -h, -h}, {h, -h, -h}, {h, h, h}, {-h, h, h}, slope);
    b.FlatTri({-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-1, 0, 0});
    b.FlatTri({h, -h, -h}, {h, -h, h}, {h, h, h}, {1, 0, 0});
}

void ComputeBounds(MeshData& m) {
    if (m.vertices.empty()) return;
    m.boundsMin = m.boundsMax = m.vertices.front().position;
    for (const MeshVertex& v : m.vertices) {
        m.boundsMin = {std::min(m.boundsMin.x, v.position.x), std::min(m.boundsMin.y, v.position.y),
                       std::min(m.boundsMin.z, v.position.z)};
        m.boundsMax = {std::max(m.boundsMax.x, v.position.x), std::max(m.boundsMax.y, v.position.y),
                       std::max(m.boundsMax.z, v.position.z)};
    }
    Vec3 c = m.boundsCenter();
    for (const MeshVertex& v : m.vertices)
        m.boundingRadius = std::max(m.boundingRadius, (v.position - c).Length());
}

}  // namespace

MeshData BuildPrimitiveMesh(PrimitiveMesh mesh) {
    MeshData m;
    Builder b(m);
    switch (mesh) {
        case PrimitiveMesh::None:
            break;
        case PrimitiveMesh::Box:
            Box(b);
            break;
        case PrimitiveMesh::RoundedBox:
            RoundedBox(b);
            break;
        case PrimitiveMesh::Cylinder:
            Cylinder(b);
            break;
        case PrimitiveMesh::Capsule:
            RoundBody(b, 0.5f);
            break;
        case PrimitiveMesh::Sphere:
            RoundBody(b, 0);
            break;
        case PrimitiveMesh::Plane:
            b.FlatQuad({-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {0, 1, 0});
            break;
        case PrimitiveMesh::Quad:
            b.FlatQuad({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0},
                       {0, 0, -1});
            break;
        case PrimitiveMesh::Ramp:
            Ramp(b);
            break;
    }
    ComputeBounds(m);
    return m;
}

}  // namespace engine::gl
