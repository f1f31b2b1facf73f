#pragma once
// The social network's app-events SDK as the game sees it: initialise, mark the app activated.
#include <functional>

namespace engine {

class AnalyticsOutput;

class SocialSdk {
  public:
    explicit SocialSdk(AnalyticsOutput& out) : out_(out) {}

    bool IsInitialized() const { return initialized_; }
    // Set-up finishes inside the call here; `onInitComplete` (may be empty) runs right after.
    void Init(std::function<void()> onInitComplete = {});
    void ActivateApp();

  private:
    AnalyticsOutput& out_;
    bool initialized_ = false;
};

}  // namespace engine
