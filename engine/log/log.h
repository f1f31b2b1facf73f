#pragma once
// The development log. Lines are written as they stand, colour mark-up included.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

using LogSink = std::function<void(std::string_view line)>;

void Log(std::string_view line);
// Replaces the sink; returns the previous one. With no sink, lines go to stdout.
LogSink SetLogSink(LogSink sink);

// "<color='cyan'>x</color>" → ANSI colour codes for terminals.
std::string MarkupToAnsi(std::string_view line);
// Drops colour, size and bold tags, leaving the plain text.
std::string StripMarkup(std::string_view line);

// A number as the game's log lines print it: the shortest text that reads back as the same
// value ("1.5", "0", "0.95", "100", "1000000"), switching to "1E+09" / "1E-05" only for very
// large or small values (a float past 9 whole digits, a double past 15).
std::string FormatFloat(float v);
std::string FormatDouble(double v);

}  // namespace engine
