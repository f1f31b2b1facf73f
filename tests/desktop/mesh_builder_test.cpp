// The built-in primitive meshes: sizes as the render data describes them, unit normals, faces
// wound outward (the renderer culls by winding), and closed solids with no gaps.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/gl/mesh_builder.h"

namespace {

using engine::PrimitiveMesh;
using engine::Vec3;
using engine::gl::BuildPrimitiveMesh;
using engine::gl::MeshData;

struct Case {
    PrimitiveMesh mesh;
    Vec3 min, max;
    bool closed;  // a solid: every edge is shared by two faces
};

const Case kCases[] = {
    {PrimitiveMesh::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {PrimitiveMesh::RoundedBox, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {PrimitiveMesh::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
    {PrimitiveMesh::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
    {PrimitiveMesh::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {PrimitiveMesh::Plane, {-5, 0, -5}, {5, 0, 5}, false},
    {PrimitiveMesh::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, false},
    {PrimitiveMesh::Ramp, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
};

// The models: solids of several closed parts, not convex as a whole.
const Case kModels[] = {
    {PrimitiveMesh::Cell, {-0.5f, -1, -0.5f}, {0.5f, 1.2f, 0.5f}, true},
    {PrimitiveMesh::Figure, {-0.485f, 0, -0.435f}, {0.485f, 2.28f, 0.37848f}, true},
    {PrimitiveMesh::Blaster, {-0.065f, -0.14f, -0.055f}, {0.065f, 0.12f, 0.402f}, true},
    {PrimitiveMesh::Frame, {-0.5f, -0.5f, -0.1f}, {0.5f, 0.5f, 0.1f}, true},
    // The last bar's gap runs to the end.
    {PrimitiveMesh::Dashes,
     {-0.5f, -0.5f, -0.5f},
     {0.5f, 0.5f, 0.5f - 0.5f / engine::gl::kDashCount},
     true},
};

std::string Name(PrimitiveMesh m) {
    return std::string(engine::PrimitiveMeshName(m));
}

void ExpectNear(Vec3 a, Vec3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(PrimitiveMeshes, HaveTheDocumentedSizeUnitNormalsAndIndicesInRange) {
    std::vector<Case> all(std::begin(kCases), std::end(kCases));
    all.insert(all.end(), std::begin(kModels), std::end(kModels));
    for (const Case& c : all) {
        const MeshData m = BuildPrimitiveMesh(c.mesh);
        const std::string name = Name(c.mesh);
        ASSERT_FALSE(m.vertices.empty()) << name;
        ASSERT_GT(m.triangleCount(), 0) << name;
        EXPECT_EQ(m.indices.size() % 3, 0u) << name;
        ExpectNear(m.boundsMin, c.min, name + " bounds min");
        ExpectNear(m.boundsMax, c.max, name + " bounds max");
        for (uint16_t i : m.indices) ASSERT_LT(i, m.vertices.size()) << name;
        for (const auto& v : m.vertices) EXPECT_NEAR(v.normal.Length(), 1.0f, 1e-4f) << name;
        // The culling sphere holds every vertex.
        for (const auto& v : m.vertices)
            EXPECT_LE((v.position - m.boundsCenter()).Length(), m.boundingRadius + 1e-4f) << name;
    }
    EXPECT_TRUE(BuildPrimitiveMesh(PrimitiveMesh::None).vertices.empty());
}

// Every primitive is convex, so a face turned outward points away from the solid's centre,
// and agrees with its own vertex normals.
TEST(PrimitiveMeshes, EveryFaceWindsOutward) {
    for (const Case& c : kCases) {
        const MeshData m = BuildPrimitiveMesh(c.mesh);
        const Vec3 centre = (c.min + c.max) * 0.5f;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const auto& a = m.vertices[m.indices[t]];
            const auto& b = m.vertices[m.indices[t + 1]];
            const auto& d = m.vertices[m.indices[t + 2]];
            const Vec3 face = Vec3::Cross(b.position - a.position, d.position - a.position);
            ASSERT_GT(face.Length(), 0) << Name(c.mesh) << " triangle " << t / 3 << " is empty";
            EXPECT_GT(Vec3::Dot(face, a.normal + b.normal + d.normal), 0)
                << Name(c.mesh) << " triangle " << t / 3 << " faces against its normals";
            if (c.closed) {
                const Vec3 mid = (a.position + b.position + d.position) / 3;
                EXPECT_GE(Vec3::Dot(face, mid - centre), -1e-6f)
                    << Name(c.mesh) << " triangle " << t / 3 << " faces inward";
            }
        }
    }
}

TEST(PrimitiveMeshes, FlatOnesFaceTheWayTheirNameSays) {
    for (auto [mesh, normal] : {std::pair{PrimitiveMesh::Plane, Vec3{0, 1, 0}},
                                std::pair{PrimitiveMesh::Quad, Vec3{0, 0, -1}}}) {
        for (const auto& v : BuildPrimitiveMesh(mesh).vertices)
            ExpectNear(v.normal, normal, Name(mesh));
    }
    // The ramp's slope climbs toward +z: it faces up and back, its high edge at z = +0.5.
    bool slope = false;
    for (const auto& v : BuildPrimitiveMesh(PrimitiveMesh::Ramp).vertices)
        if (std::fabs(v.normal.y - 0.7071f) < 1e-3f && std::fabs(v.normal.z + 0.7071f) < 1e-3f) {
            slope = true;
            if (v.position.y > 0) {
                EXPECT_NEAR(v.position.z, 0.5f, 1e-5f);
            }
        }
    EXPECT_TRUE(slope);
}

// Closed solids have no cracks: each edge (by position, as seams split vertices) belongs to
// exactly two triangles, once in each direction.
TEST(PrimitiveMeshes, SolidsAreClosed) {
    auto key = [](Vec3 p) {
        auto q = [](float f) { return static_cast<long>(std::lround(f * 10000)); };
        return std::tuple{q(p.x), q(p.y), q(p.z)};
    };
    using Key = decltype(key(Vec3{}));
    std::vector<Case> all(std::begin(kCases), std::end(kCases));
    all.insert(all.end(), std::begin(kModels), std::end(kModels));
    for (const Case& c : all) {
        if (!c.closed) continue;
        const MeshData m = BuildPrimitiveMesh(c.mesh);
        std::map<std::pair<Key, Key>, int> directed;
        for (size_t t = 0; t < m.indices.size(); t += 3)
            for (int e = 0; e < 3; ++e) {
                Key a = key(m.vertices[m.indices[t + static_cast<size_t>(e)]].position);
                Key b = key(m.vertices[m.indices[t + static_cast<size_t>((e + 1) % 3)]].position);
                ++directed[{a, b}];
            }
        int open = 0;
        for (const auto& [edge, count] : directed) {
            auto back = directed.find({edge.second, edge.first});
            if (count != 1 || back == directed.end() || back->second != 1) ++open;
        }
        EXPECT_EQ(open, 0) << Name(c.mesh) << " has edges without a matching neighbour";
    }
}

// A closed mesh wound outward encloses a positive volume (the divergence theorem over its
// triangles); one part turned inside out takes away twice its own. The models are not
// convex, so this stands in for the centre test above.
TEST(PrimitiveMeshes, ModelsEncloseTheirPartsOutward) {
    for (const Case& c : kModels) {
        const MeshData m = BuildPrimitiveMesh(c.mesh);
        double volume = 0;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const Vec3 a = m.vertices[m.indices[t]].position;
            const Vec3 b = m.vertices[m.indices[t + 1]].position;
            const Vec3 d = m.vertices[m.indices[t + 2]].position;
            volume += Vec3::Dot(a, Vec3::Cross(b, d)) / 6.0;
            // Each face agrees with its own normals, so lighting matches the culling.
            EXPECT_GT(Vec3::Dot(Vec3::Cross(b - a, d - a), m.vertices[m.indices[t]].normal +
                                                               m.vertices[m.indices[t + 1]].normal +
                                                               m.vertices[m.indices[t + 2]].normal),
                      0)
                << Name(c.mesh) << " triangle " << t / 3;
        }
        // Parts overlap, so more than the bounds' share is fine; inside-out parts are not.
        const Vec3 size = c.max - c.min;
        EXPECT_GT(volume, 0.15 * size.x * size.y * size.z) << Name(c.mesh);
    }
}

// Where the game expects the parts: the cell's metal terminal on top over a body in the
// instance colour; the figure's hands where the guns are held, its legs the only limbs that
// swing, in opposite directions, and nothing above its hips swinging.
TEST(PrimitiveMeshes, ModelPartsSitWhereTheGameExpectsThem) {
    const MeshData cell = BuildPrimitiveMesh(PrimitiveMesh::Cell);
    for (const auto& v : cell.vertices)
        if (v.position.y > 1.001f) {
            EXPECT_EQ(v.paint.a, 1) << "the terminal keeps its metal";
        }
    // The faces round the middle of the body all wear the instance colour.
    int worn = 0;
    for (size_t t = 0; t < cell.indices.size(); t += 3) {
        float y = 0;
        bool allWorn = true;
        for (size_t k = 0; k < 3; ++k) {
            const auto& v = cell.vertices[cell.indices[t + k]];
            y += v.position.y / 3;
            allWorn = allWorn && v.paint.a == 0;
        }
        if (std::fabs(y) < 0.5f) {
            EXPECT_TRUE(allWorn) << "a face at y " << y << " keeps a colour of its own";
            ++worn;
        }
    }
    EXPECT_GT(worn, 0);

    const MeshData figure = BuildPrimitiveMesh(PrimitiveMesh::Figure);
    bool handAt[2] = {false, false};
    int swingLeft = 0, swingRight = 0;
    for (const auto& v : figure.vertices) {
        for (int side = 0; side < 2; ++side)
            if (Vec3::Distance(v.position, Vec3{side ? 0.4f : -0.4f, 0.7f, 0.2f}) < 0.09f)
                handAt[side] = true;
        if (v.swing != 0) {
            EXPECT_LT(v.position.y, v.pivot + 1e-4f) << "only what hangs below a joint swings";
            EXPECT_LT(v.pivot, 0.7f) << "the joint is a hip, under the hands";
            (v.swing < 0 ? swingLeft : swingRight) += 1;
            EXPECT_EQ(v.swing < 0, v.position.x < 0) << "each leg swings its own way";
        }
    }
    EXPECT_TRUE(handAt[0] && handAt[1]);
    EXPECT_GT(swingLeft, 0);
    EXPECT_EQ(swingLeft, swingRight);

    // The dashes: kDashCount bars each as long as the gap after it.
    const MeshData dashes = BuildPrimitiveMesh(PrimitiveMesh::Dashes);
    EXPECT_EQ(dashes.triangleCount(), engine::gl::kDashCount * 12);
    float covered = 0;
    for (size_t t = 0; t < dashes.indices.size(); t += 3) {
        const auto& a = dashes.vertices[dashes.indices[t]];
        if (a.normal.y > 0.99f) {  // top faces: their area is the bars' length times 1
            const Vec3 p = a.position, q = dashes.vertices[dashes.indices[t + 1]].position,
                       r = dashes.vertices[dashes.indices[t + 2]].position;
            covered += Vec3::Cross(q - p, r - p).Length() / 2;
        }
    }
    EXPECT_NEAR(covered, 0.5f, 1e-3f);
}

}  // namespace
