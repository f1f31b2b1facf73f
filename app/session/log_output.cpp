/*
 * Each log line is written to one stream and flushed, and the first failure is kept in status_.
 * While keeping is on, lines also join a bounded queue that Take searches from the oldest.
 */
#include "app/session/log_output.h"

#include <cerrno>
#include <cstring>

#include "engine/log/log.h"

namespace session {

// out_ is bound to the file before file_ takes the pointer, which relies on the order the members
// are declared in. A file turns colour off.
LogOutput::LogOutput(std::ostream& out, std::unique_ptr<std::ofstream> file, Color color)
    : out_(file ? *file : out), file_(std::move(file)), color_(color == Color::Ansi && !file_) {}

void LogOutput::Write(std::string_view line) {
    if (color_)
        out_ << engine::MarkupToAnsi(line) << '\n';
    else
        out_ << line << '\n';
    out_.flush();
    Check();
    if (!keep_) return;
    // When the queue is full the oldest line goes, and no wait can match it any more.
    if (unmatched_.size() == kKeep) unmatched_.pop_front();
    unmatched_.emplace_back(line);
}

bool LogOutput::Take(const std::string& text) {
    for (auto it = unmatched_.begin(); it != unmatched_.end(); ++it) {
        if (it->find(text) != std::string::npos) {
            unmatched_.erase(unmatched_.begin(), it + 1);
            return true;
        }
    }
    return false;
}

void LogOutput::PrintRaw(const std::string& text) {
    out_ << text << std::flush;
    Check();
}

void LogOutput::Check() {
    // The stream says no more once it failed; the reason is the write's, read at once.
    if (!out_ && status_) status_ = engine::Fail(errno != 0 ? std::strerror(errno) : "write error");
}

}  // namespace session
