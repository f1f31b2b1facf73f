/*
 * Starts child processes up to a limit, polls for their end and measures their progress by the
 * newlines in their files. RunChildren holds the state in lists indexed like the jobs: pid, file
 * offset, whether it is running, and result. Each pass fills the free places, collects at most one
 * ended child, and only when none has ended sleeps and perhaps reports. Results come back in job
 * order, while the finished callback follows the order in which children end.
 */
#include "app/balance/child_processes.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace balance {

namespace {

// The newlines a file has gained since `offset`, which moves to its end.
size_t NewLines(const std::string& path, off_t& offset) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // The child may not have created its file yet; the offset stays put and a later call tries
    // again.
    if (fd < 0) return 0;
    size_t lines = 0;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
        if (n <= 0) break;
        // Counting newline bytes means a half-written line is left out until its newline arrives,
        // wherever the reads happen to cut the text.
        for (ssize_t k = 0; k < n; ++k) lines += buffer[k] == '\n';
        offset += n;
    }
    ::close(fd);
    return lines;
}

ChildResult Spawn(const ChildJob& job, pid_t& pid) {
    ChildResult r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, job.stderrPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0666);
    std::vector<char*> argv;
    // posix_spawn wants char* without const. The pointers lead into job.argv, which outlives the
    // call.
    for (const std::string& a : job.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // argv[0] is used as a path, with no search through PATH. The error number is the return
    // value, not errno.
    const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        r.error = std::string("cannot start ") + argv[0] + ": " + std::strerror(failed);
        return r;
    }
    r.started = true;
    return r;
}

}  // namespace

std::string SelfExecutable() {
    std::vector<char> path(4096);
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0) return {};
    // readlink adds no terminating zero, so the length has to come from n.
    return std::string(path.data(), static_cast<size_t>(n));
}

std::vector<ChildResult> RunChildren(
    const std::vector<ChildJob>& jobs, int atOnce,
    const std::function<void(size_t, const ChildResult&)>& finished,
    const std::function<void(const ChildProgress&)>& tick) {
    std::vector<ChildResult> results(jobs.size());
    std::vector<pid_t> pids(jobs.size(), -1);
    std::vector<off_t> offsets(jobs.size(), 0);
    std::vector<bool> running(jobs.size(), false);
    ChildProgress progress;
    size_t next = 0;
    size_t live = 0;
    auto lastTick = std::chrono::steady_clock::now();
    while (progress.finished < jobs.size()) {
        // At least one place even when atOnce is zero or less, or the loop would wait for ever.
        while (next < jobs.size() && live < static_cast<size_t>(std::max(1, atOnce))) {
            const size_t i = next++;
            results[i] = Spawn(jobs[i], pids[i]);
            if (!results[i].started) {
                // A job that could not start counts as finished but not as started: the outer loop
                // needs the first to end, and a reader of progress would otherwise expect a header
                // line from it.
                ++progress.finished;
                finished(i, results[i]);
                continue;
            }
            running[i] = true;
            ++live;
            ++progress.started;
        }
        int status = 0;
        // Collects any child of this process, so a caller must have no other children whose status
        // it needs; a pid not found below is dropped.
        const pid_t done = ::waitpid(-1, &status, WNOHANG);
        if (done < 0 && errno != EINTR && live == 0) break;
        if (done > 0) {
            for (size_t i = 0; i < jobs.size(); ++i) {
                // The running test matters because the system may give an ended child's pid to a
                // later one.
                if (!running[i] || pids[i] != done) continue;
                running[i] = false;
                --live;
                if (WIFEXITED(status)) results[i].exitStatus = WEXITSTATUS(status);
                // A signal leaves exitStatus at -1, so ok() is false.
                if (WIFSIGNALED(status)) results[i].signal = WTERMSIG(status);
                // Counts what was written since the last tick; after this the file is not read
                // here again.
                progress.lines += NewLines(jobs[i].progressPath, offsets[i]);
                ++progress.finished;
                finished(i, results[i]);
                break;
            }
            continue;  // another may have ended too
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto now = std::chrono::steady_clock::now();
        if (now - lastTick >= std::chrono::milliseconds(100)) {
            lastTick = now;
            for (size_t i = 0; i < jobs.size(); ++i)
                if (running[i]) progress.lines += NewLines(jobs[i].progressPath, offsets[i]);
            tick(progress);
        }
    }
    // Shows the final counts, even when the whole run was shorter than one tick interval.
    tick(progress);
    return results;
}

}  // namespace balance
