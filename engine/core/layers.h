#pragma once
// Named physics layers 0..31 and masks built from them.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

using LayerMask = uint32_t;

namespace Layers {
constexpr int kCount = 32;
constexpr int kDefault = 0;
// Names a layer; asserts when the index is out of range, or when the index or the name is
// already taken by another: a renamed layer would quietly drop out of every mask built from it.
void Define(int layer, std::string_view name);
int NameToLayer(std::string_view name);     // -1 when unknown
const std::string& LayerToName(int layer);  // empty when unnamed
LayerMask GetMask(std::string_view name);   // 0 when unknown
void Reset();                               // back to only "Default" (tests)
}  // namespace Layers

}  // namespace engine
