/*
 * Keeps the triggers now set, without duplicates, apart from a rolling history that takes in every
 * SetTrigger call, repeats included.
 */
#include "engine/anim/animator.h"

#include <algorithm>

namespace engine {

namespace {
// Lives as long as the program, so lastTrigger can return a reference to it when the history is
// empty.
const std::string kNone;
}

void Animator::SetTrigger(std::string_view name) {
    ++count_;
    if (history_.size() == kHistoryLength) {
        // Rotate the oldest entry to the back and reuse its buffer.
        std::rotate(history_.begin(), history_.begin() + 1, history_.end());
        history_.back().assign(name);
    } else {
        history_.emplace_back(name);
    }
    if (!IsTriggerSet(name)) set_.emplace_back(name);
}

void Animator::ResetTrigger(std::string_view name) {
    std::erase_if(set_, [&](const std::string& s) { return s == name; });
}

bool Animator::IsTriggerSet(std::string_view name) const {
    return std::find(set_.begin(), set_.end(), name) != set_.end();
}

const std::string& Animator::lastTrigger() const {
    return history_.empty() ? kNone : history_.back();
}

// Triggers that are set stay set.
void Animator::ClearHistory() {
    history_.clear();
    count_ = 0;
}

}  // namespace engine
