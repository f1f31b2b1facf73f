#pragma once
// The store's values as text, written the same wherever they are shown: `voltrun store dump`
// and `get`, a script's expect-store, the page's dump.
#include <string>

#include "engine/store/store.h"

namespace session {

// A float as its own shortest text, an int in decimal, a string as it is.
std::string StoreValueText(const engine::StoreValue& v);

// One JSON object, keys sorted, with a newline: numbers by hand, since the JSON library
// would print a float widened to double ("0.10000000149011612").
std::string StoreJson(const engine::StoreTable& table);

// Compares by the stored type: "100" matches an int 100 and a float 100.
bool StoreValueMatches(const engine::StoreValue& v, const std::string& expected);

}  // namespace session
