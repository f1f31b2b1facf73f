/*
 * Moves a value part of the way to a target on each call and keeps its speed in the caller's
 * velocity, which must be the same variable from call to call.
 */
#pragma once
// Critically damped smoothing toward a moving target (a spring that never overshoots).
#include <cmath>
#include <limits>

#include "engine/core/math.h"

namespace engine {

inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                        float maxSpeed = std::numeric_limits<float>::infinity()) {
    smoothTime = smoothTime < 0.0001f ? 0.0001f : smoothTime;
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x). With smoothTime 0.5 and dt 0.1, omega is 4, x is 0.4 and decay 0.670;
    // from rest at 0 toward 10, out is 0.62 and velocity 10.7.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float maxChange = maxSpeed * smoothTime;
    change = change > maxChange ? maxChange : (change < -maxChange ? -maxChange : change);
    float goal = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = goal + (change + temp) * decay;
    // Never pass the target.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        // With dt 0 the division would be 0 / 0, and the NaN would stay in velocity.
        velocity = dt > 0 ? (out - target) / dt : 0.0f;
    }
    return out;
}

// Each axis is damped alone, so maxSpeed limits each axis and not the length of the velocity.
inline Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt,
                       float maxSpeed = std::numeric_limits<float>::infinity()) {
    return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, dt, maxSpeed),
            SmoothDamp(current.y, target.y, velocity.y, smoothTime, dt, maxSpeed),
            SmoothDamp(current.z, target.z, velocity.z, smoothTime, dt, maxSpeed)};
}

}  // namespace engine
