#pragma once
// Display patterns with numbered holes ("{0} / {1}", "LV.{0} GUN UNLOCKED!").
#include <initializer_list>
#include <string>
#include <string_view>

namespace game {

// Replaces each "{i}" with the i-th argument; holes without an argument stay as they are.
inline std::string FormatPattern(std::string_view pattern,
                                 std::initializer_list<std::string> args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            size_t close = pattern.find('}', i + 1);
            if (close != std::string_view::npos && close > i + 1) {
                std::string_view digits = pattern.substr(i + 1, close - i - 1);
                size_t index = 0;
                bool isIndex = digits.size() <= 2;
                for (char c : digits) {
                    if (c < '0' || c > '9') isIndex = false;
                    index = index * 10 + static_cast<size_t>(c - '0');
                }
                if (isIndex && index < args.size()) {
                    out += *(args.begin() + index);
                    i = close;
                    continue;
                }
            }
        }
        out += pattern[i];
    }
    return out;
}

}  // namespace game
