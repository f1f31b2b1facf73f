#include "game/fx/effect_looks.h"

#include "engine/core/object.h"
#include "engine/render/particle_system.h"

namespace game {

void SetBurst(engine::ParticleSystem& ps, const BurstLook& look) {
    ps.main.loop = false;
    ps.main.duration = 0.05f;
    ps.main.playOnAwake = true;
    ps.main.startLifetime = look.lifetime;
    ps.main.startSpeed = look.speed;
    ps.main.startSize = look.size;
    ps.main.startColor = look.color;
    ps.main.simulationSpeed = look.simulationSpeed;
    ps.main.maxParticles = look.count;
    ps.emission.rateOverTime = 0;
    ps.emission.burstCount = look.count;
    ps.look.additive = look.additive;
    ps.look.crisp = look.crisp;
    ps.look.gravity = look.gravity;
    ps.look.hueSpread = look.hueSpread;
}

bool EffectLookOf(std::string_view layerName, BurstLook& out) {
    BurstLook l;
    if (layerName == "VFX_Merge") {
        // Two batteries becoming one: a hot flash of their charge.
        l = {{1, 0.85f, 0.3f, 1}, 28, 0.6f, 8, 0.8f, true, false, 0, 0.08f};
    } else if (layerName == "VFX_Money_Splash") {
        // Money out of a block or back from the bin: coins tossed up that fall.
        l = {{1, 0.8f, 0.15f, 1}, 14, 0.8f, 9, 0.45f, false, true, 9, 0};
    } else if (layerName == "VFX_Collectible_Destroy_Splash") {
        // A block broken: bright chips of it.
        l = {{0.55f, 0.85f, 1, 1}, 16, 0.6f, 8, 0.28f, false, true, 10, 0.5f};
    } else if (layerName == "VFX_Level_End_Item_Splash") {
        l = {{1, 0.6f, 0.25f, 1}, 20, 0.7f, 9, 0.3f, false, true, 10, 0.4f};
    } else if (layerName == "VFX_Player_Destroy_Splash") {
        // The level is lost here: the burst plays slowly, the moment drawn out.
        l = {{1, 0.3f, 0.25f, 1}, 32, 1.2f, 7, 0.5f, true, false, 0, 0.05f, 0.35f};
    } else if (layerName == "VFX_Electricity") {
        l = {{0.45f, 0.85f, 1, 1}, 14, 0.35f, 8, 0.22f, true, false, 0, 0.05f};
    } else if (layerName == "VFX_Moving_Obstacle_Destroy_Splash" ||
               layerName == "VFX_Bonus_Road_Destroy") {
        l = {{0.85f, 0.85f, 0.9f, 0.8f}, 14, 0.7f, 5, 0.6f, false, false, 0, 0};
    } else {
        return false;
    }
    out = l;
    return true;
}

void AddEffectLook(engine::Object& pooled, std::string_view layerName) {
    BurstLook look;
    if (!EffectLookOf(layerName, look)) return;
    SetBurst(*pooled.AddComponent<engine::ParticleSystem>(), look);
}

}  // namespace game
