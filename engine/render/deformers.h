#pragma once
// Mesh deformers as render data: game code sets how far a mesh is bent, the renderer bends
// it. Each also answers where one local mesh point ends up, so headless code can read the
// shape it asked for. Points are in the object's local space of a unit primitive standing on
// its `base` (y = -0.5 for the built-in meshes).
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// Sags a mesh down onto its base and lets it spread there, like wax under a flame.
class MeltDeformer : public Component {
  public:
    float factor = 0;      // 0 intact .. 1 fully melted; read clamped to 0..1
    float base = -0.5f;    // local y the melt pools on
    float spread = 0.35f;  // how much wider a fully melted foot gets, share of its width
    float residue = 0.1f;  // share of the height a fully melted mesh keeps

    float ClampedFactor() const { return Clamp01(factor); }
    Vec3 Deform(Vec3 localPoint) const;
};

// Ripples a mesh up and down along its local x, running while `update` is on.
class WaveDeformer : public Component {
  public:
    bool update = true;      // off: the wave holds where it stands
    float amplitude = 0.1f;  // local units
    float wavelength = 1;    // local units along x; 0 or less ripples the whole mesh as one
    float speed = 1;         // wavelengths per second
    float phase = 0;         // turns (0..1), advanced by Update while `update` is on

    void Update() override;
    // Moves the wave on by dt seconds as a frame does; nothing while `update` is off.
    void Advance(float dt);
    Vec3 Deform(Vec3 localPoint) const;
};

// Swings a stepping model's limbs (MeshVertex::swing) as its object travels: one stride per
// `strideLength` world units moved, easing to a stand when it stops. The renderer advances it
// between the frames it draws, so a run that draws nothing pays nothing for it.
class StrideDeformer : public Component {
  public:
    float swing = 0.7f;         // radians a limb swings each way at full stride
    float strideLength = 1.2f;  // world units per full cycle of both legs
    float bob = 0.05f;          // local units the body rises twice a cycle

    // Drawing state, kept by the renderer.
    Vec3 drawnPosition;
    bool drawnBefore = false;
    float phase = 0;   // radians
    float motion = 0;  // 0 standing .. 1 striding
    // Moves the stride on to an object now at `worldPosition`.
    void Follow(Vec3 worldPosition);
};

// A soft dark disc on the ground under an object, drawn flat and blended: it sits the object on
// the road. Drawn only, never seen by physics.
class BlobShadow : public Component {
  public:
    float radius = 0.5f;   // world units at the object's scale 1
    float opacity = 0.3f;  // at the centre
    Vec3 offset;           // local point the disc centres on (the feet)
};

// Springs a mesh back after a poke; the scene may set it up, nothing in code drives it.
class ElasticDeformer : public Component {
  public:
    float stiffness = 20;  // per second squared
    float damping = 4;     // per second
};

}  // namespace engine
