#pragma once
// The built-in primitive meshes as vertex and index lists, made once at start. No GL here:
// the renderer uploads them, tests read them.
//
// Triangles wind counter-clockwise seen from outside in the engine's own coordinates
// (cross(b - a, c - a) points out of the surface). The camera's z flip mirrors the world on
// its way to GL, so the renderer treats clockwise as front-facing.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace engine::gl {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;  // unit length
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;  // three per triangle
    Vec3 boundsMin, boundsMax;      // of the positions
    // The smallest sphere about the bounds' centre that holds every vertex: for culling.
    Vec3 boundsCenter() const { return (boundsMin + boundsMax) * 0.5f; }
    float boundingRadius = 0;
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

// Sizes as PrimitiveMesh describes them: unit box centred on the origin, cylinder and capsule
// 1 across and 2 tall, sphere 1 across, plane 10×10 facing +y, quad 1×1 facing -z, ramp a
// unit wedge whose slope rises toward +z. None gives an empty mesh.
MeshData BuildPrimitiveMesh(PrimitiveMesh mesh);

// Every primitive the renderer knows, None excluded, in enum order.
inline constexpr PrimitiveMesh kDrawnPrimitives[] = {
    PrimitiveMesh::Box,     PrimitiveMesh::RoundedBox, PrimitiveMesh::Cylinder,
    PrimitiveMesh::Capsule, PrimitiveMesh::Sphere,     PrimitiveMesh::Plane,
    PrimitiveMesh::Quad,    PrimitiveMesh::Ramp,
};
inline constexpr int kPrimitiveCount = static_cast<int>(PrimitiveMesh::Ramp) + 1;

}  // namespace engine::gl
