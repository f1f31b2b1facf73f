#pragma once
// Runs a list of child processes a few at a time (each its own executable and argv, never a
// shell), with their stdout thrown away and their stderr kept in a file, and tells how far
// they are by the lines their progress files have grown by.
#include <functional>
#include <string>
#include <vector>

namespace balance {

struct ChildJob {
    std::vector<std::string> argv;  // argv[0] is the executable's path
    std::string stderrPath;
    std::string progressPath;  // a file the child appends lines to
};

struct ChildResult {
    bool started = false;
    int exitStatus = -1;  // the child's exit status; -1 when it did not exit by itself
    int signal = 0;       // the signal that ended it, if one did
    std::string error;    // why it could not start
    bool ok() const { return started && exitStatus == 0; }
};

struct ChildProgress {
    size_t started = 0;
    size_t finished = 0;
    size_t lines = 0;  // in every progress file, so far
};

// finished(i, result) is called as each child ends, tick(progress) about ten times a second.
std::vector<ChildResult> RunChildren(
    const std::vector<ChildJob>& jobs, int atOnce,
    const std::function<void(size_t, const ChildResult&)>& finished,
    const std::function<void(const ChildProgress&)>& tick);

// This process's executable, for children of the same build.
std::string SelfExecutable();

}  // namespace balance
