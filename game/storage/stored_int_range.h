#pragma once
// Stored ints as the game may use them. A store can hold any int (an old build, a hand edit, a
// damaged value); each key the game reads has a range its sums and products stay defined in.
#include <cstdint>
#include <span>
#include <string_view>

namespace game {

struct StoredIntRange {
    const char* strKey;
    int32_t nDefault;
    int32_t nMin;
    int32_t nMax;
};

// The stored value (or the default) within the key's range.
int32_t ReadStoredInt(const StoredIntRange& range);

// Logs one line for each stored value outside its range and stores it clamped, so the line
// comes once and every later read agrees with it.
void ClampStoredInts(std::span<const StoredIntRange> ranges, std::string_view strOwner);

// a + b, held to the 32-bit range instead of wrapping.
int32_t SaturatingAdd(int32_t a, int32_t b);

}  // namespace game
