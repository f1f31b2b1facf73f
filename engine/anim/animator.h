#pragma once
// Animator: the named triggers a character's animation states react to.
//
// There are no clips or state graphs here: a trigger, once set, stays set until code resets
// it, and the animator remembers the latest triggers set, oldest first, so a front end can
// pick a pose and a test can read what was asked for.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class Animator : public Component {
  public:
    static constexpr size_t kHistoryLength = 16;  // latest triggers kept

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;

    // The latest triggers set, oldest first, at most kHistoryLength of them.
    const std::vector<std::string>& recentTriggers() const { return history_; }
    // The latest trigger set; empty before the first.
    const std::string& lastTrigger() const;
    // Every SetTrigger call since the animator was made (or the history cleared).
    size_t triggerCount() const { return count_; }
    void ClearHistory();

  private:
    std::vector<std::string> set_;  // triggers set and not reset
    std::vector<std::string> history_;
    size_t count_ = 0;
};

}  // namespace engine
