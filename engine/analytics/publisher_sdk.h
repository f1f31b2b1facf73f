#pragma once
// The publisher's SDK as the game sees it: initialise, wait for ready, report level starts,
// failures and completions. Readiness comes after a delay of unscaled time, counted from
// Initialize by the engine's frame (step 1), as a real SDK's would after its own set-up.
// It lives on the Engine, so readiness reached in the boot scene holds in the game scene.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class AnalyticsOutput;

class PublisherSdk {
  public:
    static constexpr float kDefaultReadyDelay = 0.5f;  // seconds

    explicit PublisherSdk(AnalyticsOutput& out) : out_(out) {}

    // Called once when the SDK reports ready, in the order added; a listener added after
    // ready is called at once. Owners remove theirs before they go.
    void AddReadyListener(const void* owner, std::function<void()> listener);
    void RemoveReadyListeners(const void* owner);

    // Starts the ready countdown; a second call changes nothing (it is still recorded).
    void Initialize();
    bool IsInitialized() const { return initialized_; }
    bool IsReady() const { return ready_; }
    // Seconds from Initialize to ready; negative or NaN reads as 0 (ready on the next frame).
    void SetReadyDelay(float seconds);
    float readyDelay() const { return readyDelay_; }

    // The engine's frame, step 1, with the frame's unscaled delta.
    void Tick(float unscaledDeltaTime);

    void NotifyLevelStarted(int level, std::optional<std::string> action = std::nullopt);
    void NotifyLevelFailed(int level, std::optional<std::string> action = std::nullopt,
                           std::optional<std::string> levelName = std::nullopt);
    void NotifyLevelCompleted(int level, std::optional<std::string> action = std::nullopt,
                              std::optional<std::string> levelName = std::nullopt);

  private:
    struct Listener {
        const void* owner;
        std::function<void()> fn;
    };
    void BecomeReady();
    void Notify(const char* call, int level, const std::optional<std::string>& action,
                const std::optional<std::string>& levelName);

    AnalyticsOutput& out_;
    std::vector<Listener> listeners_;
    double elapsed_ = 0;  // unscaled seconds since Initialize
    float readyDelay_ = kDefaultReadyDelay;
    bool initialized_ = false;
    bool ready_ = false;
};

}  // namespace engine
