/*
 * Keeps a renderer's material slots and its two layers of property overrides, and works out what a
 * slot is drawn with. The materials and their ownership flags grow together, slot for slot, while
 * the per-slot blocks have a length of their own. The Effective getters all go through
 * EffectiveProperty, which never copies a material; only material() makes a private copy. The name
 * table at the end turns PrimitiveMesh into text and back by position.
 */
#include "engine/render/renderer.h"

#include <array>

#include "engine/core/assert.h"

namespace engine {

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    // Clears ownership of every slot, so the next material() call copies again, even for a
    // material this renderer made itself.
    ownsMaterial_.assign(materials_.size(), false);
}

const std::shared_ptr<Material>& Renderer::sharedMaterial() const {
    // Gives the returned reference something lasting to point at when there are no slots.
    static const std::shared_ptr<Material> none;
    return materials_.empty() ? none : materials_.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material, int materialIndex) {
    ENGINE_ASSERT(materialIndex >= 0, "material slots count from 0");
    auto i = static_cast<size_t>(materialIndex);
    if (i >= materials_.size()) {
        // Slots skipped over stay null: setting index 3 on a list of 1 grows it to 4 and leaves 1
        // and 2 empty.
        materials_.resize(i + 1);
        ownsMaterial_.resize(i + 1, false);
    }
    materials_[i] = std::move(material);
    ownsMaterial_[i] = false;
}

Material* Renderer::material(int materialIndex) {
    if (materialIndex < 0) return nullptr;
    auto i = static_cast<size_t>(materialIndex);
    if (i >= materials_.size() || !ownsMaterial_[i]) {
        std::shared_ptr<Material> own;
        if (i < materials_.size() && materials_[i]) {
            own = std::make_shared<Material>(*materials_[i]);
            own->name += " (Instance)";
        } else {
            own = std::make_shared<Material>();
        }
        SetSharedMaterial(std::move(own), materialIndex);
        // Must follow SetSharedMaterial, which resets the flag; otherwise each call would make
        // another copy.
        ownsMaterial_[i] = true;
    }
    return materials_[i].get();
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const {
    out = rendererBlock_;
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out, int materialIndex) const {
    ENGINE_ASSERT(materialIndex >= 0, "material slots count from 0");
    auto i = static_cast<size_t>(materialIndex);
    if (i < slotBlocks_.size())
        out = slotBlocks_[i];
    else
        out.Clear();
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    rendererBlock_ = block;
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block, int materialIndex) {
    ENGINE_ASSERT(materialIndex >= 0, "material slots count from 0");
    auto i = static_cast<size_t>(materialIndex);
    if (i >= slotBlocks_.size()) {
        // A missing block already reads as empty, so clearing a slot past the end need not grow
        // the list.
        if (block.isEmpty()) return;
        slotBlocks_.resize(i + 1);
    }
    slotBlocks_[i] = block;
}

bool Renderer::HasPropertyBlock() const {
    if (!rendererBlock_.isEmpty()) return true;
    for (const auto& b : slotBlocks_)
        if (!b.isEmpty()) return true;
    return false;
}

// The lookup falls through one property at a time: a slot block that sets only a colour leaves
// other properties to the layers below. A negative index skips both the slot block and the
// material, leaving only the renderer-wide block.
const PropertySet::Entry* Renderer::EffectiveProperty(PropertyId id, int materialIndex) const {
    auto i = static_cast<size_t>(materialIndex);
    if (materialIndex >= 0 && i < slotBlocks_.size())
        if (const auto* e = slotBlocks_[i].props_.Find(id)) return e;
    if (const auto* e = rendererBlock_.props_.Find(id)) return e;
    if (materialIndex >= 0 && i < materials_.size() && materials_[i])
        return materials_[i]->properties().Find(id);
    return nullptr;
}

Color Renderer::EffectiveColor(PropertyId id, int materialIndex) const {
    const auto* e = EffectiveProperty(id, materialIndex);
    return e ? ToColor(e->value) : Color::Clear();
}

float Renderer::EffectiveFloat(PropertyId id, int materialIndex) const {
    const auto* e = EffectiveProperty(id, materialIndex);
    return e ? e->value.x : 0.0f;
}

Vec4 Renderer::EffectiveVector(PropertyId id, int materialIndex) const {
    const auto* e = EffectiveProperty(id, materialIndex);
    return e ? e->value : Vec4{};
}

namespace {
// Entries must stay in the order of PrimitiveMesh, since the index is the enum value: "ramp" is
// entry 8, as Ramp is 8.
constexpr std::array<std::string_view, 14> kMeshNames = {
    "none", "box",  "rounded-box", "cylinder", "capsule", "sphere", "plane",
    "quad", "ramp", "cell",        "figure",   "blaster", "frame",  "dashes"};
}

std::string_view PrimitiveMeshName(PrimitiveMesh mesh) {
    auto i = static_cast<size_t>(mesh);
    return i < kMeshNames.size() ? kMeshNames[i] : std::string_view{};
}

bool ParsePrimitiveMesh(std::string_view name, PrimitiveMesh& out) {
    for (size_t i = 0; i < kMeshNames.size(); ++i)
        if (kMeshNames[i] == name) {
            out = static_cast<PrimitiveMesh>(i);
            return true;
        }
    return false;
}

}  // namespace engine
