#pragma once
// Shortest round-trip float and double text, and reading it back, on printf/strtod alone:
// what <charconv> gives for floating point on g++ 12, for a libc++ that lacks it (the web
// build's). The results match std::to_chars digit for digit, so logs stay the same on every
// front end.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace voltrun_compat {

enum class FloatStyle { Plain, Scientific, Fixed };

struct FloatCharsResult {
    char* ptr;
    std::errc ec;
};

namespace detail {

template <class F>
inline F ParseAs(const char* s) {
    if constexpr (sizeof(F) == sizeof(float))
        return std::strtof(s, nullptr);
    else
        return std::strtod(s, nullptr);
}

// Up to 17 significant digits and a decimal exponent: the value is 0.d1d2d3... x 10^(exp+1),
// that is d1.d2d3... x 10^exp.
struct Decimal {
    char digits[20] = {};
    int count = 0;
    int exp = 0;
};

inline std::string Scientific(const Decimal& d) {
    std::string s(1, d.digits[0]);
    if (d.count > 1) s.append(".").append(d.digits + 1, static_cast<size_t>(d.count - 1));
    char e[16];
    std::snprintf(e, sizeof e, "e%c%02d", d.exp < 0 ? '-' : '+', d.exp < 0 ? -d.exp : d.exp);
    return s + e;
}

inline Decimal FromPrintf(const char* text) {  // "d.ddde+XX"
    Decimal d;
    const char* p = text;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.digits[d.count++] = *p;
    d.exp = *p == 'e' ? std::atoi(p + 1) : 0;
    return d;
}

// The next p-digit decimal up or down (step +1 or -1 in the last digit).
inline Decimal Step(Decimal d, int step) {
    int i = d.count - 1;
    if (step > 0) {
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        if (i < 0) {  // 9.99 -> 10.0: one digit more in front, keep the count
            d.digits[0] = '1';
            for (int k = 1; k < d.count; ++k) d.digits[k] = '0';
            ++d.exp;
        } else {
            ++d.digits[i];
        }
    } else {
        while (i >= 0 && d.digits[i] == '0') d.digits[i--] = '9';
        if (i >= 0) --d.digits[i];
        if (d.digits[0] == '0') {  // 1.00 -> 0.999: one digit less in front
            for (int k = 0; k + 1 < d.count; ++k) d.digits[k] = d.digits[k + 1];
            d.digits[d.count - 1] = '9';
            --d.exp;
        }
    }
    return d;
}

// v finite and > 0. Of the decimals with the fewest digits that read back as v, the nearest.
template <class F>
Decimal Shortest(F v) {
    constexpr int kMax = std::numeric_limits<F>::max_digits10;
    char buf[64];
    Decimal last;
    for (int p = 1; p <= kMax; ++p) {
        std::snprintf(buf, sizeof buf, "%.*e", p - 1, static_cast<double>(v));
        Decimal nearest = FromPrintf(buf);
        if (ParseAs<F>(buf) == v) return nearest;
        // The nearest p-digit decimal fell just outside v's rounding interval (narrower on one
        // side at a power of two); the next one on the other side of v may still be inside.
        const bool below = std::strtod(buf, nullptr) < static_cast<double>(v);
        Decimal other = Step(nearest, below ? 1 : -1);
        if (ParseAs<F>(Scientific(other).c_str()) == v) return other;
        last = nearest;
    }
    return last;
}

// v >= 0, d its shortest digits. A whole number past its shortest digits is printed exactly:
// every text of that length reads back as v, and the exact one is nearest.
template <class F>
std::string Fixed(const Decimal& d, F v) {
    const std::string digits(d.digits, static_cast<size_t>(d.count));
    if (d.exp < 0) return "0." + std::string(static_cast<size_t>(-d.exp - 1), '0') + digits;
    const size_t whole = static_cast<size_t>(d.exp) + 1;
    if (digits.size() < whole) {
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
        return buf;
    }
    if (digits.size() == whole) return digits;
    return digits.substr(0, whole) + "." + digits.substr(whole);
}

}  // namespace detail

template <class F>
FloatCharsResult ToChars(char* first, char* last, F v, FloatStyle style) {
    std::string s;
    if (std::signbit(v)) s += '-';
    if (v != v) {
        s += "nan";
    } else if (v == std::numeric_limits<F>::infinity() ||
               v == -std::numeric_limits<F>::infinity()) {
        s += "inf";
    } else {
        detail::Decimal d;
        if (v == 0) {
            d.digits[0] = '0';
            d.count = 1;
        } else {
            d = detail::Shortest<F>(v < 0 ? -v : v);
        }
        const std::string sci = detail::Scientific(d);
        if (style == FloatStyle::Scientific) {
            s += sci;
        } else {
            const std::string fixed = detail::Fixed(d, v < 0 ? -v : v);
            s += style == FloatStyle::Fixed || fixed.size() <= sci.size() ? fixed : sci;
        }
    }
    if (static_cast<size_t>(last - first) < s.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, s.data(), s.size());
    return {first + s.size(), std::errc{}};
}

struct FloatParseResult {
    const char* ptr;
    std::errc ec;
};

// "[-]digits[.digits][e[+-]digits]", "[-]inf", "[-]infinity", "[-]nan": no leading '+' or
// spaces, as std::from_chars reads. The exponent only when `scientific` is allowed.
template <class F>
FloatParseResult FromChars(const char* first, const char* last, F& value, bool scientific = true,
                           bool fixed = true) {
    const char* p = first;
    if (p < last && *p == '-') ++p;
    auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    auto word = [&](const char* w) {
        const char* q = p;
        for (; *w; ++w, ++q)
            if (q >= last || lower(*q) != *w) return static_cast<const char*>(nullptr);
        return q;
    };
    const char* end = nullptr;
    if (const char* w = word("infinity")) {
        end = w;
    } else if (const char* r = word("inf")) {
        end = r;
    } else if (const char* n = word("nan")) {
        end = n;
    } else {
        const char* q = p;
        int digits = 0;
        while (q < last && *q >= '0' && *q <= '9') ++q, ++digits;
        if (q < last && *q == '.') {
            ++q;
            while (q < last && *q >= '0' && *q <= '9') ++q, ++digits;
        }
        if (digits == 0) return {first, std::errc::invalid_argument};
        if (scientific && q < last && (*q == 'e' || *q == 'E')) {
            const char* e = q + 1;
            if (e < last && (*e == '+' || *e == '-')) ++e;
            const char* ds = e;
            while (e < last && *e >= '0' && *e <= '9') ++e;
            if (e > ds)
                q = e;
            else if (!fixed)
                return {first, std::errc::invalid_argument};
        } else if (!fixed) {
            return {first, std::errc::invalid_argument};
        }
        end = q;
    }
    const std::string text(first, end);
    errno = 0;
    const F v = detail::ParseAs<F>(text.c_str());
    if (errno == ERANGE && (v == 0 || v == std::numeric_limits<F>::infinity() ||
                            v == -std::numeric_limits<F>::infinity()))
        return {end, std::errc::result_out_of_range};
    value = v;
    return {end, std::errc{}};
}

}  // namespace voltrun_compat
