#pragma once
// The game-analytics service's SDK as the game sees it: initialise, then progression events.
#include <string>
#include <string_view>

namespace engine {

class AnalyticsOutput;

enum class ProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
std::string_view ToString(ProgressionStatus status);  // "Start"; empty outside the list

class GameAnalyticsSdk {
  public:
    explicit GameAnalyticsSdk(AnalyticsOutput& out) : out_(out) {}

    void Initialize();  // again after a pause is fine: each call is recorded
    bool IsInitialized() const { return initialized_; }
    // `progression01` names the first progression tier: the game sends the level number.
    void AddProgressionEvent(ProgressionStatus status, const std::string& progression01);

  private:
    AnalyticsOutput& out_;
    bool initialized_ = false;
};

}  // namespace engine
