#pragma once
// Where a run's log lines go (stdout or the --log file), and the lines a script's wait-for has
// not yet matched.
#include <deque>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/core/result.h"

namespace session {

// A wait-for matches any line since the previous wait-for's match, so a line written by the
// command just before it still counts.
class LogOutput {
  public:
    enum class Color { Plain, Ansi };
    // With a file the lines go there alone; Ansi turns the mark-up into ANSI colours (stdout
    // only).
    LogOutput(std::ostream& out, std::unique_ptr<std::ofstream> file, Color color);

    // Each line reaches the file (or stdout) as it is written: a run that aborts keeps its log
    // up to the line before.
    void Write(std::string_view line);
    // True once a line containing text was written; forgets every line up to that one.
    bool Take(const std::string& text);
    // Only a script waits for lines; without one nothing is kept.
    void KeepForWaits(bool keep) { keep_ = keep; }
    // Output that is not a game log line (what `ui` prints): written, never waited for.
    void PrintRaw(const std::string& text);
    // Failed once a line could not be written, with why the first such line was lost (a full
    // disk, say).
    const engine::Status& status() const { return status_; }

  private:
    void Check();

    static constexpr size_t kKeep = 100000;
    std::ostream& out_;
    std::unique_ptr<std::ofstream> file_;
    bool color_;
    bool keep_ = false;
    std::deque<std::string> unmatched_;
    engine::Status status_;
};

}  // namespace session
