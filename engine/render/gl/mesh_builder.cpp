#include "engine/render/gl/mesh_builder.h"
#include "engine/core/float_math.h"

#include <algorithm>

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
    uint16_t Vertex(Vec3 p, Vec3 n, Color paint) {
        const uint16_t i = Vertex(p, n);
        m_.vertices.back().paint = paint;
        return i;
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
    return {Cos(angle) * radius, y, Sin(angle) * radius};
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
void RoundBody(Builder& b, float stretch, int segments = kRoundSegments,
               int sphereRings = kSphereRings) {
    std::vector<std::vector<uint16_t>> rings;
    auto ring = [&](int k, float shift) {
        // The poles exactly: sin(pi) in floats is not quite 0, and a sliver would survive.
        const float polar = kPi * static_cast<float>(k) / static_cast<float>(sphereRings);
        const float s = (k == 0 || k == sphereRings) ? 0.0f : Sin(polar);
        const float c = k == 0 ? 1.0f : k == sphereRings ? -1.0f : Cos(polar);
        std::vector<uint16_t> r;
        for (int i = 0; i <= segments; ++i) {
            float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
            Vec3 n{s * Cos(a), c, s * Sin(a)};
            r.push_back(b.Vertex(n * 0.5f + Vec3{0, shift, 0}, n));
        }
        rings.push_back(std::move(r));
    };
    for (int k = 0; k <= sphereRings; ++k) {
        if (stretch > 0 && 2 * k == sphereRings) {
            ring(k, stretch);
            ring(k, -stretch);
        } else {
            ring(k, 2 * k < sphereRings ? stretch : -stretch);
        }
    }
    for (size_t k = 0; k + 1 < rings.size(); ++k)
        for (size_t i = 0; i < static_cast<size_t>(segments); ++i)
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

// ---- Models: unit primitives placed, stretched and painted as parts of one mesh ----

// Where a part goes: its origin and three orthogonal axes, each as long as the part's scale
// along it.
struct Place {
    Vec3 origin, ax{1, 0, 0}, ay{0, 1, 0}, az{0, 0, 1};
};

Place At(Vec3 origin, Vec3 scale) {
    return {origin, {scale.x, 0, 0}, {0, scale.y, 0}, {0, 0, scale.z}};
}

// A rod of the given thickness from a to b (the part's y axis runs along it).
Place Between(Vec3 a, Vec3 b, float thickness, float length) {
    const Vec3 along = (b - a).Normalized();
    Vec3 side = Vec3::Cross(along, Vec3{0, 0, 1});
    if (side.Length() < 1e-4f) side = Vec3::Cross(along, Vec3{1, 0, 0});
    side = side.Normalized();
    const Vec3 third = Vec3::Cross(side, along).Normalized();
    return {(a + b) * 0.5f, side * thickness, along * length, third * thickness};
}

struct Limb {
    float swing = 0, pivot = 0;
};

void AddPart(MeshData& m, PrimitiveMesh shape, const Place& at, Color paint, Limb limb = {});
void AddPart(MeshData& m, const MeshData& unit, const Place& at, Color paint, Limb limb = {});

// Coarser round parts for the models, whose pieces are small on the screen: a figure stays a
// few hundred triangles on a rasteriser that shades vertices on one thread.
const MeshData& Coarse(PrimitiveMesh shape) {
    static const MeshData sphere = [] {
        MeshData m;
        Builder b(m);
        RoundBody(b, 0, 8, 6);
        return m;
    }();
    static const MeshData capsule = [] {
        MeshData m;
        Builder b(m);
        RoundBody(b, 0.5f, 8, 6);
        return m;
    }();
    static const MeshData tiny = [] {
        MeshData m;
        Builder b(m);
        RoundBody(b, 0, 6, 4);
        return m;
    }();
    return shape == PrimitiveMesh::Capsule  ? capsule
           : shape == PrimitiveMesh::Sphere ? sphere
                                            : tiny;
}

// A closed surface of revolution about y: rings from the bottom pole up to the top one. A ring
// given twice with another paint makes a crisp colour edge.
struct Ring {
    float radius, y;
    Vec3 normal;  // in the x = radius, z = 0 half-plane
    Color paint;
};

void Lathe(Builder& b, const std::vector<Ring>& profile) {
    std::vector<std::vector<uint16_t>> rings;
    for (const Ring& r : profile) {
        std::vector<uint16_t> ring;
        for (int i = 0; i <= kRoundSegments; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / kRoundSegments;
            const float c = Cos(a), s = Sin(a);
            ring.push_back(b.Vertex({c * r.radius, r.y, s * r.radius},
                                    {c * r.normal.x, r.normal.y, s * r.normal.x}, r.paint));
        }
        rings.push_back(std::move(ring));
    }
    for (size_t k = 0; k + 1 < rings.size(); ++k)
        for (size_t i = 0; i < static_cast<size_t>(kRoundSegments); ++i)
            b.Quad(rings[k][i], rings[k][i + 1], rings[k + 1][i + 1], rings[k + 1][i]);
}

const Color kWorn{1, 1, 1, 0};  // the instance colour as it comes
constexpr Color Own(float r, float g, float b) {
    return {r, g, b, 1};
}
constexpr Color kMetal = Own(0.82f, 0.84f, 0.88f);
constexpr Color kDark = Own(0.16f, 0.17f, 0.22f);

// Body in the instance colour over a dark foot, a raised metal cap and terminal in the middle
// of its top: the top is what the tilted board camera sees most, so it alone says "battery".
void CellModel(Builder& b) {
    const float r = 0.5f, edge = 0.07f, cap = 0.27f;
    const Vec3 down{0, -1, 0}, up{0, 1, 0}, out{1, 0, 0};
    const Vec3 lower = Vec3{1, -1, 0}.Normalized(), upper = Vec3{1, 1, 0}.Normalized();
    const Color nub = Own(0.96f, 0.97f, 0.99f);
    Lathe(b, {{0, -1, down, kDark},
              {r - edge, -1, down, kDark},
              {r, -1 + edge, lower, kDark},
              {r, -0.8f, out, kDark},
              {r, -0.8f, out, kWorn},
              {r, 1 - edge, upper, kWorn},
              {r - edge, 1, up, kWorn},
              {cap, 1, up, kWorn},
              {cap, 1, out, kMetal},
              {cap, 1.06f, out, kMetal},
              {cap, 1.06f, up, kMetal},
              {0.2f, 1.06f, up, kMetal},
              {0.2f, 1.06f, out, nub},
              {0.2f, 1.15f, out, nub},
              {0.16f, 1.2f, upper, nub},
              {0, 1.2f, up, nub}});
}

constexpr Color kSkin = Own(0.98f, 0.8f, 0.64f);
constexpr Vec3 kFigureHand{0.4f, 0.7f, 0.2f};  // the right hand; the left one mirrors it
constexpr Color kTrousers = Own(0.2f, 0.24f, 0.38f);
constexpr Color kShoe = Own(0.97f, 0.97f, 0.99f);

// Chunky proportions (big head, short legs) so the figure reads at a few dozen pixels; the
// suit and helmet wear the instance colour, the legs swing for a stride.
void FigureModel(MeshData& m) {
    // Built half again over the hands' scale so it reads on a small runner; the hands stay put.
    constexpr float k = 1.5f;
    auto at = [](Vec3 o, Vec3 size) { return At(o * k, size * k); };
    for (float side : {-1.0f, 1.0f}) {
        const Limb leg{side, 0.44f * k};  // the hip, inside the torso
        AddPart(m, Coarse(PrimitiveMesh::Capsule),
                at({side * 0.12f, 0.24f, 0}, {0.19f, 0.19f, 0.19f}), kTrousers, leg);
        AddPart(m, PrimitiveMesh::RoundedBox, at({side * 0.12f, 0.06f, 0.04f}, {0.2f, 0.12f, 0.3f}),
                kShoe, leg);
        // Arms reach from the shoulders down to the hands, where the guns are held.
        const Vec3 shoulder = Vec3{side * 0.22f, 0.86f, 0} * k;
        const Vec3 hand{side * kFigureHand.x, kFigureHand.y, kFigureHand.z};
        AddPart(m, Coarse(PrimitiveMesh::Capsule),
                Between(shoulder, hand, 0.17f, (Vec3::Distance(shoulder, hand) + 0.17f) / 2),
                Own(0.9f, 0.9f, 0.9f));
        AddPart(m, Coarse(PrimitiveMesh::Sphere), At(hand, {0.17f, 0.17f, 0.17f}), kSkin);
        AddPart(m, Coarse(PrimitiveMesh::None),
                at({side * 0.095f, 1.22f, 0.235f}, {0.08f, 0.1f, 0.04f}), Own(0.1f, 0.1f, 0.14f));
    }
    AddPart(m, Coarse(PrimitiveMesh::Capsule), at({0, 0.68f, 0}, {0.46f, 0.3f, 0.38f}), kWorn);
    AddPart(m, PrimitiveMesh::RoundedBox, at({0, 0.7f, -0.2f}, {0.3f, 0.32f, 0.14f}), kDark);
    AddPart(m, Coarse(PrimitiveMesh::Sphere), at({0, 1.22f, 0}, {0.52f, 0.5f, 0.48f}), kSkin);
    AddPart(m, Coarse(PrimitiveMesh::Sphere), at({0, 1.34f, -0.03f}, {0.56f, 0.36f, 0.52f}),
            Color{0.85f, 0.85f, 0.85f, 0});
}

// Body in the instance colour, a dark grip and barrel, a bright muzzle ring.
void BlasterModel(MeshData& m) {
    AddPart(m, PrimitiveMesh::RoundedBox, At({0, 0.05f, 0.1f}, {0.13f, 0.14f, 0.3f}), kWorn);
    AddPart(m, PrimitiveMesh::RoundedBox, At({0, -0.06f, -0.01f}, {0.09f, 0.16f, 0.09f}), kDark);
    const Place barrel{{0, 0.06f, 0.3f}, {0.08f, 0, 0}, {0, 0, 0.1f}, {0, -0.08f, 0}};
    AddPart(m, PrimitiveMesh::Cylinder, barrel, kDark);
    const Place muzzle{{0, 0.06f, 0.39f}, {0.1f, 0, 0}, {0, 0, 0.012f}, {0, -0.1f, 0}};
    AddPart(m, PrimitiveMesh::Cylinder, muzzle, Own(0.75f, 0.95f, 1));
}

// Four bars round a 1×1 square (plain boxes: a frame is drawn often and small); the side bars run
// into the top and bottom ones so no two bars share an edge.
void FrameModel(MeshData& m) {
    const float t = 0.12f, d = 0.2f;
    for (float side : {-1.0f, 1.0f}) {
        AddPart(m, PrimitiveMesh::Box, At({0, side * (0.5f - t / 2), 0}, {1, t, d}), kWorn);
        AddPart(m, PrimitiveMesh::Box, At({side * (0.5f - t / 2), 0, 0}, {t, 1 - t, d}), kWorn);
    }
}

// Bars along z filling the unit box, each as long as the gap after it: lane marks, kerb
// stripes.
void DashesModel(MeshData& m) {
    const float pitch = 1.0f / kDashCount;
    for (int i = 0; i < kDashCount; ++i)
        AddPart(m, PrimitiveMesh::Box,
                At({0, 0, -0.5f + pitch * (static_cast<float>(i) + 0.25f)}, {1, 1, pitch / 2}),
                kWorn);
}

void AddPart(MeshData& m, PrimitiveMesh shape, const Place& at, Color paint, Limb limb) {
    AddPart(m, BuildPrimitiveMesh(shape), at, paint, limb);
}

void AddPart(MeshData& m, const MeshData& unit, const Place& at, Color paint, Limb limb) {
    const auto base = static_cast<uint16_t>(m.vertices.size());
    const float sx = at.ax.Length(), sy = at.ay.Length(), sz = at.az.Length();
    for (MeshVertex v : unit.vertices) {
        const Vec3 p = v.position;
        const Vec3 n = v.normal;
        v.position = at.origin + at.ax * p.x + at.ay * p.y + at.az * p.z;
        v.normal =
            (at.ax * (n.x / (sx * sx)) + at.ay * (n.y / (sy * sy)) + at.az * (n.z / (sz * sz)))
                .Normalized();
        v.paint = paint;
        v.swing = limb.swing;
        v.pivot = limb.pivot;
        m.vertices.push_back(v);
    }
    for (uint16_t i : unit.indices) m.indices.push_back(static_cast<uint16_t>(base + i));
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
        case PrimitiveMesh::Cell:
            CellModel(b);
            break;
        case PrimitiveMesh::Figure:
            FigureModel(m);
            break;
        case PrimitiveMesh::Blaster:
            BlasterModel(m);
            break;
        case PrimitiveMesh::Frame:
            FrameModel(m);
            break;
        case PrimitiveMesh::Dashes:
            DashesModel(m);
            break;
    }
    ComputeBounds(m);
    return m;
}

}  // namespace engine::gl
