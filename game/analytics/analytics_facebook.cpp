/*
 * Start and resume share one routine, which activates the app directly or from the SDK's
 * initialisation callback.
 */
#include "game/analytics/analytics_facebook.h"

#include "engine/engine.h"

namespace game {

void AnalyticsFacebook::Start() {
    InitAndActivate();
}

void AnalyticsFacebook::OnApplicationPause(bool pauseStatus) {
    if (!pauseStatus) InitAndActivate();
}

void AnalyticsFacebook::InitAndActivate() {
    engine::SocialSdk& sdk = engine::Engine::Current().social();
    // The callback holds the SDK, not this component, so it does not depend on the component
    // staying alive.
    if (sdk.IsInitialized())
        sdk.ActivateApp();
    else
        sdk.Init([&sdk] { sdk.ActivateApp(); });
}

}  // namespace game
