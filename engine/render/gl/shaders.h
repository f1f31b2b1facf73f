#pragma once
// GLSL ES 3.00 sources of the renderer's two programs: lit or unlit instanced meshes, and
// overlay quads (glyphs and shapes, in the world or on the screen).
namespace engine::gl::shaders {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;  // after "#version 300 es" (and "#define DISSOLVE")
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

}  // namespace engine::gl::shaders
