// The built-in primitive meshes: sizes as the render data describes them, unit normals, faces
// wound outward (the renderer culls by winding), and closed solids with no gaps.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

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

std::string Name(PrimitiveMesh m) {
    return std::string(engine::PrimitiveMeshName(m));
}

void ExpectNear(Vec3 a, Vec3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(PrimitiveMeshes, HaveTheDocumentedSizeUnitNormalsAndIndicesInRange) {
    for (const Case& c : kCases) {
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
    for (const Case& c : kCases) {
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

}  // namespace
