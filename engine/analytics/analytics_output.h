#pragma once
// The record of every analytics call: one JSON line per call, in the order made, stamped with
// the engine's frame number (never a clock), so a replay writes the same file byte for byte.
// The SDK stand-ins (publisher, game analytics, social, standard events) all write here.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/core/result.h"

namespace engine {

using Json = nlohmann::ordered_json;  // the same type engine/json/json.h names
struct TimeState;

class AnalyticsOutput {
  public:
    explicit AnalyticsOutput(const TimeState* time = nullptr);  // no clock: frame 0 throughout
    ~AnalyticsOutput();
    AnalyticsOutput(const AnalyticsOutput&) = delete;
    AnalyticsOutput& operator=(const AnalyticsOutput&) = delete;

    // Creates or truncates the file; every later line goes to it. On failure the output is
    // off and the reason ("No such file or directory") is kept in error() as well.
    Status Open(const std::string& path);
    void Close();
    bool enabled() const { return file_ != nullptr; }  // a file is open
    const std::string& path() const { return path_; }

    // Appends {"frame":F,"sdk":"…","call":"…","args":{…}} and flushes it, so a crash loses
    // nothing written. `args` is an object (null reads as {}). The line is kept in recent()
    // whether or not a file is open. A failed write is logged once and turns the file off.
    void Write(std::string_view sdk, std::string_view call, Json args);

    const std::deque<std::string>& recent() const { return recent_; }  // oldest first, no '\n'
    int64_t lineCount() const { return lines_; }                       // every line ever written
    const std::string& error() const { return error_; }                // last open/write failure
    static constexpr size_t kRecent = 256;

  private:
    struct FileCloser {
        void operator()(std::FILE* f) const;
    };
    void StopWriting(const std::string& reason);

    const TimeState* time_;
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::string path_;
    std::deque<std::string> recent_;
    int64_t lines_ = 0;
    std::string error_;
};

}  // namespace engine
