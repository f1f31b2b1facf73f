/*
 * Keeps one process-wide table of 32 names indexed by layer number; lookups scan it, and masks are
 * built from the index found.
 */
#include "engine/core/layers.h"

#include <array>

#include "engine/core/assert.h"

namespace engine::Layers {

namespace {
std::array<std::string, kCount>& Names() {
    static std::array<std::string, kCount> names = [] {
        std::array<std::string, kCount> n;
        n[0] = "Default";
        return n;
    }();
    return names;
}
}  // namespace

void Define(int layer, std::string_view name) {
    ENGINE_ASSERT(layer >= 0 && layer < kCount, "layer index must be 0..31");
    int existing = NameToLayer(name);
    // Naming the same layer with the same name again passes both checks, so a repeated Define
    // changes nothing.
    ENGINE_ASSERT(existing < 0 || existing == layer, "layer name already used by another layer");
    const std::string& taken = Names()[static_cast<size_t>(layer)];
    ENGINE_ASSERT(taken.empty() || taken == name, "layer index already named otherwise");
    Names()[static_cast<size_t>(layer)] = std::string(name);
}

int NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (Names()[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& LayerToName(int layer) {
    static const std::string empty;
    if (layer < 0 || layer >= kCount) return empty;
    return Names()[static_cast<size_t>(layer)];
}

LayerMask GetMask(std::string_view name) {
    int l = NameToLayer(name);
    // The shift is unsigned so that layer 31 can use the top bit; layer 3 gives 1u << 3 = 8.
    return l < 0 ? 0u : (1u << l);
}

void Reset() {
    for (auto& n : Names()) n.clear();
    Names()[0] = "Default";
}

}  // namespace engine::Layers
