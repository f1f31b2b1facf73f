/*
 * Finds or makes a scene's settings component and keeps the sky's tint in its skybox material.
 * Awake puts a component on a shared list, and OnDestroy and the destructor take it off again. Of
 * reads that list first, then searches the scene, and creates an object only when both come up
 * empty.
 */
#include "engine/render/render_settings.h"

#include <algorithm>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"

namespace engine {

namespace {

// Woken settings, at most one per live scene in use.
std::vector<RenderSettings*>& All() {
    static std::vector<RenderSettings*> all;
    return all;
}

// Does nothing when `s` is not listed, so the destructor can repeat what OnDestroy already did.
void Forget(RenderSettings* s) {
    auto& all = All();
    all.erase(std::remove(all.begin(), all.end(), s), all.end());
}

PropertyId TintId() {
    static const PropertyId id = PropertyToId("_TintColor");
    return id;
}

}  // namespace

Color RenderSettings::skyTint() const {
    return skybox ? skybox->GetColor(TintId()) : Color::Clear();
}

void RenderSettings::SetSkyTint(Color c) {
    if (!skybox) skybox = std::make_shared<Material>("Skybox", "Skybox");
    // Writes into the shared material itself, so another holder of the same skybox gets the tint
    // too.
    skybox->SetColor(TintId(), c);
}

RenderSettings& RenderSettings::Of(Scene& scene) {
    for (RenderSettings* s : All())
        if (&s->scene() == &scene) return *s;
    // Added to an object that has not woken yet (inactive): still the scene's own.
    if (auto* s = scene.FindObjectOfType<RenderSettings>(true)) return *s;
    return *scene.CreateObject("RenderSettings").AddComponent<RenderSettings>();
}

RenderSettings& RenderSettings::Current() {
    return Of(Engine::Current().scene());
}

void RenderSettings::Awake() {
    if (std::find(All().begin(), All().end(), this) == All().end()) All().push_back(this);
}

void RenderSettings::OnDestroy() {
    Forget(this);
}

RenderSettings::~RenderSettings() {
    Forget(this);
}

}  // namespace engine
