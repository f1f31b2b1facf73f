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
    // A part's own colour: drawn as the instance colour times rgb, moved toward rgb itself by
    // a (0: wears the instance colour, 1: keeps its own, like a metal cap on a coloured body).
    Color paint{1, 1, 1, 0};
    // Limbs of a stepping model: +1 and -1 swing opposite ways about the x axis at the joint
    // height `pivot`; 0 stays put.
    float swing = 0;
    float pivot = 0;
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
// unit wedge whose slope rises toward +z; the models as their enum entries say. None gives an
// empty mesh.
MeshData BuildPrimitiveMesh(PrimitiveMesh mesh);

// Every primitive the renderer knows, None excluded, in enum order.
inline constexpr PrimitiveMesh kDrawnPrimitives[] = {
    PrimitiveMesh::Box,     PrimitiveMesh::RoundedBox, PrimitiveMesh::Cylinder,
    PrimitiveMesh::Capsule, PrimitiveMesh::Sphere,     PrimitiveMesh::Plane,
    PrimitiveMesh::Quad,    PrimitiveMesh::Ramp,       PrimitiveMesh::Cell,
    PrimitiveMesh::Figure,  PrimitiveMesh::Blaster,    PrimitiveMesh::Frame,
    PrimitiveMesh::Dashes,
};
inline constexpr int kPrimitiveCount = static_cast<int>(PrimitiveMesh::Dashes) + 1;
inline constexpr int kDashCount = 40;  // bars in the dashes mesh

}  // namespace engine::gl
