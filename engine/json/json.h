#pragma once
// JSON for plain records. Objects keep their keys in insertion order, so a record written
// field by field reads back and prints in the same order.
#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::ordered_json;
// For readers that stream a text without building it (bounded memory on hostile input).
using JsonSax = nlohmann::json_sax<nlohmann::json>;
using JsonParser = nlohmann::json;
using JsonError = nlohmann::detail::exception;

}  // namespace engine
