/*
 * Builds a zero-based run of integers as long as the gap between its arguments: 3 and 7 give 0, 1,
 * 2, 3.
 */
#include "game/util/ilist_extensions.h"

namespace game {

std::vector<int> IListExtensions::FillStartingFromtoCount(int startingFrom, int toCount) {
    std::vector<int> values;
    for (int i = 0; i < toCount - startingFrom; ++i) values.push_back(i);
    return values;
}

}  // namespace game
