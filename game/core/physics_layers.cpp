/*
 * Registers the named layers, then the effects'; an effect's number is kFirstEffect plus its index
 * in kEffectLayers, so "VFX_Merge", at index 3, is layer 19.
 */
#include "game/core/physics_layers.h"

namespace game {

void DefinePhysicsLayers() {
    for (const NamedPhysicsLayer& l : kNamedPhysicsLayers) engine::Layers::Define(l.layer, l.name);
    for (size_t i = 0; i < kEffectLayers.size(); ++i)
        engine::Layers::Define(PhysicsLayer::kFirstEffect + static_cast<int>(i), kEffectLayers[i]);
}

int EffectLayer(std::string_view name) {
    for (size_t i = 0; i < kEffectLayers.size(); ++i)
        if (kEffectLayers[i] == name) return PhysicsLayer::kFirstEffect + static_cast<int>(i);
    return -1;
}

}  // namespace game
