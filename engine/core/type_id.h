#pragma once
// TypeIdOf<T>(): a number for a type, cheap to compare, without RTTI: the address of a variable
// that exists once per type.
#include <type_traits>

namespace engine {

using TypeId = const void*;

namespace detail {
// Not const: identical read-only constants may be folded into one by the linker.
template <class T>
inline char typeTag = 0;
}  // namespace detail

template <class T>
TypeId TypeIdOf() {
    return &detail::typeTag<std::remove_cv_t<T>>;
}

}  // namespace engine
