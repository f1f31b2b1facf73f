#pragma once
// The scene's look as a whole: fog, sky and ambient light. One per scene, made on first use
// (or added by the scene's builder); game code reaches it through RenderSettings::Current().
#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

namespace engine {

class Scene;

enum class FogMode : uint8_t { Linear, Exponential, ExponentialSquared };

class RenderSettings : public Component {
  public:
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f;    // exponential modes, per world unit
    float fogStartDistance = 0;  // linear mode, world units from the camera
    float fogEndDistance = 300;
    Color ambientLight{0.2f, 0.2f, 0.2f, 1};
    std::shared_ptr<Material> skybox;  // the sky's material; its "_TintColor" tints the sky
    // The sky overhead, blending down to the tint at the horizon; clear: a deeper shade of
    // the tint.
    Color skyZenith = Color::Clear();

    // "_TintColor" of the skybox; a clear colour without a skybox.
    Color skyTint() const;
    // Sets "_TintColor" of the skybox, making a "Skybox" material first if there is none.
    void SetSkyTint(Color c);

    // The scene's settings, made on a "RenderSettings" object when it has none.
    static RenderSettings& Of(Scene& scene);
    static RenderSettings& Current();  // of the engine's scene

    void Awake() override;
    void OnDestroy() override;
    ~RenderSettings() override;
};

}  // namespace engine
