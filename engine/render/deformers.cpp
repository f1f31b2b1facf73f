#include "engine/render/deformers.h"

#include <cmath>

#include "engine/core/float_math.h"
#include "engine/core/time.h"

namespace engine {

namespace {
constexpr float kTwoPi = 6.2831853f;
}

Vec3 MeltDeformer::Deform(Vec3 p) const {
    const float f = ClampedFactor();
    const float keep = 1 - f * (1 - Clamp01(residue));
    const float height = p.y - base;
    // The lower a point sits, the more of the melt has pooled around it.
    const float foot = height <= 0 ? 1.0f : Clamp01(1 - height);
    const float widen = 1 + spread * f * foot;
    return {p.x * widen, base + height * keep, p.z * widen};
}

void WaveDeformer::Update() {
    Advance(Time::deltaTime());
}

void WaveDeformer::Advance(float dt) {
    if (!update) return;
    phase += speed * dt;
    phase -= std::floor(phase);  // stays in 0..1 however long it runs
}

Vec3 WaveDeformer::Deform(Vec3 p) const {
    const float along = wavelength > 0 ? p.x / wavelength : 0;
    return {p.x, p.y + amplitude * Sin(kTwoPi * (along + phase)), p.z};
}

}  // namespace engine

namespace engine {

void StrideDeformer::Follow(Vec3 worldPosition) {
    const float moved = drawnBefore ? Vec3::Distance(worldPosition, drawnPosition) : 0;
    drawnPosition = worldPosition;
    drawnBefore = true;
    // A jump (a respawn, a teleport to the podium) is no stride.
    const bool striding = moved > 1e-4f && moved < strideLength;
    if (striding && strideLength > 0)
        phase = std::fmod(phase + kTwoPi * moved / strideLength, kTwoPi);
    motion += ((striding ? 1.0f : 0.0f) - motion) * 0.2f;
    if (motion < 0.01f) motion = 0;
}

}  // namespace engine
