/*
 * Holds stored ints to their key's range, on each read or for a whole table at once, and adds
 * without overflow.
 */
#include "game/storage/stored_int_range.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/log/log.h"
#include "engine/store/store.h"

namespace game {

// std::clamp needs nMin at or below nMax.
int32_t ReadStoredInt(const StoredIntRange& range) {
    return std::clamp(engine::Prefs::GetInt(range.strKey, range.nDefault), range.nMin, range.nMax);
}

void ClampStoredInts(std::span<const StoredIntRange> ranges, std::string_view strOwner) {
    for (const StoredIntRange& range : ranges) {
        // An unset key reads as its default, so one within the range is neither logged nor
        // written.
        const int32_t n = engine::Prefs::GetInt(range.strKey, range.nDefault);
        const int32_t clamped = std::clamp(n, range.nMin, range.nMax);
        if (clamped == n) continue;
        engine::Log(std::string(strOwner) + ": the stored " + range.strKey + " " +
                    std::to_string(n) + " is out of range; it reads as " + std::to_string(clamped));
        engine::Prefs::SetInt(range.strKey, clamped);
    }
}

int32_t SaturatingAdd(int32_t a, int32_t b) {
    // Widening a makes the sum 64-bit: 2147483647 + 1 is 2147483648 here, then held to 2147483647.
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace game
