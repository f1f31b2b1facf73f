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

// Float in its default text form, as the game's log lines print it ("1.5", "0", "12.25").
std::string FormatFloat(float v);
std::string FormatDouble(double v);

}  // namespace engine
