/*
 * Stamps each request with the current frame, stores it among the latest kRecent and then hands it
 * to the output if one is set; while disabled, requests leave no trace.
 */
#include "engine/haptics/haptics.h"

#include "engine/core/time.h"

namespace engine {

void HapticsDevice::PlayEmphasis(float amplitude, float frequency) {
    Play({HapticEvent::Kind::Emphasis, amplitude, frequency, 0});
}

void HapticsDevice::Vibrate() {
    Play({HapticEvent::Kind::Vibrate, 1, 0, 0});
}

void HapticsDevice::Play(HapticEvent e) {
    if (!enabled_) return;
    e.frame = Time::frameCount();
    ++played_;
    if (recent_.size() == kRecent) recent_.erase(recent_.begin());
    recent_.push_back(e);
    if (output_) output_(e);
}

}  // namespace engine
