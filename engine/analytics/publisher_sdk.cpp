#include "engine/analytics/publisher_sdk.h"

#include <algorithm>
#include <cmath>

#include "engine/analytics/analytics_output.h"
#include "engine/json/json.h"

namespace engine {

void PublisherSdk::AddReadyListener(const void* owner, std::function<void()> listener) {
    if (!listener) return;
    if (ready_) {
        listener();
        return;
    }
    listeners_.push_back({owner, std::move(listener)});
}

void PublisherSdk::RemoveReadyListeners(const void* owner) {
    std::erase_if(listeners_, [owner](const Listener& l) { return l.owner == owner; });
}

void PublisherSdk::Initialize() {
    out_.Write("publisher", "Initialize", Json::object());
    if (initialized_) return;
    initialized_ = true;
    elapsed_ = 0;
}

void PublisherSdk::SetReadyDelay(float seconds) {
    readyDelay_ = std::isnan(seconds) ? 0.0f : std::max(seconds, 0.0f);
}

void PublisherSdk::Tick(float unscaledDeltaTime) {
    if (!initialized_ || ready_) return;
    elapsed_ += static_cast<double>(unscaledDeltaTime);
    // Sums of float frame times fall a hair short of the round number they stand for.
    if (elapsed_ + 1e-6 >= static_cast<double>(readyDelay_)) BecomeReady();
}

void PublisherSdk::BecomeReady() {
    ready_ = true;
    out_.Write("publisher", "Ready", Json::object());
    // One at a time from the front: a listener may remove others (they are then not called)
    // or add new ones (called at once, since the SDK is ready now).
    while (!listeners_.empty()) {
        std::function<void()> fn = std::move(listeners_.front().fn);
        listeners_.erase(listeners_.begin());
        fn();
    }
}

void PublisherSdk::Notify(const char* call, int level, const std::optional<std::string>& action,
                          const std::optional<std::string>& levelName) {
    Json args = Json::object();
    args["level"] = level;
    if (action) args["action"] = *action;
    if (levelName) args["levelName"] = *levelName;
    out_.Write("publisher", call, std::move(args));
}

void PublisherSdk::NotifyLevelStarted(int level, std::optional<std::string> action) {
    Notify("NotifyLevelStarted", level, action, std::nullopt);
}

void PublisherSdk::NotifyLevelFailed(int level, std::optional<std::string> action,
                                     std::optional<std::string> levelName) {
    Notify("NotifyLevelFailed", level, action, levelName);
}

void PublisherSdk::NotifyLevelCompleted(int level, std::optional<std::string> action,
                                        std::optional<std::string> levelName) {
    Notify("NotifyLevelCompleted", level, action, levelName);
}

}  // namespace engine
