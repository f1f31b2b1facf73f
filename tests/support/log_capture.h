#pragma once
// Collects the game's log lines for a test.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/log.h"

namespace testsupport {

class LogCapture {
  public:
    LogCapture() {
        previous_ = engine::SetLogSink([this](std::string_view l) { lines.emplace_back(l); });
    }
    ~LogCapture() { engine::SetLogSink(std::move(previous_)); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    size_t Count(std::string_view exact) const {
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), exact));
    }
    bool Has(std::string_view exact) const { return Count(exact) > 0; }
    // Index of the first line equal to `exact` at or after `from`; npos when absent.
    size_t Find(std::string_view exact, size_t from = 0) const {
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i] == exact) return i;
        return std::string::npos;
    }
    void Clear() { lines.clear(); }

    std::vector<std::string> lines;

  private:
    engine::LogSink previous_;
};

}  // namespace testsupport
