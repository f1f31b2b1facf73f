#pragma once
// Placeholder: the tween module is being written; Scene only needs these calls.
namespace engine {
class TweenManager {
public:
    void Tick(float /*dt*/, float /*unscaledDt*/) {}
    void Clear() {}
    void Kill(const void* /*target*/, bool /*complete*/ = false) {}
};
}  // namespace engine
