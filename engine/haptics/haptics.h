#pragma once
// Vibration feedback. Without a device the engine records what it would have played.
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

struct HapticEvent {
    enum class Kind : uint8_t { Emphasis, Vibrate } kind = Kind::Emphasis;
    float amplitude = 0;  // 0..1
    float frequency = 0;  // 0..1
    int64_t frame = 0;
};

class HapticsDevice {
  public:
    void Initialize() { initialized_ = true; }
    bool initialized() const { return initialized_; }
    void PlayEmphasis(float amplitude, float frequency);
    void Vibrate();
    void SetEnabled(bool enabled) { enabled_ = enabled; }  // the player's vibration setting
    bool enabled() const { return enabled_; }
    // A front end with a real device plays each event here.
    void SetOutput(std::function<void(const HapticEvent&)> out) { output_ = std::move(out); }
    const std::vector<HapticEvent>& recent() const { return recent_; }  // last kRecent
    int64_t playedCount() const { return played_; }
    static constexpr size_t kRecent = 64;

  private:
    void Play(HapticEvent e);
    bool initialized_ = false;
    bool enabled_ = true;
    std::function<void(const HapticEvent&)> output_;
    std::vector<HapticEvent> recent_;
    int64_t played_ = 0;
};

HapticsDevice& Haptics();  // the running engine's device

}  // namespace engine
