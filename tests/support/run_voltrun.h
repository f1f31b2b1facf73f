#pragma once
// Runs the built voltrun binary as a player would, capturing its output.
#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/files.h"

namespace testsupport {

struct RunResult {
    int status = -1;
    std::string out;
};

inline std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// args are shell words already quoted where needed; stderr goes to `errFile` when given.
inline RunResult RunVoltrun(const std::string& args, const std::string& errFile = "/dev/null") {
    std::string cmd = ShellQuote(VOLTRUN_BINARY) + " " + args + " 2>" + ShellQuote(errFile);
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// A fresh folder under /tmp for one test.
inline std::string TempDir() {
    std::string templ = "/tmp/voltrun-test-XXXXXX";
    char* d = mkdtemp(templ.data());
    return d ? std::string(d) : std::string("/tmp");
}

}  // namespace testsupport
