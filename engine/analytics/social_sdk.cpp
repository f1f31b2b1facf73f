/*
 * Writes argument-free records under "social"; Init sets the flag before running the callback, so
 * the callback already sees IsInitialized() return true.
 */
#include "engine/analytics/social_sdk.h"

#include "engine/analytics/analytics_output.h"
#include "engine/json/json.h"

namespace engine {

void SocialSdk::Init(std::function<void()> onInitComplete) {
    out_.Write("social", "Init", Json::object());
    initialized_ = true;
    if (onInitComplete) onInitComplete();
}

void SocialSdk::ActivateApp() {
    out_.Write("social", "ActivateApp", Json::object());
}

}  // namespace engine
