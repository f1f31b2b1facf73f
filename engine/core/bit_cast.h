#pragma once
// std::bit_cast, which the web toolchain's library lacks: a value's bits as another type of the
// same size; and whether two values hold the same bits (-0 is not 0, a NaN is itself).
#include <cstring>
#include <type_traits>

namespace engine {

template <typename To, typename From>
To BitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

template <typename T>
bool SameBits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T>);  // and no padding: floats, vectors, enums
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace engine
