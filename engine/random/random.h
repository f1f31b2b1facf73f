#pragma once
// The shared random generator (xorshift128), identical on every platform and library.
#include <array>
#include <cstdint>

namespace engine {

class RandomGenerator {
  public:
    void InitState(int32_t seed);
    uint32_t NextU32();
    float Value();                            // 0..1, both ends included
    int32_t Range(int32_t min, int32_t max);  // min..max-1; min when max <= min
    // min..max, both included: the same draw as Range(min, max + 1), without its overflow at
    // the top of the int range.
    int32_t RangeInclusive(int32_t min, int32_t max);
    float Range(float min, float max);  // min..max, both ends included
    // For comparing runs: equal states draw equal numbers from here on.
    std::array<uint32_t, 4> State() const { return {s_[0], s_[1], s_[2], s_[3]}; }

  private:
    uint32_t s_[4] = {123456789u, 362436069u, 521288629u, 88675123u};
};

// The one generator the game shares; seeded by the level builder.
namespace Random {
RandomGenerator& Shared();
inline void InitState(int32_t seed) {
    Shared().InitState(seed);
}
inline float value() {
    return Shared().Value();
}
inline int32_t Range(int32_t min, int32_t max) {
    return Shared().Range(min, max);
}
inline int32_t RangeInclusive(int32_t min, int32_t max) {
    return Shared().RangeInclusive(min, max);
}
inline float Range(float min, float max) {
    return Shared().Range(min, max);
}
}  // namespace Random

}  // namespace engine
