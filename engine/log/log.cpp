/*
 * Writes log lines to a replaceable sink or to stdout, and holds the text helpers that go with
 * them. MarkupToAnsi and StripMarkup walk a line once and share ColourTag to recognise an opening
 * colour tag; the first translates tags into terminal codes, the second drops them. FormatFloat
 * and FormatDouble share one template and differ in type and in how many whole digits they allow
 * before switching to an exponent. The sink is shared by the whole process and is accessed here
 * without a lock.
 */
#include "engine/log/log.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace engine {

namespace {
LogSink& Sink() {
    // Built on first use, so a line logged while other static objects are being constructed finds
    // a valid, empty sink.
    static LogSink sink;
    return sink;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rrggbb" or "#rrggbbaa" as a 24-bit terminal colour; empty when it is not one.
std::string AnsiForHex(std::string_view hex) {
    if (hex.size() != 7 && hex.size() != 9) return {};
    int rgb[3];
    for (size_t k = 0; k < 3; ++k) {
        // Skips the '#' and takes two digits per channel: k = 1 reads positions 3 and 4. "ff"
        // becomes 15 * 16 + 15 = 255.
        int hi = HexDigit(hex[1 + 2 * k]), lo = HexDigit(hex[2 + 2 * k]);
        if (hi < 0 || lo < 0) return {};
        rgb[k] = hi * 16 + lo;
    }
    // The alpha digits must be valid hex but do not affect the colour.
    if (hex.size() == 9 && (HexDigit(hex[7]) < 0 || HexDigit(hex[8]) < 0)) return {};
    return "\x1b[38;2;" + std::to_string(rgb[0]) + ";" + std::to_string(rgb[1]) + ";" +
           std::to_string(rgb[2]) + "m";
}

std::string AnsiFor(std::string_view name) {
    struct Entry {
        std::string_view name;
        const char* code;
    };
    static constexpr Entry kColours[] = {
        {"white", "\x1b[97m"},        {"cyan", "\x1b[96m"},  {"purple", "\x1b[95m"},
        {"magenta", "\x1b[95m"},      {"green", "\x1b[92m"}, {"yellow", "\x1b[93m"},
        {"orange", "\x1b[38;5;208m"}, {"blue", "\x1b[94m"},  {"red", "\x1b[91m"},
        {"black", "\x1b[90m"},        {"grey", "\x1b[37m"},  {"gray", "\x1b[37m"},
    };
    // Names match exactly, case included.
    for (const auto& e : kColours)
        if (e.name == name) return e.code;
    if (!name.empty() && name.front() == '#') {
        std::string hex = AnsiForHex(name);
        if (!hex.empty()) return hex;
    }
    return "\x1b[39m";  // unknown: the terminal's own colour
}

// Parses "<color='x'>", "<color=x>", "<color=\"x\">" at s[i]; returns tag length or 0.
size_t ColourTag(std::string_view s, size_t i, std::string_view& name) {
    constexpr std::string_view open = "<color=";
    if (s.substr(i, open.size()) != open) return 0;
    size_t end = s.find('>', i);
    if (end == std::string_view::npos) return 0;
    // name is a view into s, so it is valid only as long as the caller's text.
    name = s.substr(i + open.size(), end - i - open.size());
    if (!name.empty() && (name.front() == '\'' || name.front() == '"')) {
        char quote = name.front();
        name.remove_prefix(1);
        // A missing closing quote is tolerated: the rest of the name is used as it stands.
        if (!name.empty() && name.back() == quote) name.remove_suffix(1);
    }
    // For "<color=red>" at position 0, end is 10 and the length 11. A found tag is never 0 long,
    // so callers can use 0 as "no tag".
    return end - i + 1;
}

// Shortest digits that read back as the same value, in fixed notation unless the number
// needs more than maxIntDigits whole digits or starts below 0.0001; then "1.5E+10".
template <class F>
std::string FormatShortest(F v, int maxIntDigits) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // Without a precision argument, to_chars gives the fewest digits that read back exactly; the
    // code below only rearranges them.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<size_t>(r.ptr - buf));  // "-d.ddde+XX"
    std::string out;
    if (sci.front() == '-') {
        out += '-';
        sci.remove_prefix(1);
    }
    size_t ePos = sci.find('e');
    // The digits without their point, plus the exponent, describe the number: 1500 arrives as
    // "1.5e+03" and becomes "15" with exponent 3, so scale is 4.
    std::string digits;
    for (char c : sci.substr(0, ePos))
        if (c != '.') digits += c;
    int exp = 0;
    std::string_view expText = sci.substr(ePos + 1);
    // from_chars does not accept a leading plus sign.
    if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exp);
    // Appends only: g++ 12 misreads `"." + std::string` at -O3 (-Wrestrict).
    const int scale = exp + 1;  // digits before the decimal point
    // 0.0001 has scale -3 and stays in fixed notation; 0.00001 has scale -4 and becomes "1E-05".
    if (scale > maxIntDigits || scale < -3) {
        out += digits[0];
        if (digits.size() > 1) out.append(".").append(digits, 1);
        char e[16];
        std::snprintf(e, sizeof e, "E%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
        return out.append(e);
    }
    // 0.05 has digits "5" and scale -1, so one zero goes between the point and the digit.
    if (scale <= 0) return out.append("0.").append(static_cast<size_t>(-scale), '0').append(digits);
    const size_t whole = static_cast<size_t>(scale);
    // Whole numbers are padded with zeros: "15" with scale 4 gives "1500". Zero has the single
    // digit "0" and scale 1, so it prints as "0".
    if (digits.size() <= whole) return out.append(digits).append(whole - digits.size(), '0');
    return out.append(digits, 0, whole).append(".").append(digits, whole);
}
}  // namespace

void Log(std::string_view line) {
    if (Sink()) {
        // The sink gets the line without a newline; only the stdout path adds one.
        Sink()(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

LogSink SetLogSink(LogSink sink) {
    // Handing back the old sink lets a caller put it back afterwards.
    return std::exchange(Sink(), std::move(sink));
}

std::string MarkupToAnsi(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 16);
    std::vector<std::string> open;  // nested colours: closing one returns to the outer
    for (size_t i = 0; i < s.size();) {
        std::string_view name;
        if (size_t n = ColourTag(s, i, name)) {
            open.push_back(AnsiFor(name));
            out += open.back();
            i += n;
        } else if (s.substr(i, 8) == "</color>") {
            // A closing tag with nothing open pops nothing and just emits a reset. Inside red
            // within blue, closing red emits the blue code again, because terminals do not nest
            // colours.
            if (!open.empty()) open.pop_back();
            out += open.empty() ? "\x1b[0m" : open.back();
            i += 8;
        } else {
            // Text that is not a complete tag is copied one character at a time, so an
            // unterminated "<color=" stays visible.
            out += s[i++];
        }
    }
    if (!open.empty()) out += "\x1b[0m";  // never leak a colour into the next line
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
        // A size tag is dropped whatever its value, but without a closing '>' it is kept as text.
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
    // At 9 digits, 100000000 still prints in full and the next power of ten becomes "1E+09".
    return FormatShortest(v, 9);
}

std::string FormatDouble(double v) {
    return FormatShortest(v, 15);
}

}  // namespace engine
