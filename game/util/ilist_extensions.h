#pragma once
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/random/random.h"

namespace game {

// List helpers drawing from the shared generator, so a level's seed fixes their results.
struct IListExtensions {
    // Forward Fisher-Yates: element i swaps with one drawn from i..count-1.
    template <class T>
    static void Shuffle(std::vector<T>& ts) {
        int count = static_cast<int>(ts.size());
        for (int i = 0; i < count - 1; ++i) {
            int j = engine::Random::Range(i, count);
            using std::swap;
            swap(ts[static_cast<size_t>(i)], ts[static_cast<size_t>(j)]);
        }
    }

    // Rotates the list so it starts at a randomly drawn element, keeping the cyclic order.
    template <class T>
    static std::vector<T>& GetRandomStartingPoint(std::vector<T>& ts) {
        int count = static_cast<int>(ts.size());
        int a = engine::Random::Range(0, count);
        std::rotate(ts.begin(), ts.begin() + a, ts.end());
        return ts;
    }

    // (toCount - startingFrom) values counting from 0, whatever startingFrom is; empty when
    // toCount is below startingFrom.
    static std::vector<int> FillStartingFromtoCount(int startingFrom, int toCount);
};

}  // namespace game
