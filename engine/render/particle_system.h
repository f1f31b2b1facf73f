#pragma once
// Particle effects as data: a play clock and how many particles are alive, advanced on the
// frame loop (Update). Every particle of a system lives main.startLifetime seconds, so the
// count follows from when they were emitted; no positions are simulated.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

struct ParticleMainModule {
    float duration = 5;  // seconds of one cycle
    bool loop = true;
    float startLifetime = 5;  // seconds each particle lives
    float startSpeed = 5;     // world units per second
    float startSize = 1;      // world units
    Color startColor = Color::White();
    float simulationSpeed = 1;
    bool playOnAwake = true;  // plays whenever the object becomes active
    bool useUnscaledTime = false;
    int maxParticles = 1000;
};

struct ParticleEmissionModule {
    bool enabled = true;
    float rateOverTime = 10;  // particles per second while emitting
    int burstCount = 0;       // particles at the start of every cycle
};

// How the particles are drawn; nothing here changes how many there are.
struct ParticleLookModule {
    bool additive = false;  // added light (sparks, glows) rather than laid over
    bool crisp = false;     // hard-edged flakes (confetti, coins) rather than soft puffs
    float gravity = 0;      // world units per second squared pulling them down as they age
    float hueSpread = 0;    // 0..1 of a turn each particle's hue may stray from startColor
};

class ParticleSystem : public Component {
  public:
    ParticleMainModule main;
    ParticleEmissionModule emission;
    ParticleLookModule look;

    // Starts from the top of a cycle, or resumes when paused; playing already does nothing.
    void Play();
    // Stops emitting; the particles out there live on until their lifetime ends.
    void Stop();
    void Pause();          // freezes the clock and the particles until Play
    void Clear();          // removes the particles, keeps playing
    void Emit(int count);  // now, whether playing or not

    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isEmitting() const { return isPlaying() && emitting_; }
    bool IsAlive() const { return playing_ || count_ > 0; }  // playing or particles left
    int particleCount() const { return count_; }
    float time() const { return time_; }  // seconds into the current cycle

    // Moves the clock by dt seconds (before simulationSpeed). Update calls it with the
    // frame's scaled or unscaled delta.
    void Advance(float dt);

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    // The particles by when they were emitted, oldest first: each batch's age in seconds
    // (after simulationSpeed) and how many it holds. A drawing reads it; nothing else need.
    struct Batch {
        float age = 0;
        int count = 0;
    };
    const std::vector<Batch>& batches() const { return batches_; }

  private:
    void Add(int n);
    std::vector<Batch> batches_;  // oldest first; one per frame that emitted
    int count_ = 0;
    float time_ = 0;
    float emitCarry_ = 0;  // fractional particles owed by the rate
    bool playing_ = false;
    bool emitting_ = false;
    bool paused_ = false;
};

}  // namespace engine
