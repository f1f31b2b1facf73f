#pragma once
// How the game's pooled effects look: each kind the pool lends (a merge, a splash of money, a
// broken block...) gets a particle burst that plays whenever the pool activates it. Only a
// look: the pool lends and takes back its objects exactly as before.
#include <string_view>

#include "engine/core/math.h"

namespace engine {
class Object;
class ParticleSystem;
}  // namespace engine

namespace game {

// One burst of particles, set on a system before it plays.
struct BurstLook {
    engine::Color color = engine::Color::White();
    int count = 16;
    float lifetime = 0.6f;  // seconds
    float speed = 6;        // how far they fly: about speed * lifetime / 2 world units
    float size = 0.3f;
    bool additive = false;
    bool crisp = false;
    float gravity = 0;
    float hueSpread = 0;
    float simulationSpeed = 1;
};

// Sets `ps` to play `look` once, now or whenever its object is next activated.
void SetBurst(engine::ParticleSystem& ps, const BurstLook& look);
// The look of a pooled effect kind, by its layer name; a kind without one stays invisible.
bool EffectLookOf(std::string_view layerName, BurstLook& out);
// Adds the burst of its kind to a pooled effect object (nothing for a kind without a look).
void AddEffectLook(engine::Object& pooled, std::string_view layerName);

}  // namespace game
