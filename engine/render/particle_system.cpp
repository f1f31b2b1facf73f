/*
 * Tracks how many particles are alive by grouping them into batches of equal age. Update feeds
 * frame time to Advance, which ages and drops old batches, then emits by rate and by cycle. Play's
 * bursts, Emit and Advance all add through Add, which keeps count_ equal to the sum of the
 * batches.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace engine {

void ParticleSystem::Play() {
    paused_ = false;
    // Leaves the clock and the carry alone, so resuming does not fire the burst again.
    if (playing_) return;  // resumed, or already running
    playing_ = true;
    emitting_ = true;
    time_ = 0;
    emitCarry_ = 0;
    if (emission.enabled) Add(emission.burstCount);
}

void ParticleSystem::Stop() {
    playing_ = false;
    emitting_ = false;
    paused_ = false;
}

void ParticleSystem::Pause() {
    if (IsAlive()) paused_ = true;
}

void ParticleSystem::Clear() {
    batches_.clear();
    count_ = 0;
}

void ParticleSystem::Emit(int count) {
    Add(count);
}

void ParticleSystem::Add(int n) {
    // With a maximum of 1000 and 990 alive, a request for 25 adds 10; negative requests add
    // nothing.
    n = std::min(n, main.maxParticles - count_);
    if (n <= 0) return;
    // Age 0 means added since the last step, so these share one batch.
    if (!batches_.empty() && batches_.back().age == 0)
        batches_.back().count += n;
    else
        batches_.push_back({0, n});
    count_ += n;
}

void ParticleSystem::Advance(float dt) {
    if (paused_) return;
    float d = dt * main.simulationSpeed;
    if (d <= 0) return;

    // Age first: the particles emitted below are new this step.
    size_t dead = 0;
    for (Batch& b : batches_) b.age += d;
    // Batches are oldest first and share one lifetime, so the scan can stop at the first survivor.
    while (dead < batches_.size() && batches_[dead].age >= main.startLifetime)
        count_ -= batches_[dead++].count;
    batches_.erase(batches_.begin(), batches_.begin() + static_cast<std::ptrdiff_t>(dead));

    if (playing_ && emitting_) {
        float emitSpan = d;
        // A one-shot emits only for what is left of its duration: at 4.9 of 5 seconds, a 0.3 step
        // counts as 0.1.
        if (!main.loop && main.duration > 0) emitSpan = std::clamp(main.duration - time_, 0.0f, d);
        if (emission.enabled) {
            emitCarry_ += emission.rateOverTime * emitSpan;
            // The slack keeps 60 steps of 1/60 s at 10 per second from giving 9.
            float whole = std::floor(emitCarry_ + 1e-4f);
            emitCarry_ -= whole;
            Add(static_cast<int>(whole));
        }
        time_ += d;
        if (main.duration > 0 && time_ >= main.duration) {
            if (main.loop) {
                // A long step may finish several cycles: duration 2 and time_ 6.5 give 3 bursts
                // and leave 0.5.
                float cycles = std::floor(time_ / main.duration);
                time_ -= cycles * main.duration;
                if (emission.enabled) {
                    long long n =
                        static_cast<long long>(std::min(cycles, 1e6f)) * emission.burstCount;
                    // Capped in 64 bits before narrowing, so the product cannot overflow an int.
                    Add(static_cast<int>(std::min<long long>(n, main.maxParticles)));
                }
            } else {
                time_ = main.duration;
                emitting_ = false;
            }
        }
    }
    // A finished one-shot stops playing once its last particle is gone.
    if (playing_ && !emitting_ && count_ == 0) playing_ = false;
}

void ParticleSystem::Update() {
    if (!Engine::HasCurrent()) return;
    const TimeState& t = Engine::Current().time();
    Advance(main.useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

void ParticleSystem::OnEnable() {
    if (main.playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    Stop();
    Clear();
}

}  // namespace engine
