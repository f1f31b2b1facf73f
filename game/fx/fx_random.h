#pragma once
// The effects' own random numbers: seeded once, never the game's generator, so a shake or a
// spray can never move what the rules draw.
#include <cstdint>

namespace game {

class FxRandom {
  public:
    explicit FxRandom(uint64_t seed = 0x5EEDF00Dull) : s_(seed ? seed : 1) {}
    float Unit() {  // 0..1
        s_ ^= s_ << 13;
        s_ ^= s_ >> 7;
        s_ ^= s_ << 17;
        return static_cast<float>(s_ >> 40) / static_cast<float>(1ull << 24);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

  private:
    uint64_t s_;
};

}  // namespace game
