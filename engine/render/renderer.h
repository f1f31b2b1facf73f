#pragma once
// Renderers: what an object looks like, as plain data the renderer reads after LateUpdate.
// Headless builds keep them and never draw. A renderer draws only while it is enabled and
// its object active (Component::isActiveAndEnabled).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

namespace engine {

// Shared materials, one per slot, with per-renderer overrides. Slot i of the mesh is drawn
// with material i; a property is looked up in slot i's block, then the renderer-wide
// block, then the material.
class Renderer : public Component {
  public:
    int materialCount() const { return static_cast<int>(materials_.size()); }
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // Slot 0, or null when there is none.
    const std::shared_ptr<Material>& sharedMaterial() const;
    // Replaces one slot; a slot past the end grows the list.
    void SetSharedMaterial(std::shared_ptr<Material> material, int materialIndex = 0);
    // This renderer's own material for the slot: the first call copies the shared one (or
    // makes a blank one) so changes stay on this renderer. Null for a negative index.
    Material* material(int materialIndex = 0);

    // Copies the renderer's overrides into `out`, replacing what it held.
    void GetPropertyBlock(MaterialPropertyBlock& out) const;
    void GetPropertyBlock(MaterialPropertyBlock& out, int materialIndex) const;
    // Copies `block` in; an empty block removes the overrides.
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    void SetPropertyBlock(const MaterialPropertyBlock& block, int materialIndex);
    bool HasPropertyBlock() const;  // any overrides, renderer-wide or per slot

    // What slot `materialIndex` is drawn with, overrides applied.
    Color EffectiveColor(PropertyId id, int materialIndex) const;
    float EffectiveFloat(PropertyId id, int materialIndex) const;
    Vec4 EffectiveVector(PropertyId id, int materialIndex) const;
    const PropertySet::Entry* EffectiveProperty(PropertyId id, int materialIndex) const;

    int sortingOrder = 0;  // among renderers of one render queue, lower first
    bool castShadows = true;

  private:
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> ownsMaterial_;  // slot holds this renderer's own copy
    MaterialPropertyBlock rendererBlock_;
    std::vector<MaterialPropertyBlock> slotBlocks_;
};

// Built-in meshes; the renderer builds each at unit size, the transform scales it.
enum class PrimitiveMesh : uint8_t {
    None,
    Box,         // 1×1×1 cube
    RoundedBox,  // cube with rounded edges
    Cylinder,    // 1 across, 2 tall
    Capsule,     // 1 across, 2 tall
    Sphere,      // 1 across
    Plane,       // 10×10 on xz, facing +y
    Quad,        // 1×1 on xy, facing -z
    Ramp,        // wedge rising along +z
    // Models made of painted parts: the instance colour dresses the main part.
    Cell,     // a cylindrical cell 1 across, body y -1..1, a metal terminal up to y 1.2
    Figure,   // a person 2 tall standing on y = 0 facing +z, hands forward at (±0.4, 0.7, 0.2)
    Blaster,  // a hand-held gun along +z, grip at the origin, muzzle at z 0.4
    Frame,    // a rectangular ring 1×1 on xy, 0.12 thick, 0.2 deep: a panel's border
    Dashes,   // a row of bars along z in the unit box, each as long as the gap after it
};
// "none", "box", "rounded-box", "cylinder", "capsule", "sphere", "plane", "quad", "ramp",
// "cell", "figure", "blaster", "frame", "dashes".
std::string_view PrimitiveMeshName(PrimitiveMesh mesh);
// False for an unknown name, leaving `out` as it was.
bool ParsePrimitiveMesh(std::string_view name, PrimitiveMesh& out);

class MeshRenderer : public Renderer {
  public:
    MeshRenderer() = default;
    explicit MeshRenderer(PrimitiveMesh mesh_, std::shared_ptr<Material> material_ = nullptr)
        : mesh(mesh_) {
        if (material_) SetSharedMaterial(std::move(material_));
    }
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    std::string meshAsset;  // a named model instead of the primitive, when set
};

// A mesh bent by a character's bones; kept apart from MeshRenderer so searches for one
// kind do not find the other.
class SkinnedMeshRenderer : public Renderer {
  public:
    PrimitiveMesh mesh = PrimitiveMesh::None;
    std::string meshAsset;
};

// A flat picture in the world, facing -z.
class SpriteRenderer : public Renderer {
  public:
    std::string sprite;  // sprite asset name; empty draws nothing
    Color color = Color::White();
    Vec2 size{1, 1};  // world units
    bool flipX = false, flipY = false;
};

}  // namespace engine
