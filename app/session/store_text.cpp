/*
 * Turns stored values into text for people, into JSON for dumps, and compares them with text a
 * script expects. Each function switches on the value's stored type and reads only the member that
 * type selects. The two writers share the engine's float formatting, and differ in that JSON
 * quotes strings and replaces numbers it cannot hold.
 */
#include "app/session/store_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/log/log.h"

namespace session {

namespace {

// Also quotes and escapes, so it serves for keys as well as values.
std::string JsonString(const std::string& s) {
    // Stored text need not be UTF-8; show bad bytes as U+FFFD rather than fail the dump.
    return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string JsonValue(const engine::StoreValue& v) {
    switch (v.type) {
        case engine::StoreType::Int:
            return std::to_string(v.i);
        case engine::StoreType::Float:
            // JSON has no NaN or infinity.
            return std::isfinite(v.f) ? engine::FormatStoreFloat(v.f) : "null";
        case engine::StoreType::String:
            return JsonString(v.s);
    }
    return "null";
}

}  // namespace

std::string StoreValueText(const engine::StoreValue& v) {
    switch (v.type) {
        case engine::StoreType::Int:
            return std::to_string(v.i);
        case engine::StoreType::Float:
            return engine::FormatStoreFloat(v.f);
        case engine::StoreType::String:
            return v.s;
    }
    return {};
}

std::string StoreJson(const engine::StoreTable& table) {
    // StoreTable is ordered by key bytes, which is the sorted order.
    std::string text = "{";
    bool first = true;
    for (const auto& [key, value] : table) {
        // The comma goes before each entry but the first, so an empty table gives "{}" and a
        // newline.
        if (!first) text += ',';
        first = false;
        text += JsonString(key) + ':' + JsonValue(value);
    }
    return text + "}\n";
}

bool StoreValueMatches(const engine::StoreValue& v, const std::string& expected) {
    switch (v.type) {
        case engine::StoreType::Int: {
            int32_t e = 0;
            // The whole text must be one number in range: "100x" stops before its end and
            // "3000000000" overflows, so neither matches.
            auto r = std::from_chars(expected.data(), expected.data() + expected.size(), e);
            return r.ec == std::errc{} && r.ptr == expected.data() + expected.size() && e == v.i;
        }
        case engine::StoreType::Float: {
            // "0.1" names the float 0.1f and the double 0.1 alike.
            float e = 0;
            double d = 0;
            const char* end = expected.data() + expected.size();
            auto r = std::from_chars(expected.data(), end, e);
            auto rd = std::from_chars(expected.data(), end, d);
            // A stored 0.1f widens to 0.10000000149011612, which equals "0.1" read as a float but
            // not as a double; a stored double 0.1 is the other way round. Either reading may
            // match, and each must use up the whole text.
            return (r.ec == std::errc{} && r.ptr == end && static_cast<double>(e) == v.f) ||
                   (rd.ec == std::errc{} && rd.ptr == end && d == v.f);
        }
        case engine::StoreType::String:
            return v.s == expected;
    }
    return false;
}

}  // namespace session
