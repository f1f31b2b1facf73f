#include "engine/log/log.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

namespace engine {

namespace {
LogSink& Sink() {
    static LogSink sink;
    return sink;
}

const char* AnsiFor(std::string_view name) {
    struct Entry {
        std::string_view name;
        const char* code;
    };
    static constexpr Entry kColours[] = {
        {"white", "\x1b[97m"},  {"cyan", "\x1b[96m"},   {"purple", "\x1b[95m"},
        {"magenta", "\x1b[95m"}, {"green", "\x1b[92m"},  {"yellow", "\x1b[93m"},
        {"orange", "\x1b[38;5;208m"}, {"blue", "\x1b[94m"}, {"red", "\x1b[91m"},
        {"black", "\x1b[90m"},  {"grey", "\x1b[37m"},   {"gray", "\x1b[37m"},
    };
    for (const auto& e : kColours)
        if (e.name == name) return e.code;
    return "\x1b[39m";
}

// Parses "<color='x'>", "<color=x>", "<color=\"x\">" at s[i]; returns tag length or 0.
size_t ColourTag(std::string_view s, size_t i, std::string_view& name) {
    constexpr std::string_view open = "<color=";
    if (s.substr(i, open.size()) != open) return 0;
    size_t end = s.find('>', i);
    if (end == std::string_view::npos) return 0;
    name = s.substr(i + open.size(), end - i - open.size());
    if (name.size() >= 2 && (name.front() == '\'' || name.front() == '"')) name = name.substr(1, name.size() - 2);
    return end - i + 1;
}
}  // namespace

void Log(std::string_view line) {
    if (Sink()) {
        Sink()(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

LogSink SetLogSink(LogSink sink) { return std::exchange(Sink(), std::move(sink)); }

std::string MarkupToAnsi(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 16);
    for (size_t i = 0; i < s.size();) {
        std::string_view name;
        if (size_t n = ColourTag(s, i, name)) {
            out += AnsiFor(name);
            i += n;
        } else if (s.substr(i, 8) == "</color>") {
            out += "\x1b[0m";
            i += 8;
        } else {
            out += s[i++];
        }
    }
    return out;
}

std::string StripMarkup(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        std::string_view name;
        if (size_t n = ColourTag(s, i, name)) {
            i += n;
            continue;
        }
        bool skipped = false;
        for (std::string_view tag : {"</color>", "<b>", "</b>", "</size>", "<i>", "</i>"}) {
            if (s.substr(i, tag.size()) == tag) {
                i += tag.size();
                skipped = true;
                break;
            }
        }
        if (skipped) continue;
        if (s.substr(i, 6) == "<size=") {
            size_t end = s.find('>', i);
            if (end != std::string_view::npos) {
                i = end + 1;
                continue;
            }
        }
        out += s[i++];
    }
    return out;
}

std::string FormatFloat(float v) {
    // Shortest text that reads back as the same float: "1.5", "0.95", "3".
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string FormatDouble(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace engine
