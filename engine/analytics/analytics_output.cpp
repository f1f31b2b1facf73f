/*
 * Turns each reported call into one compact line of JSON, counts it, writes it to the file if one
 * is open, and keeps it in a bounded list of recent lines. Open must succeed before lines reach a
 * file; without it, or after a failed write, counting and the recent list carry on.
 */
#include "engine/analytics/analytics_output.h"

#include <cerrno>
#include <cstring>

#include "engine/core/assert.h"
#include "engine/core/time.h"
#include "engine/json/json.h"
#include "engine/log/log.h"

namespace engine {

void AnalyticsOutput::FileCloser::operator()(std::FILE* f) const {
    std::fclose(f);
}

AnalyticsOutput::AnalyticsOutput(const TimeState* time) : time_(time) {}

AnalyticsOutput::~AnalyticsOutput() = default;

Status AnalyticsOutput::Open(const std::string& path) {
    Close();
    // The C standard does not require fopen to set errno, so an old value could pass for the
    // reason; zero selects the fixed text instead.
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error_ = errno ? std::strerror(errno) : "cannot open the file";
        return Fail(error_);
    }
    file_.reset(f);
    path_ = path;
    error_.clear();
    return Status::Ok();
}

void AnalyticsOutput::Close() {
    file_.reset();
    path_.clear();
}

void AnalyticsOutput::StopWriting(const std::string& reason) {
    error_ = reason;
    // Logged before Close, which clears path_. Close leaves error_ alone, so the reason outlives
    // the file.
    Log("analytics: cannot write " + path_ + ": " + reason + "; later calls are not recorded");
    Close();
}

void AnalyticsOutput::Write(std::string_view sdk, std::string_view call, Json args) {
    ENGINE_ASSERT(args.is_null() || args.is_object(), "analytics args must be a JSON object");
    Json line = Json::object();
    line["frame"] = time_ ? time_->frameCount : 0;
    line["sdk"] = sdk;
    line["call"] = call;
    line["args"] = args.is_null() ? Json::object() : std::move(args);
    // Replace rather than throw on text that is not UTF-8: a report never stops the game.
    std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace);
    ++lines_;
    if (file_) {
        errno = 0;
        // The steps stop at the first failure, and the flush brings out errors that buffering
        // would hide until later.
        bool ok = std::fwrite(text.data(), 1, text.size(), file_.get()) == text.size() &&
                  std::fputc('\n', file_.get()) != EOF && std::fflush(file_.get()) == 0;
        if (!ok) StopWriting(errno ? std::strerror(errno) : "write failed");
    }
    recent_.push_back(std::move(text));
    // Each call adds one line, so dropping one is enough to hold the limit.
    if (recent_.size() > kRecent) recent_.pop_front();
}

}  // namespace engine
