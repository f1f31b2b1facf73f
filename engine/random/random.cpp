#include "engine/random/random.h"

namespace engine {

void RandomGenerator::InitState(int32_t seed) {
    // Spread the seed over the state with a linear congruence so nearby seeds differ at once.
    uint32_t x = static_cast<uint32_t>(seed);
    for (auto& s : s_) {
        x = 1812433253u * (x ^ (x >> 30)) + 1u;
        s = x;
    }
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t RandomGenerator::NextU32() {
    uint32_t t = s_[0] ^ (s_[0] << 11);
    s_[0] = s_[1];
    s_[1] = s_[2];
    s_[2] = s_[3];
    s_[3] = s_[3] ^ (s_[3] >> 19) ^ t ^ (t >> 8);
    return s_[3];
}

float RandomGenerator::Value() {
    // 23 bits over 2^23 - 1 steps: 0 and 1 are both reachable.
    return static_cast<float>(NextU32() & 0x7FFFFFu) / 8388607.0f;
}

int32_t RandomGenerator::Range(int32_t min, int32_t max) {
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int32_t>(min + static_cast<int64_t>(NextU32() % span));
}

int32_t RandomGenerator::RangeInclusive(int32_t min, int32_t max) {
    if (max < min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    return static_cast<int32_t>(min + static_cast<int64_t>(NextU32() % span));
}

float RandomGenerator::Range(float min, float max) {
    float t = Value();
    float v = min + (max - min) * t;
    // Rounding can step just past an end (0.1..0.3 at t = 1 gives 0.30000001); clamp back.
    float lo = min < max ? min : max, hi = min < max ? max : min;
    return v < lo ? lo : (v > hi ? hi : v);
}

namespace Random {
RandomGenerator& Shared() {
    static RandomGenerator g;
    return g;
}
}  // namespace Random

}  // namespace engine
