#pragma once
// Tuning files: the whole tuning as one JSON document, each field with its value and a "_doc"
// saying what it means, and the reader that takes any subset of it over the shipped values.
//
//   {"levelMetaData": {"nMoneyEarningForReachingToPodium": {"value": 10000}}, ...}
//
// A field may also be given bare ("nMoneyEarningForReachingToPodium": 10000).
#include <string>

#include "engine/core/result.h"
#include "game/tuning/tuning.h"

namespace session {

// Every field of the tuning, sections and fields in a fixed order; ends with a newline.
std::string TuningText(const game::Tuning& tuning);

// The shipped tuning with the text's fields over it. Fails with one line per problem, each
// naming the field and why: malformed JSON (line and column), an unknown section or field, a
// wrong type, a value out of its range.
engine::Result<game::Tuning> ParseTuning(const std::string& text);

// ParseTuning of a file; each line of a failure starts with the path.
engine::Result<game::Tuning> ReadTuningFile(const std::string& path);

}  // namespace session
